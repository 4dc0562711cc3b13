#pragma once

#include "DS.h"

#include <QColor>
#include <QFont>
#include <QObject>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

// The shared controls' decisions as the views reach them (singleton "Looks"): bar heights,
// status-dot pulses and colours, bloom strength, gauge colour and text, the empty-state glyph.
// Optional numbers arrive as undefined or null when absent.
class ControlLooks : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(Looks)
    QML_SINGLETON
    // The switch's own spring: response 0.3 s, damping fraction 0.55 (it overshoots a little).
    Q_PROPERTY(DSAnimation *toggleSpring READ toggleSpring CONSTANT)
public:
    // StatusDot::Kind as views name it: models hand over int(StatusDot::Kind) as they are.
    enum DotKind { Running, Waiting, Alert, Idle };
    Q_ENUM(DotKind)

    using QObject::QObject;

    DSAnimation *toggleSpring() const;

    Q_INVOKABLE double barHeight(int index, double time, bool moving, double maxHeight) const;

    // { color, opacity, scale, glowOpacity }
    Q_INVOKABLE QVariantMap dotLook(int kind, double time, bool reduceMotion) const;
    Q_INVOKABLE bool dotAnimates(int kind, bool reduceMotion) const;
    static QColor dotColor(int kind);

    // How far above its own place a dash standing for missing digits goes for its middle to lie
    // at the digits' mid-height in `font` (a dash sits at the lower-case letters' middle).
    Q_INVOKABLE static double dashRaise(const QFont &font);

    // The width to wrap `text` at so that it takes as many lines as at `maxWidth` but with
    // lines of even length: the last line never holds a lone word (or "+.") while the others
    // are full. At most `maxWidth`; a text that fits on one line keeps its natural width.
    Q_INVOKABLE static double balancedWidth(const QString &text, const QFont &font, double maxWidth);

    Q_INVOKABLE double bloomStrength(double time, bool isPlaying, bool reduceMotion, double intensity) const;

    Q_INVOKABLE QColor gaugeColor(const QVariant &fraction) const;
    Q_INVOKABLE QString gaugeText(const QVariant &fraction) const;
    Q_INVOKABLE double gaugeRingFraction(const QVariant &fraction) const;

    Q_INVOKABLE double scrubberPosition(double value) const;
    // Icon of a quiet or destructive icon button `size` high: 0.44 of it, at most 13.
    Q_INVOKABLE double iconButtonGlyphSize(double size) const;
    // The program's own glyph for a platform symbol name; unknown names get the four squares.
    Q_INVOKABLE QStringList emptyStateGlyph(const QString &systemName) const;

    static ControlLooks *instance();
    static ControlLooks *create(QQmlEngine *, QJSEngine *);
};
