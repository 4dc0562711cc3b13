/*
 * Decides how the notch is drawn and what its wings show, from plain flags and sizes. `NotchLook`
 * holds the rules as static functions without state. `NotchLooks` passes QML's arguments to them
 * and returns the results as a map or an int.
 */
#include "NotchLook.h"

#include <QQmlEngine>

NotchLook NotchLook::of(bool isOpen, bool hasPhysicalNotch, bool widened, ExternalNotchStyle style,
                        bool reduceTransparency)
{
    NotchLook look;
    // Open or widened comes first, so the physical notch and the user's style matter only for a
    // bare closed notch.
    if (isOpen || widened) {
        look.filled = true;
        look.bodyVisible = true;
    } else if (hasPhysicalNotch) {
        look.filled = true;
    } else {
        look.filled = style == ExternalNotchStyle::Full;
        look.showHint = style == ExternalNotchStyle::Pill;
    }
    // A closed notch with wings gets 0.4. A bare one gets 0, which hides the shadow although its
    // radius and offset stay set.
    look.shadowOpacity = look.bodyVisible ? (isOpen ? 0.6 : 0.4) : 0;
    look.shadowRadius = isOpen ? 20 : 7;
    look.shadowOffsetY = isOpen ? 8 : 2;
    // Reduced transparency removes the glow but keeps the shadow.
    const bool glow = isOpen && !reduceTransparency;
    look.glowOpacity = glow ? 0.42 : 0;
    look.glowRadius = isOpen ? 36 : 0;
    return look;
}

NotchLook::Wing NotchLook::wingContent(bool hasActivity, bool showMusicInNotch, bool hasActiveSession)
{
    if (hasActivity)
        return Wing::Activity;
    if (showMusicInNotch && hasActiveSession)
        return Wing::Music;
    return Wing::None;
}

QVariantMap NotchLooks::look(bool isOpen, bool hasPhysicalNotch, double closedWidth, double notchWidth, int style,
                             bool reduceTransparency) const
{
    // An unknown style number falls back to Pill. A closed width of 201 over a notch of 200 is not
    // widened; 202 is.
    const NotchLook l =
        NotchLook::of(isOpen, hasPhysicalNotch, NotchLook::isWidened(closedWidth, notchWidth),
                      ExternalNotchStyles::fromInt(style).value_or(ExternalNotchStyle::Pill), reduceTransparency);
    return {{QStringLiteral("filled"), l.filled},
            {QStringLiteral("bodyVisible"), l.bodyVisible},
            {QStringLiteral("showHint"), l.showHint},
            {QStringLiteral("shadowOpacity"), l.shadowOpacity},
            {QStringLiteral("shadowRadius"), l.shadowRadius},
            {QStringLiteral("shadowOffsetY"), l.shadowOffsetY},
            {QStringLiteral("glowOpacity"), l.glowOpacity},
            {QStringLiteral("glowRadius"), l.glowRadius}};
}

int NotchLooks::wing(bool hasActivity, bool showMusicInNotch, bool hasActiveSession) const
{
    return int(NotchLook::wingContent(hasActivity, showMusicInNotch, hasActiveSession));
}

NotchLooks *NotchLooks::create(QQmlEngine *, QJSEngine *)
{
    static NotchLooks *instance = new NotchLooks;
    // The static pointer keeps using this object, so the QML engine must not delete it.
    QQmlEngine::setObjectOwnership(instance, QQmlEngine::CppOwnership);
    return instance;
}
