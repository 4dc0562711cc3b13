#pragma once

#include "Meeting.h"

#include <QUrl>
#include <functional>
#include <optional>

// The calendar the meetings model reads, and how it opens a join link.
class MeetingSource {
public:
    virtual ~MeetingSource() = default;
    // The meeting to show now, if any.
    virtual std::optional<Meeting> current() const = 0;
    virtual void openLink(const QUrl &url) = 0;
    // Set by the model; the source calls it whenever current() may have changed.
    std::function<void()> changed;
};

// The calendar reader is not wired in yet: there is never a meeting.
class NoMeetings final : public MeetingSource {
public:
    std::optional<Meeting> current() const override { return std::nullopt; }
    void openLink(const QUrl &) override {}
};
