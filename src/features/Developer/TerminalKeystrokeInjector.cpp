/*
 * Turns a list of keys into timed key presses aimed at one terminal window. A request is refused
 * at once or queued, and a queued one is worked off by a chain of scheduled steps: pick the
 * window, press, release, pause, next key. The current answer, its target window and the pending
 * step are shared by the whole chain, so only one answer is in progress while others wait in the
 * queue. The callback reports whether the chain reached the end of the keys.
 */
#include "TerminalKeystrokeInjector.h"

#include "X11Typing.h"

TerminalKeystrokeInjector::TerminalKeystrokeInjector(TerminalWindows &windows, const ProcessTree &processes,
                                                     KeySender &keys, Scheduler &scheduler)
    : m_windows(windows), m_processes(processes), m_keys(keys), m_scheduler(scheduler)
{}

TerminalKeystrokeInjector::~TerminalKeystrokeInjector() = default;

std::shared_ptr<KeystrokeInjector> TerminalKeystrokeInjector::x11(Scheduler &scheduler)
{
    struct Layers {
        X11TerminalWindows windows;
        ProcProcessTree processes;
        XTestKeySender keys;
    };
    // The injector holds only references to these three objects, so they live on the heap and are
    // tied to its lifetime through m_owned.
    auto layers = std::make_shared<Layers>();
    auto injector =
        std::make_shared<TerminalKeystrokeInjector>(layers->windows, layers->processes, layers->keys, scheduler);
    injector->m_owned = layers;
    return injector;
}

std::optional<KeystrokeInjector::Refusal> TerminalKeystrokeInjector::type(const QList<Qt::Key> &keys,
                                                                          std::optional<qint32> agentPid,
                                                                          std::function<void(bool)> done)
{
    // Every refusal is decided before anything is queued, so a refused call never invokes done.
    if (!m_keys.isAvailable())
        return Refusal::untrusted;
    if (keys.isEmpty())
        return Refusal::notTypable;
    // Without the agent's window the keys would reach whatever is in front: nothing is typed.
    if (!agentPid)
        return Refusal::noTerminal;
    QList<quint32> windows = TerminalWindowFinder::find(*agentPid, m_processes, m_windows.clientWindows());
    if (windows.isEmpty())
        return Refusal::noTerminal;
    m_queue.push_back({keys, std::move(windows), std::move(done)});
    if (!m_current)
        startNext();
    return std::nullopt;
}

void TerminalKeystrokeInjector::startNext()
{
    if (m_queue.empty())
        return;
    m_current = std::move(m_queue.front());
    m_queue.pop_front();
    // A terminal server owns every window of its own: the one in front is the one in use.
    const std::optional<quint32> active = m_windows.activeWindow();
    // With windows {5, 8}, an active 8 is kept as the target; an active 3, or no active window,
    // selects 5.
    m_target = active && m_current->windows.contains(*active) ? *active : m_current->windows.first();
    if (active == m_target) {
        typeKey(0);
        return;
    }
    m_windows.activate(m_target);
    m_step = m_scheduler.after(activationWait, [this] { typeKey(0); });
}

void TerminalKeystrokeInjector::typeKey(int index)
{
    // The end is tested before the focus check, so losing the window after the last key still
    // counts as typed. Two keys finish 0.36 s after the first press: twice 0.02 + 0.16.
    if (index >= m_current->keys.size()) {
        finish(true);
        return;
    }
    if (m_windows.activeWindow() != m_target) {
        finish(false);
        return;
    }
    const Qt::Key key = m_current->keys.at(index);
    if (!m_keys.press(key)) {
        finish(false);
        return;
    }
    m_step = m_scheduler.after(keyHold, [this, key, index] {
        m_keys.release(key);
        m_step = m_scheduler.after(keyGap, [this, index] { typeKey(index + 1); });
    });
}

void TerminalKeystrokeInjector::finish(bool typed)
{
    // Moved out first because the reset destroys the answer that holds it.
    std::function<void(bool)> done = std::move(m_current->done);
    m_current.reset();
    if (done)
        done(typed);
    startNext();
}
