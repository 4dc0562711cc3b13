#pragma once

#include "CaptureTools.h"

class ProcessRunner;

// Screenshots through maim and screen recordings through ffmpeg's x11grab on an X11 display,
// each run with an argument list (no shell). A recording is ended with SIGINT, on which ffmpeg
// writes out its file; it is written as fragmented QuickTime, so even a recording cut off by
// force plays up to its last fragment. Should the program die, the recorder gets SIGINT too.
class X11CaptureTools final : public CaptureTools {
public:
    // `display` as in $DISPLAY; empty: no X11 session, nothing can be captured.
    X11CaptureTools(ProcessRunner &runner, QString display);

    // The session's display ($DISPLAY).
    static QString sessionDisplay();

    static QStringList screenshotArguments(const QString &path, bool interactive);
    static QStringList recordingArguments(const QString &display, const QString &path);

    void screenshot(const QString &path, bool interactive, std::function<void(bool)> done) override;
    std::unique_ptr<CaptureProcess> startRecording(const QString &path) override;

    // An interactive selection waits for the user; either way the tool cannot hang for ever.
    static constexpr double screenshotTimeout = 30;
    static constexpr double selectionTimeout = 300;

private:
    ProcessRunner &m_runner;
    QString m_display;
};
