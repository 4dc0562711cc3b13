/*
 * Posts short notices for volume, brightness, power and screenshot events through the coordinator.
 * Starting reads the present levels as a baseline, then hooks up the volume signal and, with a
 * backlight, a brightness poll. Each later reading is compared with the last, shown if it moved
 * and the settling time is over, and stored. Power and screenshot events bypass this: they are
 * connected in the constructor and flash even while the levels are not watched.
 */
#include "HUDManager.h"

#include "Clock.h"
#include "HUDFlashes.h"
#include "HUDThumbnail.h"
#include "LiveActivityCoordinator.h"
#include "ShelfManager.h"
#include "SystemLevels.h"
#include "Views.h"

#include <cmath>

namespace {
// Shared frame of the four notices: the same wing width, with each side given as a view and the
// properties it receives.
LiveActivity notice(const QString &id, int priority, const QUrl &leading, QVariantMap leadingProperties,
                    const QUrl &trailing, QVariantMap trailingProperties)
{
    LiveActivity activity;
    activity.id = id;
    activity.priority = priority;
    activity.wingWidth = 78;
    activity.leading = {leading, std::move(leadingProperties)};
    activity.trailing = {trailing, std::move(trailingProperties)};
    return activity;
}

// Strict and in either direction: 0.500 to 0.5005 is no move, 0.50 to 0.55 is.
bool moved(float from, float to)
{
    return std::fabs(double(from) - double(to)) > HUDManager::levelThreshold;
}
}

HUDManager::HUDManager(LiveActivityCoordinator *coordinator, SystemLevels &levels, PowerMonitor *power,
                       ShelfManager *shelf, Scheduler &scheduler, Clock &clock, QObject *parent)
    : QObject(parent), m_coordinator(coordinator), m_levels(levels), m_scheduler(scheduler), m_clock(clock)
{
    // `this` as context: the subscriptions end with the manager.
    if (power)
        connect(power, &PowerMonitor::powerEvent, this,
                [this](const PowerMonitor::PowerEvent &event) { flashBattery(event); });
    if (shelf)
        connect(shelf, &ShelfManager::screenshotEvent, this,
                [this](const QImage &thumbnail) { flashScreenshot(thumbnail); });
}

HUDManager::~HUDManager() = default;

void HUDManager::startSystemHUD()
{
    // A second connection would overwrite the handle of the first, which stopSystemHUD could then
    // no longer cut, and each change would be checked twice.
    if (m_polling)
        return;
    m_polling = true;
    const auto volume = m_levels.outputVolume();
    // Unknown without an output, so that checkVolume takes the first reading it gets as the
    // baseline.
    m_lastVolume = volume ? std::optional(volume->level) : std::nullopt;
    m_lastMuted = volume ? std::optional(volume->muted) : std::nullopt;
    const bool backlight = m_levels.hasBrightness();
    m_lastBrightness = backlight ? m_levels.brightness() : std::nullopt;
    // Started at 10.0 s, changes are only recorded until 11.0 s and can flash from then on.
    m_settleUntil = m_clock.monotonic() + settlingTime;
    m_volumeWatch = connect(&m_levels, &SystemLevels::outputVolumeChanged, this, &HUDManager::checkVolume);
    // A backlight that appears later is not polled until the next start.
    if (backlight)
        m_brightnessPoll = m_scheduler.every(levelPollInterval, [this] { checkBrightness(); });
}

void HUDManager::stopSystemHUD()
{
    m_polling = false;
    disconnect(m_volumeWatch);
    m_brightnessPoll.cancel();
}

bool HUDManager::settled() const
{
    // False before the first start, as the limit is infinity until then.
    return m_clock.monotonic() >= m_settleUntil;
}

void HUDManager::checkVolume()
{
    const auto volume = m_levels.outputVolume();
    // No output (or no server): the kept readings stand until one is back.
    if (!volume)
        return;
    // The first reading after an unknown state is a baseline: on this desktop the sound
    // server is often reached only after start-up, and that is no change of level.
    const bool changed = m_lastVolume && moved(*m_lastVolume, volume->level);
    const bool flipped = m_lastMuted && *m_lastMuted != volume->muted;
    // A mute change counts by itself, so muting flashes even when the level stays put.
    if (settled() && (changed || flipped))
        flashVolume(volume->level, volume->muted);
    // Stored even when nothing was shown, so a change made while settling does not flash late. The
    // next comparison starts from here, which means a drift in steps below the threshold stays
    // silent however far it goes.
    m_lastVolume = volume->level;
    m_lastMuted = volume->muted;
}

void HUDManager::checkBrightness()
{
    const auto brightness = m_levels.brightness();
    if (!brightness)
        return;
    // Unlike volume, brightness with no earlier reading is shown once settled.
    if (settled() && (!m_lastBrightness || moved(*m_lastBrightness, *brightness)))
        flashBrightness(*brightness);
    m_lastBrightness = brightness;
}

void HUDManager::flashVolume(float level, bool muted)
{
    const bool silent = muted || level <= levelThreshold;
    // Muted shows an empty level whatever the volume: at 0.5 the fill is 3 pixels, not 22.
    const double shown = muted ? 0.0 : double(level);
    m_coordinator->flash(
        notice(QStringLiteral("hud.volume"), 96, Views::url(QStringLiteral("hud"), QStringLiteral("LevelHUDLeading")),
               {{QStringLiteral("paths"), silent ? HUDFlashes::silentSpeaker() : HUDFlashes::speakerWithWaves()},
                {QStringLiteral("dimmed"), silent}},
               Views::url(QStringLiteral("hud"), QStringLiteral("LevelHUDTrailing")),
               {{QStringLiteral("level"), shown}, {QStringLiteral("fill"), HUDFlashes::levelBarFill(shown)}}),
        levelShownFor);
}

void HUDManager::flashBrightness(float level)
{
    m_coordinator->flash(notice(QStringLiteral("hud.brightness"), 96,
                                Views::url(QStringLiteral("hud"), QStringLiteral("LevelHUDLeading")),
                                {{QStringLiteral("paths"), HUDFlashes::sun()}, {QStringLiteral("dimmed"), false}},
                                Views::url(QStringLiteral("hud"), QStringLiteral("LevelHUDTrailing")),
                                {{QStringLiteral("level"), double(level)},
                                 {QStringLiteral("fill"), HUDFlashes::levelBarFill(double(level))}}),
                         levelShownFor);
}

void HUDManager::flashBattery(const PowerMonitor::PowerEvent &event)
{
    m_coordinator->flash(notice(QStringLiteral("hud.battery"), 90,
                                Views::url(QStringLiteral("hud"), QStringLiteral("BatteryFlashLeading")),
                                {{QStringLiteral("symbol"), HUDFlashes::batterySymbol(event.percent, event.pluggedIn)},
                                 {QStringLiteral("pluggedIn"), event.pluggedIn}},
                                Views::url(QStringLiteral("hud"), QStringLiteral("BatteryFlashTrailing")),
                                {{QStringLiteral("text"), HUDFlashes::percentText(event.percent)},
                                 {QStringLiteral("pluggedIn"), event.pluggedIn}}),
                         batteryShownFor);
}

void HUDManager::flashScreenshot(const QImage &thumbnail)
{
    // The previous holder lives until the view has taken the new one.
    if (m_thumbnail)
        m_thumbnail->deleteLater();
    // The notice carries only a pointer, so the holder must outlive the view's use of it; the
    // manager, as parent, frees the last one.
    m_thumbnail = new HUDThumbnail(thumbnail, this);
    m_coordinator->flash(notice(QStringLiteral("hud.screenshot"), 95,
                                Views::url(QStringLiteral("hud"), QStringLiteral("ScreenshotFlashLeading")),
                                {{QStringLiteral("thumbnail"), QVariant::fromValue<QObject *>(m_thumbnail.data())}},
                                Views::url(QStringLiteral("hud"), QStringLiteral("ScreenshotFlashTrailing")), {}),
                         screenshotShownFor);
}
