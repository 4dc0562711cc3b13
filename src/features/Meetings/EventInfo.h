#pragma once

#include <QColor>
#include <QDateTime>
#include <QString>
#include <QUrl>
#include <optional>

// One row of the meetings model's lists: the upcoming list and a day's list.
struct EventInfo {
    // A manual meeting's UUID in upper case; a calendar occurrence's identifier, "-" and its
    // start's whole seconds since 2001, so the occurrences of one series differ.
    QString id;
    QString title;
    QDateTime start;
    QDateTime end;
    std::optional<QUrl> joinURL;
    QColor color;
    bool isManual = false;
    bool isAllDay = false;
    bool operator==(const EventInfo &) const = default;
};
