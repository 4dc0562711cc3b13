#pragma once

#include "SettingsStore.h"

#include <QObject>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

// What a closed wing shows; views read it as "Wing" (Wing.Activity).
namespace WingEnum {
Q_NAMESPACE
QML_NAMED_ELEMENT(Wing)
enum class WingContent { None, Activity, Music };
Q_ENUM_NS(WingContent)
}

// How the notch body is drawn in one state: whether it is filled black, whether it carries its
// rim and drop shadow, whether the hint pill shows, and its shadows.
struct NotchLook {
    bool filled = false;
    bool bodyVisible = false;
    bool showHint = false;
    double shadowOpacity = 0;
    double shadowRadius = 0;
    double shadowOffsetY = 0;
    double glowOpacity = 0;
    double glowRadius = 0;

    friend bool operator==(const NotchLook &, const NotchLook &) = default;

    // `widened`: the closed notch has wings. A bare notch on a screen with a physical notch is drawn
    // black with neither rim nor shadow; on other screens the idle look follows the user's style.
    static NotchLook of(bool isOpen, bool hasPhysicalNotch, bool widened, ExternalNotchStyle style,
                        bool reduceTransparency);
    // Wings count from a closed width more than one pixel over the notch's own.
    static bool isWidened(double closedWidth, double notchWidth) { return closedWidth > notchWidth + 1; }

    // What a closed wing shows: the current live activity, else the music, else nothing.
    using Wing = WingEnum::WingContent;
    static Wing wingContent(bool hasActivity, bool showMusicInNotch, bool hasActiveSession);
};

// The rules above for QML, as the singleton `NotchLooks`.
class NotchLooks : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    // Keys: filled, bodyVisible, showHint, shadowOpacity, shadowRadius, shadowOffsetY,
    // glowOpacity, glowRadius.
    Q_INVOKABLE QVariantMap look(bool isOpen, bool hasPhysicalNotch, double closedWidth, double notchWidth, int style,
                                 bool reduceTransparency) const;
    // A Wing.
    Q_INVOKABLE int wing(bool hasActivity, bool showMusicInNotch, bool hasActiveSession) const;

    static NotchLooks *create(QQmlEngine *, QJSEngine *);
};
