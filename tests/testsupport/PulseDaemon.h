#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <optional>

// A PulseAudio daemon of its own for one test: a null sink as the only (default) output, a
// private runtime folder and socket, and an idle exit so a crashed test leaves nothing running
// for long. start() points this process's PULSE_SERVER at it, so every client made afterwards
// (libpulse contexts, pactl) talks to it; the destructor stops it and restores the variable.
class PulseDaemon {
public:
    static constexpr const char *sinkName = "halyn_null";

    PulseDaemon();
    ~PulseDaemon();
    PulseDaemon(const PulseDaemon &) = delete;
    PulseDaemon &operator=(const PulseDaemon &) = delete;

    // Starts the daemon and waits until it reports its start-up complete (10 s at most).
    bool start();
    bool isRunning() const { return m_process.state() == QProcess::Running && m_ready; }
    // "unix:<socket>".
    QString server() const;
    // What went wrong in start(): the daemon's own output.
    QString log() const { return m_log; }
    // Runs pactl against the daemon and returns its output, or nothing when it failed.
    std::optional<QString> pactl(const QStringList &arguments) const;

private:
    QTemporaryDir m_dir;
    QProcess m_process;
    QString m_log;
    bool m_ready = false;
    std::optional<QByteArray> m_previousServer;
};
