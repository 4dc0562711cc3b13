#pragma once

#include <QList>
#include <qnamespace.h>

#include <functional>
#include <optional>

// Types a question's answer into the agent's picker in its terminal.
class KeystrokeInjector {
public:
    enum class Refusal {
        // Synthetic keys are not permitted (or not possible in this session).
        untrusted,
        // The agent's terminal window cannot be found.
        noTerminal,
        // The answer has no keys (an option beyond 9, nothing chosen).
        notTypable,
    };

    virtual ~KeystrokeInjector() = default;
    // Whether keys can be typed at all in this session; false, every answer is refused as untrusted.
    virtual bool canType() const { return true; }
    // Refuses at once with its cause, or starts typing `keys` into the terminal of `agentPid`
    // and later calls `done` on the main thread: true once every key was typed, false when the
    // typing was abandoned.
    virtual std::optional<Refusal> type(const QList<Qt::Key> &keys, std::optional<qint32> agentPid,
                                        std::function<void(bool typed)> done) = 0;

    // The keys of an answer (option numbers from 1): a single choice is its digit and Return;
    // several are each digit and Space in ascending order, then Right and Return. Only digits
    // 0 to 9 can be typed; none when nothing is left to type.
    static std::optional<QList<Qt::Key>> keysFor(const QList<int> &indices, bool multiSelect);
};

// Where no keys can be sent: every answer is refused as untrusted.
class NoKeystrokeInjector final : public KeystrokeInjector {
public:
    bool canType() const override { return false; }
    std::optional<Refusal> type(const QList<Qt::Key> &, std::optional<qint32>, std::function<void(bool)>) override
    {
        return Refusal::untrusted;
    }
};
