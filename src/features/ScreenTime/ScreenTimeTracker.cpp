/*
 * Times the frontmost application as a running segment: who is being timed, and since when. Ticks,
 * switches, pauses, zone changes and new days go through flushAt, which credits the segment to the
 * store, begins the next one, republishes today's figures and saves what changed. Sleep and
 * session events set or clear pause bits, and no time is credited while a bit is set. The store
 * holds the per-day truth; the list, the models and the switch count are rebuilt from it by
 * publish.
 */
#include "ScreenTimeTracker.h"

#include "AppPaths.h"
#include "Clock.h"
#include "SleepWakeEvents.h"

#include <QDir>
#include <algorithm>

namespace {
// The order of the names must match the order of the values in the rows publish builds; the key is
// not among them.
const QList<QByteArray> categoryRoles{"name", "color", "duration"};
const QList<QByteArray> rankingRoles{"name", "iconName", "color", "seconds", "duration"};
}

// The document fetches its bytes through the callback, which reads m_store when called. m_store is
// declared before m_document, so it is built earlier and destroyed later.
ScreenTimeTracker::ScreenTimeTracker(Backends backends, Scheduler &scheduler, const Clock &clock, QString path,
                                     QTimeZone zone, QObject *parent)
    : QObject(parent),
      m_applications(backends.applications),
      m_idle(backends.idle),
      m_sleepWake(backends.sleepWake),
      m_scheduler(scheduler),
      m_clock(clock),
      m_zone(std::move(zone)),
      m_document(std::move(path), scheduler, clock, [this] { return UsageStore::encode(m_store); }),
      m_segmentStart(clock.now()),
      m_windowIcons(new AppIconImages(this)),
      m_categories(new KeyedListModel(categoryRoles, this)),
      m_ranking(new KeyedListModel(rankingRoles, this))
{}

ScreenTimeTracker::~ScreenTimeTracker() = default;

QString ScreenTimeTracker::standardPath()
{
    return AppPaths::screenTime() + QLatin1String("/usage.json");
}

void ScreenTimeTracker::start()
{
    if (m_started)
        return;
    // Set first, because armDayStart, updateTicking and the pause handling do nothing until it is
    // true.
    m_started = true;
    // Loading comes before any source is connected, so the first credit adds to the stored totals
    // instead of being overwritten by them.
    load();
    prune();
    publish();
    connect(&m_applications, &ActiveApplicationSource::activated, this, &ScreenTimeTracker::activated);
    connect(&m_applications, &ActiveApplicationSource::frontmostKnown, this, [this] {
        // Not counted: learning which application is already in front is no switch by the user.
        if (const auto frontmost = m_applications.frontmost())
            switchTo(*frontmost, false);
    });
    connect(&m_applications, &ActiveApplicationSource::applicationsChanged, this, &ScreenTimeTracker::publish);
    connect(&m_sleepWake, &SleepWakeEvents::screensDidSleep, this, [this] { pause(Pause::screens); });
    connect(&m_sleepWake, &SleepWakeEvents::screensDidWake, this, [this] {
        // woke runs while this pause still holds, so a flush for a new day credits nothing of the
        // time away.
        woke();
        resume(Pause::screens);
    });
    connect(&m_sleepWake, &SleepWakeEvents::systemWillSleep, this, [this] { pause(Pause::system); });
    connect(&m_sleepWake, &SleepWakeEvents::systemDidWake, this, [this] {
        woke();
        resume(Pause::system);
    });
    connect(&m_sleepWake, &SleepWakeEvents::sessionDidResignActive, this, [this] { pause(Pause::session); });
    connect(&m_sleepWake, &SleepWakeEvents::sessionDidBecomeActive, this, [this] {
        woke();
        resume(Pause::session);
    });
    connect(&m_sleepWake, &SleepWakeEvents::timeZoneChanged, this, &ScreenTimeTracker::setZone);
    // Whether anything is timed or not, the view's "today" turns with the day.
    armDayStart();
    // Without a window system nothing is ever frontmost: there is nothing to time.
    if (!m_applications.isAvailable())
        return;
    m_applications.start();
    if (const auto frontmost = m_applications.frontmost())
        switchTo(*frontmost, false);
}

void ScreenTimeTracker::flush()
{
    if (!m_started)
        return;
    m_tick.cancel();
    m_dayStart.cancel();
    // The last credit has to be in the store before the document writes it out.
    flushAt(m_clock.now());
    m_document.flush();
}

void ScreenTimeTracker::load()
{
    // Unreadable or missing a member: start empty; the file is set aside before the first save.
    m_document.load([this](const QByteArray &bytes) {
        auto decoded = UsageStore::decode(bytes);
        // The store is replaced only by a complete decode; otherwise it stays as it was.
        if (decoded)
            m_store = std::move(*decoded);
        return decoded.has_value();
    });
}

void ScreenTimeTracker::prune()
{
    const QDateTime local = m_clock.now().toTimeZone(m_zone);
    // Calendar days are subtracted in the local zone, so a clock change in between does not shift
    // the day. On 31 March the cut-off is 1 March.
    const QDateTime cutOff = local.addDays(-retainDays);
    if (!cutOff.isValid())
        return;
    if (m_store.keepDaysFrom(UsageDays::key(cutOff, m_zone)))
        m_document.markDirty();
}

void ScreenTimeTracker::updateTicking()
{
    // Only while an application is timed: with nobody to credit, or paused, nothing ticks.
    if (!m_started || m_paused || !m_current) {
        m_tick.cancel();
        return;
    }
    // A running tick is left alone; restarting it at each switch would put off the periodic credit
    // for as long as switches come quickly.
    if (!m_tick.isActive())
        m_tick = m_scheduler.every(flushInterval, [this] { flushAt(m_clock.now()); });
}

void ScreenTimeTracker::armDayStart()
{
    if (!m_started)
        return;
    const QDateTime now = m_clock.now();
    const QDateTime next = UsageDays::nextDayStart(now, m_zone);
    // A next day that is not ahead of now would make the wake fire and arm itself again without
    // end.
    if (!next.isValid() || next <= now)
        return;
    m_armedDay = UsageDays::key(now, m_zone);
    // At 23:59:30 the wait is 30 s plus the margin, 31 s in all.
    m_dayStart = m_scheduler.after(double(now.msecsTo(next)) / 1000.0 + dayStartMargin, [this] { dayStarted(); });
}

void ScreenTimeTracker::dayStarted()
{
    // The days past the kept ones go as the running program passes them, not only at start.
    prune();
    flushAt(m_clock.now());
    armDayStart();
}

void ScreenTimeTracker::woke()
{
    if (!m_started)
        return;
    // Asleep from 23:00 to 07:00, the key has changed and the work of the new day is done now.
    // Within the same day only the wait to midnight is computed afresh.
    if (todayKey() != m_armedDay)
        dayStarted();
    else
        armDayStart();
}

void ScreenTimeTracker::setZone(const QTimeZone &zone)
{
    if (!zone.isValid() || zone == m_zone)
        return;
    // flushAt splits and files time by m_zone, so it must run before the zone is replaced.
    if (m_started)
        flushAt(m_clock.now());
    m_zone = zone;
    if (!m_started)
        return;
    // The flush above published by the old zone; today's key and length may differ in the new one.
    publish();
    armDayStart();
}

// An empty id means that nothing is frontmost: the previous application is credited, then timing
// stops until the next switch.
void ScreenTimeTracker::switchTo(const ActiveApplication &application, bool count)
{
    const QDateTime now = m_clock.now();
    // Counted before the credit is published, so a view shown sees the switch as it happens.
    if (count && !application.id.isEmpty()) {
        // Unlike time, switches are counted during a pause too.
        m_store.switches[UsageDays::key(now, m_zone)] += 1;
        m_document.markDirty();
    }
    // Has to come before m_current changes, or the time of the previous application would go to
    // the new one.
    flushAt(now);
    m_current = application.id.isEmpty() ? std::nullopt : std::optional<QString>(application.id);
    m_segmentStart = now;
    updateTicking();
    if (!m_current)
        return;
    // Names are stored with the usage because m_seen starts empty in each run, and the list would
    // otherwise show bare ids after a restart.
    if (!application.name.isEmpty() && m_store.names.value(application.id) != application.name) {
        m_store.names.insert(application.id, application.name);
        m_document.markDirty();
    }
    ActiveApplication seen = application;
    // The picture is kept in m_windowIcons alone, so the remembered copy goes without it.
    seen.windowIcon = QImage();
    m_seen.insert(application.id, seen);
    // Asked before keep stores the picture, since afterwards a first picture could not be told
    // from a later one.
    const bool newIcon = !application.windowIcon.isNull() && m_windowIcons->nameOf(application.id).isEmpty();
    if (!application.windowIcon.isNull())
        m_windowIcons->keep(application.id, application.windowIcon);
    // A row already listed shows its picture at once, not at the next flush.
    if (newIcon)
        publish();
}

void ScreenTimeTracker::flushAt(const QDateTime &now)
{
    if (!m_paused && m_current) {
        QDateTime start = m_segmentStart;
        QDateTime end = now;
        const double idle = m_idle.secondsSinceLastInput();
        // Idle for 300 s at 12:10:00, the segment ends at 12:05:00. If it began at 12:09:30, the
        // end is held at the start and nothing is credited. Idle time up to the threshold counts
        // as use, and what earlier ticks credited is not taken back.
        if (idle > idleThreshold)
            end = std::max(start, now.addMSecs(-qint64(idle * 1000.0)));
        if (end > start) {
            while (start < end) {
                // A segment from 23:59:50 to 00:00:10 becomes 10 s on each day. Without a valid
                // boundary, all that is left goes to the day it starts in.
                const QDateTime boundary = UsageDays::nextDayStart(start, m_zone);
                const QDateTime pieceEnd = boundary.isValid() && boundary < end ? boundary : end;
                m_store.credit(UsageDays::key(start, m_zone), *m_current, double(start.msecsTo(pieceEnd)) / 1000.0);
                start = pieceEnd;
            }
            m_document.markDirty();
        }
    }
    // Moves on even when nothing was credited, so that idle or paused time cannot be picked up by
    // a later flush.
    m_segmentStart = now;
    publish();
    if (m_document.isDirty())
        m_document.save();
}

void ScreenTimeTracker::flushNow()
{
    flushAt(m_clock.now());
}

void ScreenTimeTracker::pause(Pause cause)
{
    if (!m_started)
        return;
    // The time up to the pause is credited (and saved); nothing after it.
    flushAt(m_clock.now());
    // Causes are separate bits: screens and system together give 3, and waking the screens leaves
    // 2, still paused. The bit is set after the flush, which would otherwise credit nothing.
    m_paused |= int(cause);
    updateTicking();
}

void ScreenTimeTracker::resume(Pause cause)
{
    // A wake without a matching pause stops here; going on would move the segment start and lose
    // time not yet credited.
    if (!m_started || !(m_paused & int(cause)))
        return;
    m_paused &= ~int(cause);
    if (m_paused)
        return;
    // The time away is never credited; the application frontmost before goes on being timed.
    m_segmentStart = m_clock.now();
    updateTicking();
    publish();
}

// What an activation in this run said goes before what the source knows of the id.
std::optional<ActiveApplication> ScreenTimeTracker::known(const QString &bundleID) const
{
    const auto seen = m_seen.constFind(bundleID);
    if (seen != m_seen.constEnd())
        return *seen;
    return m_applications.application(bundleID);
}

QString ScreenTimeTracker::iconName(const QString &bundleID) const
{
    const auto application = known(bundleID);
    if (application && !application->iconName.isEmpty())
        return application->iconName;
    return m_windowIcons->nameOf(bundleID);
}

QString ScreenTimeTracker::todayKey() const
{
    return UsageDays::key(m_clock.now(), m_zone);
}

void ScreenTimeTracker::publish()
{
    const QString day = todayKey();
    m_dayLength = UsageDays::length(m_clock.now(), m_zone);
    QList<AppUsage> today;
    const QMap<QString, double> apps = m_store.seconds.value(day);
    for (auto app = apps.begin(); app != apps.end(); ++app) {
        // Uses under a second are left out of the view but stay in the store and keep adding up.
        if (app.value() < 1.0)
            continue;
        const auto application = known(app.key());
        // Without a stored name the id is shown. The seconds are capped for display only; the
        // store keeps its value.
        today.append({app.key(), m_store.names.value(app.key(), app.key()), std::min(app.value(), m_dayLength),
                      UsageCategories::of(app.key(), application ? application->categories : QStringList())});
    }
    // The map runs in id order and the sort is stable, so equal times keep a fixed order between
    // updates. largestSeconds and the ranking rely on the largest being first.
    std::stable_sort(today.begin(), today.end(),
                     [](const AppUsage &a, const AppUsage &b) { return a.seconds > b.seconds; });
    m_today = today;

    QList<KeyedListModel::Row> categoryRows;
    for (const ScreenTimeSummary::CategorySum &sum : ScreenTimeSummary::categories(m_today, m_dayLength)) {
        categoryRows.append({UsageCategories::rawValue(sum.category),
                             {UsageCategories::displayName(sum.category), UsageCategories::color(sum.category),
                              fmtDuration(sum.seconds)}});
    }
    m_categories->setRows(categoryRows);
    QList<KeyedListModel::Row> rankingRows;
    for (const AppUsage &usage : ScreenTimeSummary::ranking(m_today)) {
        rankingRows.append({usage.bundleID,
                            {usage.name, iconName(usage.bundleID), UsageCategories::color(usage.category),
                             usage.seconds, fmtDuration(usage.seconds)}});
    }
    m_ranking->setRows(rankingRows);
    m_switchCount = int(m_store.switches.value(day, 0));
    // Sent last, when the list, both models and the count already agree, so a listener never reads
    // a mix of old and new figures.
    Q_EMIT todayChanged();
    Q_EMIT switchCountChanged();
}

QString ScreenTimeTracker::switchesText() const
{
    return tr("%1 app switches").arg(m_switchCount);
}

QString ScreenTimeTracker::emptyText() const
{
    if (!m_applications.isAvailable())
        return tr("Screen time needs an X11 session");
    return tr("Halyn tracks how long each app is frontmost — on device. Keep it running and check back.");
}

QString ScreenTimeTracker::totalText() const
{
    return fmtDuration(totalSeconds());
}

QVariantList ScreenTimeTracker::donutSegments() const
{
    QVariantList segments;
    // Uses the same call as the category rows, so segments and rows match in order and number.
    for (const ScreenTimeSummary::CategorySum &sum : ScreenTimeSummary::categories(m_today, m_dayLength)) {
        segments.append(QVariantMap{{QStringLiteral("color"), UsageCategories::color(sum.category)},
                                    {QStringLiteral("value"), sum.seconds}});
    }
    return segments;
}

double ScreenTimeTracker::barWidth(double available, double seconds) const
{
    // The longest bar fills the available width; with no usage the largest is 0 and the minimum
    // width comes back.
    return ScreenTimeSummary::barWidth(available, seconds, largestSeconds());
}
