#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class ProcessRunner;

// Apertium as a process: the installed modes (`apertium -l`) and one translation
// (`apertium -u <mode>`, the text on standard input). Every run through ProcessRunner: an
// argument list, never a shell, a time-out, one completion on the main thread.
class ApertiumTranslator {
public:
    static constexpr double listTimeout = 10;
    static constexpr double translateTimeout = 30;

    explicit ApertiumTranslator(ProcessRunner &processes) : m_processes(processes) {}

    // The modes, or nothing when apertium cannot be run or fails.
    using Modes = std::function<void(std::optional<QStringList>)>;
    void listModes(QObject *context, Modes done);
    // The translation, or nothing on a failure, a non-zero exit or the time-out.
    using Done = std::function<void(std::optional<QString>)>;
    void translate(const QString &mode, const QString &text, QObject *context, Done done);

private:
    ProcessRunner &m_processes;
};
