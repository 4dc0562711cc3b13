#pragma once

#include "ActiveApplicationSource.h"

#include <QHash>

// The frontmost application as a test sets it. activate() reports a change only when the id
// changes, as the X11 source does for a second window of the same application.
class FakeActiveApplicationSource final : public ActiveApplicationSource {
    Q_OBJECT
public:
    using ActiveApplicationSource::ActiveApplicationSource;

    bool isAvailable() const override { return available; }
    void start() override { ++starts; }
    std::optional<ActiveApplication> frontmost() const override { return m_frontmost; }
    std::optional<ActiveApplication> application(const QString &id) const override
    {
        const auto found = installed.constFind(id);
        return found == installed.constEnd() ? std::nullopt : std::optional<ActiveApplication>(*found);
    }

    // Known before start(), as the frontmost at launch.
    void setFrontmost(const ActiveApplication &application) { m_frontmost = application; }
    void activate(const ActiveApplication &application)
    {
        const bool changed = !m_frontmost || m_frontmost->id != application.id;
        m_frontmost = application;
        if (changed)
            Q_EMIT activated(application);
    }

    bool available = true;
    int starts = 0;
    QHash<QString, ActiveApplication> installed;

private:
    std::optional<ActiveApplication> m_frontmost;
};

class FakeIdleTime final : public IdleTime {
public:
    double secondsSinceLastInput() const override { return seconds; }
    double seconds = 0;
};
