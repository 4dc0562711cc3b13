#pragma once

#include "ProcessRunner.h"

#include <QList>

// A ProcessRunner that starts nothing: it records each call and completes it when the test
// says so (finish), or at once through a responder. runAsync works on top of it unchanged.
class FakeProcessRunner final : public ProcessRunner {
public:
    struct Call {
        QString program;
        QStringList arguments;
        double timeoutSeconds = 0;
        Completion completion;
        Options options;
        bool finished = false;
    };
    using Responder = std::function<std::optional<QString>(const QString &program, const QStringList &arguments)>;

    FakeProcessRunner();

    using ProcessRunner::run;
    void run(const QString &program, const QStringList &arguments, const Options &options, double timeoutSeconds,
             Completion completion) override;

    // Answers every later call synchronously; an empty responder returns to recording.
    void setResponder(Responder responder) { m_responder = std::move(responder); }
    // Completes call `index` (once; later calls of finish for it are ignored).
    void finish(int index, std::optional<QString> result);

    const QList<Call> &calls() const { return m_calls; }
    int pendingCount() const;

private:
    QList<Call> m_calls;
    Responder m_responder;
};
