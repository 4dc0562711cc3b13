#pragma once

#include <QString>
#include <functional>
#include <memory>

class ThreadPoolRunner;

// A short desktop event sound by its freedesktop sound-theme name ("alarm-clock-elapsed",
// "complete", …). Playing never blocks and never fails loudly: without a sound server, or
// with event sounds switched off, nothing plays.
class EventSound {
public:
    virtual ~EventSound() = default;
    // Feedback: silent while the desktop's event sounds are off.
    virtual void play(const QString &eventId) = 0;
    // What the person set to be told of (a timer's end): an alarm, played whatever the event-sounds
    // switch says, as an alarm clock rings on a muted keyboard.
    virtual void playAlarm(const QString &eventId) = 0;
};

// libcanberra on the sound server (PulseAudio or PipeWire's pulse service; never another
// driver, so a machine without a server stays silent instead of reaching for a device). The
// connection is made on first use, on a worker thread of its own, and kept; a lost server is
// tried again at the next sound. A hung server holds only that thread: the end does not wait for
// it, and the connection is shared with the sound being played, so it goes after that one.
class CanberraEventSound final : public EventSound {
public:
    // `enabled` is asked on the main thread before each sound (the desktop's event-sounds switch).
    explicit CanberraEventSound(std::function<bool()> enabled = {});
    ~CanberraEventSound() override;

    void play(const QString &eventId) override;
    void playAlarm(const QString &eventId) override;
    // Waits until the sounds asked for so far were handed to the server (tests).
    void waitForIdle();
    // Whether the last sound reached the server.
    bool lastPlayed() const;

    struct Context;

private:
    std::function<bool()> m_enabled;
    std::shared_ptr<Context> m_context;
    std::shared_ptr<ThreadPoolRunner> m_worker;
};
