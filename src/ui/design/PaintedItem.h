#pragma once

#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

// A painted item that, on the software scene graph, paints straight into the window's frame
// when its area is redrawn instead of into a pixel buffer of its own. There a buffered
// QQuickPaintedItem keeps two buffers of its size (the one it paints into and the stale one
// its texture still shares), so a view of small painted icons and cards held megabytes of
// pixels; painting directly holds none. Painters that are costly to run on every redraw of
// their area (scaled images, laid-out documents) ask for `Buffered`. Other scene graphs keep
// QQuickPaintedItem's texture.
class PaintedItem : public QQuickPaintedItem {
    Q_OBJECT
    QML_ANONYMOUS

public:
    enum class Painting { Direct, Buffered };

    explicit PaintedItem(QQuickItem *parent = nullptr, Painting painting = Painting::Direct);

    Painting painting() const { return m_painting; }
    // Whether this item paints straight into its window's frame (set from its first node on).
    bool paintsDirectly() const { return m_direct; }
    // Whether direct painting can be used in `window`: the software scene graph on its
    // single-threaded loop, where a node renders on the thread that owns the item.
    static bool directPaintingIn(const QQuickWindow *window);

protected:
    // For a painter whose cost changes with what it shows (a blurred glow that is on or off).
    void setPainting(Painting painting);
    QSGNode *updatePaintNode(QSGNode *old, UpdatePaintNodeData *data) override;

private:
    Painting m_painting;
    bool m_direct = false;
};
