#pragma once

#include "KeystrokeInjector.h"
#include "Scheduler.h"
#include "TerminalWindows.h"

#include <deque>
#include <memory>

// Types answers into the agent's own terminal window and nowhere else: the window is found
// from the agent's process up its parents, brought to the front when it is not (then 250 ms
// for the window manager), and checked to have the keyboard before every key; once it has not,
// nothing more is typed. Each key is held 20 ms and followed by 160 ms. Answers are typed one at
// a time, in the order given.
class TerminalKeystrokeInjector final : public KeystrokeInjector {
public:
    static constexpr double activationWait = 0.25;
    static constexpr double keyHold = 0.02;
    static constexpr double keyGap = 0.16;

    TerminalKeystrokeInjector(TerminalWindows &windows, const ProcessTree &processes, KeySender &keys,
                              Scheduler &scheduler);
    ~TerminalKeystrokeInjector() override;

    // The X11 session's layers, owned by the injector.
    static std::shared_ptr<KeystrokeInjector> x11(Scheduler &scheduler);

    bool canType() const override { return m_keys.isAvailable(); }
    std::optional<Refusal> type(const QList<Qt::Key> &keys, std::optional<qint32> agentPid,
                                std::function<void(bool typed)> done) override;

private:
    struct Answer {
        QList<Qt::Key> keys;
        QList<quint32> windows;
        std::function<void(bool)> done;
    };
    void startNext();
    void typeKey(int index);
    void finish(bool typed);

    TerminalWindows &m_windows;
    const ProcessTree &m_processes;
    KeySender &m_keys;
    Scheduler &m_scheduler;
    std::deque<Answer> m_queue;
    std::optional<Answer> m_current;
    quint32 m_target = 0;
    TaskHandle m_step;
    std::shared_ptr<void> m_owned;
};
