#pragma once

#include "NotchTab.h"

#include <QColor>
#include <QEasingCurve>
#include <QObject>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

// One of the design system's named animations: a damped spring (response, damping fraction)
// or a plain easing over a fixed duration. Views use `duration` (ms) and `easing` in their
// Behaviors and NumberAnimations.
class DSAnimation : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("a design token")
    Q_PROPERTY(int duration READ duration CONSTANT)
    Q_PROPERTY(QEasingCurve easing READ easing CONSTANT)
    Q_PROPERTY(bool isSpring READ isSpring CONSTANT)
    Q_PROPERTY(double response READ response CONSTANT)
    Q_PROPERTY(double dampingFraction READ dampingFraction CONSTANT)

public:
    // A spring; `curve` must come from DS::springCurve with the same parameters.
    DSAnimation(double response, double dampingFraction, QEasingCurve::EasingFunction curve);
    // A plain curve of `seconds`.
    DSAnimation(const QEasingCurve &curve, double seconds);

    // The platform's standard timing curves: cubic Béziers (0, 0, 0.58, 1) and (0.42, 0, 0.58, 1).
    static QEasingCurve easeOut();
    static QEasingCurve easeInOut();

    int duration() const { return m_duration; }
    QEasingCurve easing() const { return m_easing; }
    bool isSpring() const { return m_response > 0; }
    double response() const { return m_response; }
    double dampingFraction() const { return m_damping; }
    // The eased value at `progress` (0 to 1), for views that step an animation themselves.
    Q_INVOKABLE double valueForProgress(double progress) const { return m_easing.valueForProgress(progress); }

private:
    double m_response = 0;
    double m_damping = 0;
    int m_duration = 0;
    QEasingCurve m_easing;
};

class DSDepth;
class DSLoad;
class DSAccent;

// The design tokens: colours, the five animations and the panel accent rule. Tokens are built
// once, on first read, and never change; reduce motion follows the desktop's setting.
class DS : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(DSDepth *Depth READ depthGroup CONSTANT)
    Q_PROPERTY(DSLoad *Load READ loadGroup CONSTANT)
    Q_PROPERTY(DSAccent *Accent READ accentGroup CONSTANT)
    Q_PROPERTY(QColor textPrimary READ textPrimary CONSTANT)
    Q_PROPERTY(QColor textSecondary READ textSecondary CONSTANT)
    Q_PROPERTY(QColor textTertiary READ textTertiary CONSTANT)
    Q_PROPERTY(QColor hairline READ hairline CONSTANT)
    Q_PROPERTY(QColor fill READ fill CONSTANT)
    Q_PROPERTY(QColor batteryGreen READ batteryGreen CONSTANT)
    Q_PROPERTY(QColor warningOrange READ warningOrange CONSTANT)
    Q_PROPERTY(QColor recordingRed READ recordingRed CONSTANT)
    Q_PROPERTY(DSAnimation *openSpring READ openSpringAnimation CONSTANT)
    Q_PROPERTY(DSAnimation *tabSpring READ tabSpringAnimation CONSTANT)
    Q_PROPERTY(DSAnimation *micro READ microAnimation CONSTANT)
    // A pressed control springing back to its size (no overshoot).
    Q_PROPERTY(DSAnimation *pressRelease READ pressReleaseAnimation CONSTANT)
    Q_PROPERTY(DSAnimation *moduleSwitch READ moduleSwitchAnimation CONSTANT)
    // What the open/close change runs instead of openSpring while reduce motion is on.
    Q_PROPERTY(DSAnimation *reducedOpen READ reducedOpenAnimation CONSTANT)
    Q_PROPERTY(bool reduceMotion READ reduceMotion NOTIFY reduceMotionChanged)
    Q_PROPERTY(QString fontFamily READ fontFamily CONSTANT)

public:
    struct Depth {
        static const QColor &l1Fill();
        static const QColor &l1Rim();
        static const QColor &l2Fill();
        static const QColor &l2Rim();
        static const QColor &hoverFill();
        static const QColor &rimTop();
        static const QColor &rimBottom();
        static const QColor &sweepBand();
        static const QColor &popover();
    };
    struct Load {
        static const QColor &ok();
        static const QColor &warn();
        static const QColor &high();
    };
    struct Accent {
        static const QColor &coral();
        static const QColor &timer();
        static const QColor &developer();
        static const QColor &plan();
        static const QColor &glances();
        static const QColor &clipboard();
        static const QColor &shelf();
        static const QColor &translation();
        static const QColor &codeHost();
        static const DSAnimation &crossfade();
    };

    static const QColor &textPrimary();
    static const QColor &textSecondary();
    static const QColor &textTertiary();
    static const QColor &hairline();
    static const QColor &fill();
    static const QColor &batteryGreen();
    static const QColor &warningOrange();
    static const QColor &recordingRed();

    static const DSAnimation &openSpring();
    static const DSAnimation &tabSpring();
    static const DSAnimation &micro();
    static const DSAnimation &pressRelease();
    static const DSAnimation &moduleSwitch();
    static const DSAnimation &reducedOpen();

    // The open panel's accent for the tab on show: the album colour for the dashboard and Now
    // Playing while music is present (coral otherwise), a fixed accent for every other tab.
    static QColor panelAccent(NotchTab tab, bool hasMusic, const QColor &albumAccent);
    // The same for views, which hold tabs as ints.
    Q_INVOKABLE QColor panelAccent(int tab, bool hasMusic, const QColor &albumAccent) const;

    // Damped spring, unit step response: position at time `t` seconds, starting at 0, settling
    // at 1. `response` is the undamped period in seconds.
    static double springValue(double response, double dampingFraction, double t);
    // Time after which the spring stays within 0.001 of its target.
    static double springSettleTime(double response, double dampingFraction);
    // The spring as an easing curve over springSettleTime; progress 1 gives exactly 1.
    template <int ResponseMs, int DampingPermille>
    static qreal springEase(qreal progress)
    {
        static const double settle = springSettleTime(ResponseMs / 1000.0, DampingPermille / 1000.0);
        return springEaseValue(ResponseMs / 1000.0, DampingPermille / 1000.0, settle, progress);
    }
    static qreal springEaseValue(double response, double dampingFraction, double settle, qreal progress);

    // Font sizes are device-independent pixels, often fractional; Text takes points.
    Q_INVOKABLE static double pt(double pixels);
    static QString fontFamily();

    // Set by the application from the desktop's own switch (GNOME enable-animations).
    bool reduceMotion() const { return m_reduceMotion; }
    void setReduceMotion(bool on);

    static DS *instance();
    static DS *create(QQmlEngine *, QJSEngine *);

Q_SIGNALS:
    void reduceMotionChanged();

private:
    DS();
    DSDepth *depthGroup() const { return m_depth; }
    DSLoad *loadGroup() const { return m_load; }
    DSAccent *accentGroup() const { return m_accent; }
    DSAnimation *openSpringAnimation() const { return const_cast<DSAnimation *>(&openSpring()); }
    DSAnimation *pressReleaseAnimation() const { return const_cast<DSAnimation *>(&pressRelease()); }
    DSAnimation *tabSpringAnimation() const { return const_cast<DSAnimation *>(&tabSpring()); }
    DSAnimation *microAnimation() const { return const_cast<DSAnimation *>(&micro()); }
    DSAnimation *moduleSwitchAnimation() const { return const_cast<DSAnimation *>(&moduleSwitch()); }
    DSAnimation *reducedOpenAnimation() const { return const_cast<DSAnimation *>(&reducedOpen()); }

    DSDepth *m_depth;
    DSLoad *m_load;
    DSAccent *m_accent;
    bool m_reduceMotion = false;
};

class DSDepth : public QObject {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(QColor l1Fill READ l1Fill CONSTANT)
    Q_PROPERTY(QColor l1Rim READ l1Rim CONSTANT)
    Q_PROPERTY(QColor l2Fill READ l2Fill CONSTANT)
    Q_PROPERTY(QColor l2Rim READ l2Rim CONSTANT)
    Q_PROPERTY(QColor hoverFill READ hoverFill CONSTANT)
    Q_PROPERTY(QColor rimTop READ rimTop CONSTANT)
    Q_PROPERTY(QColor rimBottom READ rimBottom CONSTANT)
    Q_PROPERTY(QColor sweepBand READ sweepBand CONSTANT)
    Q_PROPERTY(QColor popover READ popover CONSTANT)
public:
    using QObject::QObject;
    QColor l1Fill() const { return DS::Depth::l1Fill(); }
    QColor l1Rim() const { return DS::Depth::l1Rim(); }
    QColor l2Fill() const { return DS::Depth::l2Fill(); }
    QColor l2Rim() const { return DS::Depth::l2Rim(); }
    QColor hoverFill() const { return DS::Depth::hoverFill(); }
    QColor rimTop() const { return DS::Depth::rimTop(); }
    QColor rimBottom() const { return DS::Depth::rimBottom(); }
    QColor sweepBand() const { return DS::Depth::sweepBand(); }
    QColor popover() const { return DS::Depth::popover(); }
};

class DSLoad : public QObject {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(QColor ok READ ok CONSTANT)
    Q_PROPERTY(QColor warn READ warn CONSTANT)
    Q_PROPERTY(QColor high READ high CONSTANT)
public:
    using QObject::QObject;
    QColor ok() const { return DS::Load::ok(); }
    QColor warn() const { return DS::Load::warn(); }
    QColor high() const { return DS::Load::high(); }
};

class DSAccent : public QObject {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(QColor coral READ coral CONSTANT)
    Q_PROPERTY(QColor timer READ timer CONSTANT)
    Q_PROPERTY(QColor developer READ developer CONSTANT)
    Q_PROPERTY(QColor plan READ plan CONSTANT)
    Q_PROPERTY(QColor glances READ glances CONSTANT)
    Q_PROPERTY(QColor clipboard READ clipboard CONSTANT)
    Q_PROPERTY(QColor shelf READ shelf CONSTANT)
    Q_PROPERTY(QColor translation READ translation CONSTANT)
    Q_PROPERTY(QColor codeHost READ codeHost CONSTANT)
    Q_PROPERTY(DSAnimation *crossfade READ crossfade CONSTANT)
public:
    using QObject::QObject;
    QColor coral() const { return DS::Accent::coral(); }
    QColor timer() const { return DS::Accent::timer(); }
    QColor developer() const { return DS::Accent::developer(); }
    QColor plan() const { return DS::Accent::plan(); }
    QColor glances() const { return DS::Accent::glances(); }
    QColor clipboard() const { return DS::Accent::clipboard(); }
    QColor shelf() const { return DS::Accent::shelf(); }
    QColor translation() const { return DS::Accent::translation(); }
    QColor codeHost() const { return DS::Accent::codeHost(); }
    DSAnimation *crossfade() const { return const_cast<DSAnimation *>(&DS::Accent::crossfade()); }
};
