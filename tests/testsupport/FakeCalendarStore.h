#pragma once

#include "CalendarStore.h"

#include <QCoreApplication>
#include <QMetaObject>

// Calendars in memory. events() answers from `occurrences` with the overlap rule of the real
// store, as the data stand when the answer goes out: at once through the event loop, or, with
// `holdAnswers`, when answer() is called (in the order asked).
class FakeCalendarStore final : public CalendarStore {
public:
    struct Query {
        QDateTime from;
        QDateTime to;
        QTimeZone zone;
    };

    CalendarAccess access = CalendarAccess::granted;
    QList<CalendarOccurrence> occurrences;
    bool holdAnswers = false;
    // Where the calendars are; a test that looks at the folder points it at one of its own.
    QString folderPath = QStringLiteral("/calendars");
    QList<Query> queries;
    int starts = 0;
    bool watching = false;

    CalendarOccurrence &add(const QString &identifier, const QString &title, const QDateTime &start,
                            const QDateTime &end, bool allDay = false)
    {
        CalendarOccurrence o;
        o.identifier = identifier;
        o.title = title;
        o.start = start;
        o.end = end;
        o.allDay = allDay;
        occurrences.append(o);
        return occurrences.last();
    }

    void start() override
    {
        ++starts;
        watching = true;
    }
    void stop() override { watching = false; }
    QString folder() const override { return folderPath; }
    void events(const QDateTime &from, const QDateTime &to, const QTimeZone &zone,
                std::function<void(CalendarAnswer)> done) override
    {
        queries.append({from, to, zone});
        m_pending.append([this, from, to, done = std::move(done)] { done(answerFor(from, to)); });
        if (!holdAnswers)
            QMetaObject::invokeMethod(
                this, [this] { answer(); }, Qt::QueuedConnection);
    }
    // Answers every query asked so far; returns how many.
    int answer()
    {
        const auto pending = std::exchange(m_pending, {});
        for (const auto &run : pending)
            run();
        return int(pending.size());
    }
    // Answers the oldest query only.
    void answerNext()
    {
        if (!m_pending.isEmpty())
            m_pending.takeFirst()();
    }
    int pendingCount() const { return int(m_pending.size()); }
    void announceChange() { Q_EMIT changed(); }

    CalendarAnswer answerFor(const QDateTime &from, const QDateTime &to) const
    {
        CalendarAnswer a{access, {}};
        if (access != CalendarAccess::granted)
            return a;
        for (const auto &o : occurrences) {
            const bool overlaps = o.start == o.end ? (o.start >= from && o.start < to) : (o.start < to && o.end > from);
            if (overlaps)
                a.occurrences.append(o);
        }
        return a;
    }

private:
    QList<std::function<void()>> m_pending;
};
