#pragma once

#include "ColorSampler.h"

#include <QImage>
#include <QList>
#include <QObject>
#include <QPoint>
#include <memory>

class QPainter;
class SamplerWindow;

// Picking a pixel on X11: the root window is read once (GetImage), then shown frozen in an
// override-redirect window over each screen with a crosshair and a loupe (the magnified pixels
// around the pointer, the centre outlined, its hex below), while those windows hold the pointer
// and keyboard grabs. A left click takes the pixel from the frozen image; Escape, a right click,
// a refused grab or a lost one cancel. Pixels are decoded with the root visual's masks and their
// 8-bit values taken as sRGB. Main thread.
class X11ColorSampler final : public QObject, public ColorSampler {
    Q_OBJECT
public:
    X11ColorSampler();
    ~X11ColorSampler() override;
    // This sampler in an X11 session, otherwise one that cannot pick.
    static std::unique_ptr<ColorSampler> create();

    bool canPick() const override;
    void pick(Done done) override;
    bool isPicking() const { return bool(m_done); }

    // The root window as an image (Format_RGB32), empty when it cannot be read or its visual is
    // not 24/32-bit TrueColor.
    static QImage readRoot();
    // The loupe's hex text of a pixel ("#3366CC").
    static QString hexOf(QRgb pixel);
    // One screen's overlay: `device` (its part of the frozen root, device pixels) drawn at
    // logical size, with the crosshair and the loupe when the pointer (device pixels) is on it.
    static void paintOverlay(QPainter &painter, const QImage &frozen, const QRect &device, QPoint pointer,
                             double ratio);

Q_SIGNALS:
    // Both grabs are held (tests click only then).
    void grabbed();

private:
    friend class SamplerWindow;
    void moved(QPoint devicePixel);
    void finish(std::optional<QPoint> devicePixel);
    void windowShown();

    QImage m_frozen;
    QPoint m_pointer{-1, -1};
    QList<SamplerWindow *> m_windows;
    Done m_done;
    bool m_grabbed = false;
};
