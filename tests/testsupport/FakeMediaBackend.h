#pragma once

#include "MediaBackend.h"
#include "MusicPlatform.h"

#include <QSet>
#include <QStringList>
#include <memory>

// A back end the test drives: it records what the model asks of it and delivers the snapshots
// and the failure the test hands it. Header only: link the music feature to use it.
class FakeMediaBackend final : public MediaBackend {
public:
    explicit FakeMediaBackend(QString name = QStringLiteral("fake")) : m_name(std::move(name)) {}

    QString name() const override { return m_name; }
    void start(UpdateHandler onUpdate, FailureHandler onFailure) override
    {
        calls << QStringLiteral("start");
        m_onUpdate = std::move(onUpdate);
        m_onFailure = std::move(onFailure);
    }
    void stop() override { calls << QStringLiteral("stop"); }
    void send(MediaCommand command) override { calls << QStringLiteral("send %1").arg(int(command)); }
    void seek(double seconds) override { calls << QStringLiteral("seek %1").arg(seconds); }
    void nudge() override { calls << QStringLiteral("nudge"); }
    void sleep() override { calls << QStringLiteral("sleep"); }
    void wake() override { calls << QStringLiteral("wake"); }

    void deliver(const MediaSnapshot &snapshot) const
    {
        if (m_onUpdate)
            m_onUpdate(snapshot);
    }
    void fail() const
    {
        if (m_onFailure)
            m_onFailure();
    }

    QStringList calls;

private:
    QString m_name;
    UpdateHandler m_onUpdate;
    FailureHandler m_onFailure;
};

// Hands out the fake back ends it holds; a null one plays "not found" or "no fallback".
class FakeMediaSources final : public MediaSources {
public:
    std::unique_ptr<FakeMediaBackend> adapterBackend = std::make_unique<FakeMediaBackend>(QStringLiteral("adapter"));
    std::unique_ptr<FakeMediaBackend> fallbackBackend;
    FakeMediaBackend *adapterGiven = nullptr;
    FakeMediaBackend *fallbackGiven = nullptr;

    std::unique_ptr<MediaBackend> adapter() override
    {
        adapterGiven = adapterBackend.get();
        return std::move(adapterBackend);
    }
    std::unique_ptr<MediaBackend> fallback() override
    {
        fallbackGiven = fallbackBackend.get();
        return std::move(fallbackBackend);
    }
};

// Player applications by desktop-entry id: running ones, named ones, launchable ones.
class FakePlayerApps final : public PlayerApps {
public:
    QSet<QString> running;
    QList<App> apps;
    QList<App> launchables;
    QStringList launched;
    int launchableReads = 0;

    bool isRunning(const QString &id) const override { return running.contains(id); }
    std::optional<App> app(const QString &id) const override
    {
        for (const App &app : apps) {
            if (app.id == id)
                return app;
        }
        return std::nullopt;
    }
    QList<App> launchable() const override
    {
        ++const_cast<FakePlayerApps *>(this)->launchableReads;
        return launchables;
    }
    void launch(const QString &id) override { launched << id; }
};
