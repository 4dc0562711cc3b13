#pragma once

// The reminders a due alert watches.
class DueReminderSource {
public:
    virtual ~DueReminderSource() = default;
    // False while there are no reminders to watch; the monitor then runs no check at all.
    virtual bool isAvailable() const = 0;
    // Alerts for what fell due since the last check.
    virtual void checkDue() = 0;
};

// The reminders store is not wired in yet: nothing to watch.
class NoReminders final : public DueReminderSource {
public:
    bool isAvailable() const override { return false; }
    void checkDue() override {}
};
