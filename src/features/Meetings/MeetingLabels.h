#pragma once

#include <QColor>
#include <QDateTime>
#include <QLocale>
#include <QObject>
#include <QString>
#include <QTimeZone>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

// The texts and looks of the meeting views (the notice's wings, the banner, the upcoming
// rows and their Join buttons), decided from a meeting's times and the date of the view's
// timeline entry. QML reads them through the stateless singleton `MeetingLabels`, passing the
// timeline's `time` (seconds since 2001-01-01 UTC).
class MeetingLabels : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;

    // Every text that counts the minutes to a meeting (wing, banner, rows, the dashboard's tile)
    // is taken on frames at whole multiples of this many seconds, so two views of one meeting
    // change their count together.
    static constexpr double frameSeconds = 15;
    // The whole minutes to the start as every one of those texts counts them, the fraction cut
    // toward zero: 10 min 30 s reads 10, the last minute 0; 0 or less from the start on.
    static qint64 minutesUntil(const QDateTime &start, const QDateTime &at);

    // From 120 s before the start (inclusive) to the end (exclusive).
    static bool isJoinable(const QDateTime &start, const QDateTime &end, const QDateTime &at);
    // The notice's trailing wing: "Join" while joinable, else the minutes to the start
    // ("12m"; never below "0m", no hours form).
    static QString wingCountdown(const QDateTime &start, const QDateTime &end, const QDateTime &at);
    // The banner's second line: "In progress" from the start, "Starting now" within the last
    // minute, else "in N min" (N: minutesUntil).
    static QString bannerSubtitle(const QDateTime &start, const QDateTime &at);
    // An upcoming row's second line: "Now" while joinable, "in Nm" up to 59 minutes ahead, the
    // start's short time of day from 60 minutes, "Starting now" below one minute (a row that
    // ended and waits for the next refresh).
    static QString rowLabel(const QDateTime &start, const QDateTime &end, const QDateTime &at, const QTimeZone &zone,
                            const QLocale &locale = QLocale());
    // The Join button's glow: 0.5 under reduce motion, else a pulse of 0.3 to 0.65 with a
    // period of 2π/2.2 s.
    static double glowOpacity(double time, bool reduceMotion);

    // The banner's look at `at`, one decision so its parts switch together: joinable, accent,
    // ringOpacity, subtitle, subtitleColor, rimTop.
    static QVariantMap bannerLook(const QDateTime &start, const QDateTime &end, const QColor &color,
                                  const QDateTime &at);

    // The date of a timeline's `time`.
    static QDateTime dateOf(double time);

    Q_INVOKABLE bool joinable(const QDateTime &start, const QDateTime &end, double time) const;
    Q_INVOKABLE QString countdown(const QDateTime &start, const QDateTime &end, double time) const;
    Q_INVOKABLE QVariantMap banner(const QDateTime &start, const QDateTime &end, const QColor &color,
                                   double time) const;
    Q_INVOKABLE QString row(const QDateTime &start, const QDateTime &end, double time) const;
    Q_INVOKABLE double glow(double time, bool reduceMotion) const;
};
