#pragma once

#include "PackageInstaller.h"

#include <QList>
#include <QPointer>

// A package installer that installs nothing: `available` answers probes (at once, or at
// answerProbes() while `probesWait`); each install is recorded and ends when the test says so
// (progress, finish), or at once with `answer` set.
class FakePackageInstaller final : public PackageInstaller {
public:
    struct Install {
        QString package;
        QPointer<QObject> context;
        std::function<void(int)> progress;
        std::function<void(Result)> done;
        bool finished = false;
    };

    void probe(QObject *context, std::function<void(bool)> done) override
    {
        if (probesWait)
            probes.append({context, std::move(done)});
        else if (context)
            done(available);
    }
    void answerProbes()
    {
        for (const auto &[context, done] : std::exchange(probes, {}))
            if (context)
                done(available);
    }
    void install(const QString &package, QObject *context, std::function<void(int)> progress,
                 std::function<void(Result)> done) override
    {
        installs.append({package, context, std::move(progress), std::move(done), false});
        if (answer)
            finish(int(installs.size()) - 1, *answer);
    }
    void progress(int index, int percent)
    {
        Install &install = installs[index];
        if (install.context && !install.finished && install.progress)
            install.progress(percent);
    }
    void finish(int index, Result result)
    {
        Install &install = installs[index];
        if (install.finished)
            return;
        install.finished = true;
        if (install.context && install.done)
            install.done(result);
    }

    bool available = true;
    bool probesWait = false;
    QList<std::pair<QPointer<QObject>, std::function<void(bool)>>> probes;
    std::optional<Result> answer;
    QList<Install> installs;
};
