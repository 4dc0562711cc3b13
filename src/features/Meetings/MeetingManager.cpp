/*
 * Merges calendar occurrences with the stored manual meetings into the upcoming list, picks the
 * current meeting and publishes it as a notice. refresh() asks the calendar store for a window
 * around now, and the answer goes to merge(), which prunes old manual meetings, rebuilds the rows
 * and hands the chosen one to apply(). start() lets the timer and the store's changes drive this
 * loop, and stop() ends it. Edits change m_manual, then announce, save and refresh. The month and
 * day queries ask the store separately and leave the upcoming list alone.
 */
#include "MeetingManager.h"

#include <QFileInfo>
#include <QPointer>

#include "AppPaths.h"
#include "Clock.h"
#include "DS.h"
#include "Log.h"
#include "design/HexColor.h"
#include "JsonCoding.h"
#include "LiveActivityCoordinator.h"
#include "MeetingLabels.h"
#include "MeetingLinks.h"
#include "UrlOpener.h"
#include "Views.h"

#include <QPointer>
#include <QUuid>
#include <algorithm>

namespace {
const QString noticeId = QStringLiteral("meeting");

// Treats both ranges as half-open, so a meeting from 23:00 to midnight does not touch the next
// day. A zero-length event exactly at `from` would fail the ordinary test, as its end is not after
// `from`, and so is tested by its start alone.
bool overlaps(const QDateTime &start, const QDateTime &end, const QDateTime &from, const QDateTime &to)
{
    if (start == end)
        return start >= from && start < to;
    return start < to && end > from;
}

// Built from the date and the zone, not by adding 24 hours, so that days on which the clocks
// change keep their real length.
QDateTime midnight(const QDate &date, const QTimeZone &zone)
{
    return QDateTime(date, QTime(0, 0), zone);
}
}

// Loads the stored meetings but does not query the calendars, which waits for a refresh. The
// document gets a function that encodes m_manual, so it writes the list as it stands when that
// function runs.
MeetingManager::MeetingManager(Environment environment, LiveActivityCoordinator *coordinator, QObject *parent)
    : QObject(parent),
      m_env(std::move(environment)),
      m_coordinator(coordinator),
      m_upcomingList(this),
      m_document(m_env.file, m_env.scheduler, m_env.clock, [this] { return ManualMeetingsFile::encode(m_manual); })
{
    // Queued onto this thread should a store ever announce from another one.
    connect(&m_env.calendars, &CalendarStore::changed, this, [this] {
        // Announced even when the loop is not running; only the refresh depends on that.
        Q_EMIT calendarChanged();
        if (m_running)
            refresh();
    });
    load();
}

MeetingManager::~MeetingManager() = default;

QString MeetingManager::standardPath()
{
    return AppPaths::support() + QLatin1String("/meetings.json");
}

void MeetingManager::load()
{
    m_document.load([this](const QByteArray &bytes) {
        // Bytes that do not decode leave m_manual as it was and report false to the document.
        const auto decoded = ManualMeetingsFile::decode(bytes);
        if (decoded)
            m_manual = *decoded;
        return decoded.has_value();
    });
}

void MeetingManager::saveManual()
{
    m_document.changed();
}

void MeetingManager::flush()
{
    // Stopping first makes answers still under way stale, so none of them can prune m_manual after
    // the write. It also clears the current meeting and removes the notice.
    stop();
    m_document.flush();
}

void MeetingManager::start()
{
    if (m_running)
        return;
    m_running = true;
    m_asleep = false;
    m_env.calendars.start();
    refresh();
}

// Stops only the timer. A change in the store still refreshes during sleep, and m_asleep keeps the
// updateTimer() at the end of merge() from starting the timer again.
void MeetingManager::sleep()
{
    m_asleep = true;
    m_timer.cancel();
}

void MeetingManager::wake()
{
    if (!m_asleep)
        return;
    m_asleep = false;
    // Refreshing brings the lists up to the present time at once, and its merge() starts the timer
    // again.
    if (m_running)
        refresh();
}

void MeetingManager::stop()
{
    m_running = false;
    // Answers asked for before the stop carry the old number and are dropped in refresh(). Without
    // this a late one would reach merge() and could put back the notice removed below.
    ++m_runGeneration;
    m_timer.cancel();
    m_env.calendars.stop();
    // With the old key kept, a later start on the same meeting would find it unchanged in apply()
    // and return before publishing the notice.
    m_publishedKey.reset();
    if (m_current) {
        m_current.reset();
        Q_EMIT currentChanged();
    }
    if (m_coordinator)
        m_coordinator->remove(noticeId);
}

void MeetingManager::updateTimer()
{
    // Without calendar access and without manual meetings there is nothing to list, so no timer
    // runs. One already active is left alone, because this is called after every merge() and a
    // restart would keep pushing the next tick back.
    const bool wanted = m_running && !m_asleep && (m_access == CalendarAccess::granted || !m_manual.isEmpty());
    if (!wanted)
        m_timer.cancel();
    else if (!m_timer.isActive())
        m_timer = m_env.scheduler.every(refreshInterval, [this] { refresh(); });
}

void MeetingManager::refresh()
{
    // This one instant sets the query window and later filters the rows in merge(), even when the
    // answer comes late.
    const QDateTime now = m_env.clock.now();
    const quint64 generation = m_runGeneration;
    QPointer<MeetingManager> self(this);
    // At 10:00 the window runs from 09:00 to 10:00 tomorrow. It limits calendar events only;
    // merge() adds manual meetings however far ahead they are.
    m_env.calendars.events(now.addSecs(-3600), now.addSecs(86400), m_env.zone,
                           [self, generation, now](const CalendarAnswer &answer) {
                               if (self && self->m_runGeneration == generation)
                                   self->merge(now, answer);
                           });
}

MeetingManager::EventInfo MeetingManager::calendarRow(const CalendarOccurrence &o) const
{
    EventInfo row;
    // An occurrence without an identifier gets a random one on each call, so its row has a new id
    // after every refresh and is not matched with its earlier self.
    const QString identifier =
        o.identifier.isEmpty() ? QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper() : o.identifier;
    // Occurrences of one series share the identifier; their start tells them apart.
    row.id = identifier + QLatin1Char('-') + QString::number(referenceSeconds(o.start));
    row.title = o.title.isEmpty() ? tr("Event") : o.title;
    row.start = o.start;
    row.end = o.end;
    row.joinURL = MeetingLinks::joinUrl(o.location, o.notes, o.url);
    row.color = HexColor::parse(o.color).value_or(DS::batteryGreen());
    row.isAllDay = o.allDay;
    return row;
}

void MeetingManager::merge(const QDateTime &now, const CalendarAnswer &answer)
{
    // Set before the rest, since updateTimer() at the end decides by the new access.
    setAccess(answer.access);

    const QDateTime cutoff = now.addSecs(-cleanupAge);
    const auto old = [&](const ManualMeeting &m) { return ManualMeetingsFile::end(m) < cutoff; };
    // Tested first so that an ordinary refresh with nothing to prune neither signals nor saves.
    if (std::any_of(m_manual.cbegin(), m_manual.cend(), old)) {
        m_manual.removeIf(old);
        Q_EMIT manualMeetingsChanged();
        saveManual();
    }

    QList<EventInfo> rows;
    for (const CalendarOccurrence &o : answer.occurrences) {
        // All-day events are left out here and so can never become the current meeting either.
        if (!o.allDay && o.end > now)
            rows.append(calendarRow(o));
    }
    for (const ManualMeeting &m : std::as_const(m_manual))
        rows.append(eventInfo(m));
    // Takes out manual meetings that are over but not yet old enough to be pruned; the calendar
    // rows were already filtered.
    rows.removeIf([&](const EventInfo &row) { return !(row.end > now); });
    // The sort is stable and calendar rows were added first, so at equal starts they stay ahead of
    // manual ones.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const EventInfo &a, const EventInfo &b) { return a.start < b.start; });

    m_upcoming = rows.mid(0, upcomingLimit);
    m_upcomingList.setEvents(m_upcoming);
    Q_EMIT upcomingEventsChanged();

    const QDateTime horizon = now.addMSecs(qint64(leadTime * 1000));
    // Searches all rows, not just those within upcomingLimit. The rows are in start order, so the
    // earliest with a link wins: a meeting from 10:00 to 11:00 stays current until it ends, even
    // when another starts at 10:30.
    const auto chosen = std::find_if(rows.cbegin(), rows.cend(),
                                     [&](const EventInfo &row) { return row.joinURL && row.start <= horizon; });
    if (chosen == rows.cend())
        apply(std::nullopt);
    else
        apply(Meeting{chosen->title, chosen->start, chosen->end, *chosen->joinURL, chosen->color});
    updateTimer();
}

// Keeps two separate checks: any difference in the meeting updates m_current and its signal, while
// the notice is published again only when its key changes.
void MeetingManager::apply(const std::optional<Meeting> &meeting)
{
    if (m_current != meeting) {
        m_current = meeting;
        // The problem belonged to the previous meeting's link.
        setJoinProblem({});
        Q_EMIT currentChanged();
    }
    if (!meeting) {
        m_publishedKey.reset();
        if (m_coordinator)
            m_coordinator->remove(noticeId);
        return;
    }
    const bool joinable = isJoinable(meeting->start, meeting->end, m_env.clock.now());
    // For a start at 10:00 the key's ending turns from false to true at the first refresh from
    // 09:58 on, which raises the priority from 50 to 80 and adds the tap. A changed title or link
    // needs no new notice, because the wings read this manager and join() reads m_current.
    const QString key = QString::number(referenceSeconds(meeting->start)) + QLatin1Char('-')
                        + (joinable ? QLatin1String("true") : QLatin1String("false"));
    if (m_publishedKey == key)
        return;
    m_publishedKey = key;
    if (!m_coordinator)
        return;
    LiveActivity notice;
    notice.id = noticeId;
    notice.priority = joinable ? 80 : 50;
    notice.wingWidth = 66;
    // The wing views read the model and count down on their own timeline.
    const QVariantMap properties{{QStringLiteral("manager"), QVariant::fromValue(this)}};
    notice.leading =
        WingView{Views::url(QStringLiteral("calendar"), QStringLiteral("MeetingActivityLeading")), properties};
    notice.trailing =
        WingView{Views::url(QStringLiteral("calendar"), QStringLiteral("MeetingActivityTrailing")), properties};
    if (joinable) {
        // A link that did not open leaves the tap to open the panel, whose banner says why.
        notice.onTap = [self = QPointer<MeetingManager>(this)](const std::function<void()> &openPanel) {
            if (!self)
                return;
            self->join([openPanel](OpenOutcome outcome) {
                if (outcome != OpenOutcome::opened && openPanel)
                    openPanel();
            });
        };
    }
    m_coordinator->upsert(notice);
}

void MeetingManager::setAccess(CalendarAccess access)
{
    if (m_access == access)
        return;
    m_access = access;
    Q_EMIT calendarAccessChanged();
    // The folder's card is gone with calendars to show, and with it what its button failed at.
    if (access == CalendarAccess::granted && m_openProblemTarget == OpenTarget::folder
        && !std::exchange(m_openProblem, QString()).isEmpty())
        Q_EMIT openProblemChanged();
    Q_EMIT calendarFolderChanged();
}

// Clears the previous problem, then runs `opening` with a callback that records a new one on
// failure. The target is kept with the text so that setAccess() clears only a folder's problem.
void MeetingManager::open(OpenTarget target, const QString &where, const std::function<void(OpenDone)> &opening)
{
    if (!std::exchange(m_openProblem, QString()).isEmpty())
        Q_EMIT openProblemChanged();
    opening([self = QPointer<MeetingManager>(this), target, where](OpenOutcome outcome) {
        if (!self || outcome == OpenOutcome::opened)
            return;
        self->m_openProblemTarget = target;
        self->m_openProblem = UrlOpener::failureText(outcome, target, where);
        Q_EMIT self->openProblemChanged();
    });
}

void MeetingManager::setJoinProblem(const QString &problem)
{
    if (problem == m_joinProblem)
        return;
    m_joinProblem = problem;
    Q_EMIT joinProblemChanged();
}

void MeetingManager::join(OpenDone done)
{
    setJoinProblem({});
    // `done` is called on a refusal too, so that the notice's tap can still open the panel.
    if (!m_current || !MeetingLinks::isWebLink(m_current->joinURL)) {
        if (done)
            done(OpenOutcome::refused);
        return;
    }
    const QUrl url = m_current->joinURL;
    // A late answer about a meeting no longer current says nothing about this one.
    OpenDone joined = [self = QPointer<MeetingManager>(this), url, done = std::move(done)](OpenOutcome outcome) {
        if (self && outcome != OpenOutcome::opened && self->m_current && self->m_current->joinURL == url)
            self->setJoinProblem(UrlOpener::failureText(outcome, OpenTarget::link, url.toString()));
        if (done)
            done(outcome);
    };
    // open() runs this function before it returns, so it can use `this` directly; the callbacks
    // that may come later hold a QPointer instead.
    open(OpenTarget::link, url.toString(), [this, url, joined = std::move(joined)](OpenDone recorded) {
        m_env.opener.openWeb(url, [recorded = std::move(recorded), joined](OpenOutcome outcome) {
            // The order matters: both problem texts are set before the caller's `done` runs, so a
            // panel it opens already finds them.
            recorded(outcome);
            joined(outcome);
        });
    });
}

// True means that opening was attempted, not that it worked; a failure shows up later through
// openProblem.
bool MeetingManager::openLink(const QString &link)
{
    const QUrl url(link.trimmed(), QUrl::StrictMode);
    if (!MeetingLinks::isWebLink(url))
        return false;
    open(OpenTarget::link, url.toString(), [this, url](OpenDone done) { m_env.opener.openWeb(url, done); });
    return true;
}

void MeetingManager::openCalendarFolder()
{
    const QString folder = m_env.calendars.folder();
    open(OpenTarget::folder, folder, [this, folder](OpenDone done) { m_env.opener.openFolder(folder, done); });
    // Opening makes a missing folder.
    Q_EMIT calendarFolderChanged();
}

QString MeetingManager::calendarFolder() const
{
    return m_env.calendars.folder();
}

bool MeetingManager::calendarFolderExists() const
{
    // Looks at the disk on every call, so a reader learns of a new folder only by asking again
    // after calendarFolderChanged.
    return QFileInfo(m_env.calendars.folder()).isDir();
}

std::optional<QString> MeetingManager::normalizedLink(const std::optional<QString> &link)
{
    if (!link)
        return std::nullopt;
    const QString trimmed = link->trimmed();
    // A link of nothing but spaces counts as none, which keeps the rule that a stored link is
    // never empty.
    if (trimmed.isEmpty())
        return std::nullopt;
    return trimmed;
}

QUuid MeetingManager::addManualMeeting(const QString &title, const QDateTime &start, qint64 durationMinutes,
                                       const std::optional<QString> &link)
{
    const QUuid id = QUuid::createUuid();
    // UTC keeps the instant whatever zone the caller used. The length is stored as given, and
    // ManualMeetingsFile::end() clamps it when the end is needed.
    m_manual.append({id, title, start.toUTC(), durationMinutes, normalizedLink(link)});
    Q_EMIT manualMeetingsChanged();
    saveManual();
    refresh();
    return id;
}

void MeetingManager::updateManualMeeting(const QUuid &id, const QString &title, const QDateTime &start,
                                         qint64 durationMinutes, const std::optional<QString> &link)
{
    const auto found =
        std::find_if(m_manual.begin(), m_manual.end(), [&](const ManualMeeting &m) { return m.id == id; });
    // An unknown id changes nothing: no signal, no save, no refresh.
    if (found == m_manual.end())
        return;
    found->link = normalizedLink(link);
    found->title = title;
    found->start = start.toUTC();
    found->durationMinutes = durationMinutes;
    Q_EMIT manualMeetingsChanged();
    saveManual();
    refresh();
}

void MeetingManager::deleteManualMeeting(const QString &id)
{
    const auto uuid = JsonCoding::decodeUuid(id);
    if (!uuid)
        return;
    if (m_manual.removeIf([&](const ManualMeeting &m) { return m.id == *uuid; }) > 0)
        Q_EMIT manualMeetingsChanged();
    saveManual();
    refresh();
}

MeetingManager::EventInfo MeetingManager::eventInfo(const ManualMeeting &meeting)
{
    EventInfo row;
    row.id = JsonCoding::uuidString(meeting.id);
    row.title = meeting.title;
    row.start = meeting.start;
    row.end = ManualMeetingsFile::end(meeting);
    // A stored link that is not a web link stays in the meeting, but the row gets no joinURL and
    // so cannot become current.
    row.joinURL = MeetingLinks::manualJoinUrl(meeting.link);
    row.color = DS::warningOrange();
    row.isManual = true;
    return row;
}

bool MeetingManager::isJoinable(const QDateTime &start, const QDateTime &end, const QDateTime &at)
{
    return MeetingLabels::isJoinable(start, end, at);
}

qint64 MeetingManager::referenceSeconds(const QDateTime &at)
{
    // The division drops the milliseconds: 60.9 s after the reference date gives 60.
    return (at.toMSecsSinceEpoch() - JsonCoding::kReferenceDateMSecs) / 1000;
}

// Answers with the days of the month, counted from 1, that calendar occurrences touch; events() is
// the one that also adds manual meetings.
void MeetingManager::eventDays(const QDateTime &inMonthOf, std::function<void(QSet<int>)> done)
{
    const QDate day = inMonthOf.toTimeZone(m_env.zone).date();
    const QDate first(day.year(), day.month(), 1);
    QList<QDateTime> bounds; // the start of every day of the month, and the month's end
    // Runs one step past the last day: a month of 30 days gives 31 bounds, and day d + 1 lies
    // between bounds[d] and bounds[d + 1].
    for (int d = 0; d <= first.daysInMonth(); ++d)
        bounds.append(midnight(first.addDays(d), m_env.zone));
    m_env.calendars.events(bounds.first(), bounds.last(), m_env.zone,
                           [bounds, done = std::move(done)](const CalendarAnswer &answer) {
                               QSet<int> days;
                               for (const CalendarOccurrence &o : answer.occurrences) {
                                   for (int d = 0; d + 1 < bounds.size(); ++d) {
                                       // An occurrence marks each day it touches: from the 3rd at
                                       // 20:00 to the 5th at 02:00 it gives 3, 4 and 5.
                                       if (overlaps(o.start, o.end, bounds[d], bounds[d + 1]))
                                           days.insert(d + 1);
                                   }
                               }
                               done(days);
                           });
}

void MeetingManager::events(const QDateTime &on, std::function<void(QList<EventInfo>)> done)
{
    const QDate day = on.toTimeZone(m_env.zone).date();
    const QDateTime from = midnight(day, m_env.zone);
    const QDateTime to = midnight(day.addDays(1), m_env.zone);
    QList<EventInfo> manual;
    for (const ManualMeeting &m : std::as_const(m_manual)) {
        // A manual meeting belongs only to the day it starts on in the manager's zone, even when
        // it runs past midnight.
        if (m.start.toTimeZone(m_env.zone).date() == day)
            manual.append(eventInfo(m));
    }
    QPointer<MeetingManager> self(this);
    m_env.calendars.events(from, to, m_env.zone, [self, manual, done = std::move(done)](const CalendarAnswer &answer) {
        QList<EventInfo> rows;
        // When the manager is gone, `done` is still called, with an empty list.
        if (self) {
            for (const CalendarOccurrence &o : answer.occurrences)
                rows.append(self->calendarRow(o));
            rows.append(manual);
        }
        // The pair puts all-day rows (0) before timed ones (1) and orders each group by start.
        std::stable_sort(rows.begin(), rows.end(), [](const EventInfo &a, const EventInfo &b) {
            return std::pair(a.isAllDay ? 0 : 1, a.start) < std::pair(b.isAllDay ? 0 : 1, b.start);
        });
        done(rows);
    });
}

// Uses the names and values of EventListModel's roles, so a change to either belongs in both.
QVariantMap MeetingManager::rowMap(const EventInfo &e)
{
    return {{QStringLiteral("eventId"), e.id},
            {QStringLiteral("title"), e.title},
            {QStringLiteral("start"), e.start},
            {QStringLiteral("end"), e.end},
            {QStringLiteral("joinUrl"), e.joinURL ? e.joinURL->toString() : QString()},
            {QStringLiteral("hasLink"), e.joinURL.has_value()},
            {QStringLiteral("color"), e.color},
            {QStringLiteral("isManual"), e.isManual},
            {QStringLiteral("isAllDay"), e.isAllDay}};
}

int MeetingManager::requestEventDays(const QDateTime &inMonthOf)
{
    // Both kinds of request draw from this one counter, so a ticket names a single request and a
    // view can tell an outdated answer from the one it waits for.
    const int ticket = ++m_lastTicket;
    eventDays(inMonthOf, [self = QPointer<MeetingManager>(this), ticket](const QSet<int> &days) {
        if (!self)
            return;
        // A QSet has no order, so the days are sorted before they go out.
        QList<int> sorted(days.cbegin(), days.cend());
        std::sort(sorted.begin(), sorted.end());
        QVariantList list;
        for (int d : sorted)
            list.append(d);
        Q_EMIT self->eventDaysAnswered(ticket, list);
    });
    return ticket;
}

int MeetingManager::requestEvents(const QDateTime &on)
{
    const int ticket = ++m_lastTicket;
    events(on, [self = QPointer<MeetingManager>(this), ticket](const QList<EventInfo> &rows) {
        if (!self)
            return;
        QVariantList list;
        for (const EventInfo &e : rows)
            list.append(rowMap(e));
        Q_EMIT self->eventsAnswered(ticket, list);
    });
    return ticket;
}
