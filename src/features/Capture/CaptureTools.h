#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

// A capture tool that runs until it is interrupted (a screen recording).
class CaptureProcess : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;
    ~CaptureProcess() override = default;

    virtual bool isRunning() const = 0;
    // Asks the tool to finish: it writes out what it has and exits.
    virtual void interrupt() = 0;
    // At quit: waits at most `seconds` for the tool to exit, then ends it by force, so that
    // `exited` has been sent when this returns.
    virtual void finishWithin(double seconds) = 0;

Q_SIGNALS:
    // Once, on the main thread, however the tool ended (never from inside the call that
    // started it).
    void exited();
};

// The screenshot and screen-recording tools.
class CaptureTools {
public:
    virtual ~CaptureTools() = default;
    // Takes one screenshot into `path` (interactive: the user selects the area). `done` runs
    // once on the main thread when the tool has ended, with true when it exited with status 0
    // (a cancelled selection or a failure is another status), or at once with false when it
    // could not start.
    virtual void screenshot(const QString &path, bool interactive, std::function<void(bool succeeded)> done) = 0;
    // Starts recording the screen into `path`; null when the tool could not start.
    virtual std::unique_ptr<CaptureProcess> startRecording(const QString &path) = 0;
};

// No capture tools (no X11 display): nothing starts.
class NoCaptureTools final : public CaptureTools {
public:
    void screenshot(const QString &, bool, std::function<void(bool)> done) override { done(false); }
    std::unique_ptr<CaptureProcess> startRecording(const QString &) override { return nullptr; }
};
