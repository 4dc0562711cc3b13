/*
 * Lets a test describe processes and windows by filling in plain fields, and records window
 * activations and key events as lines of text. The window and key fakes hold a reference to the
 * same journal, so their lines interleave in call order; the journal, and the clock it reads, must
 * outlive them.
 */
#pragma once

#include "Clock.h"
#include "TerminalWindows.h"

#include <QHash>
#include <QStringList>

// The typing layers in memory, writing what happens into one journal with the time it happened
// ("0.250 press 2"), so a test sees the order and the pacing together.
struct TypingJournal {
    explicit TypingJournal(const Clock &clock) : clock(clock), start(clock.monotonic()) {}
    void note(const QString &what) { lines.append(QString::number(clock.monotonic() - start, 'f', 3) + u' ' + what); }

    const Clock &clock;
    // Times are written relative to this reading: a clock at 1000 on construction and 1000.25 at
    // the note gives "0.250".
    double start;
    QStringList lines;
};

class FakeProcessTree final : public ProcessTree {
public:
    std::optional<qint32> parentOf(qint32 pid) const override
    {
        const auto it = parents.constFind(pid);
        // A pid missing from the table gives nothing, not a parent of 0.
        return it == parents.constEnd() ? std::nullopt : std::optional<qint32>(*it);
    }
    QHash<qint32, qint32> parents;
};

class FakeTerminalWindows final : public TerminalWindows {
public:
    explicit FakeTerminalWindows(TypingJournal &journal) : journal(journal) {}
    QList<ClientWindow> clientWindows() const override { return windows; }
    std::optional<quint32> activeWindow() const override { return active; }
    void activate(quint32 window) override
    {
        journal.note(QStringLiteral("activate %1").arg(window));
        // With honoursActivation off, the request is still journalled but the active window stays
        // as it was.
        if (honoursActivation)
            active = window;
    }

    TypingJournal &journal;
    QList<ClientWindow> windows;
    std::optional<quint32> active;
    bool honoursActivation = true;
};

class FakeKeySender final : public KeySender {
public:
    explicit FakeKeySender(TypingJournal &journal) : journal(journal) {}
    bool isAvailable() const override { return available; }
    bool press(Qt::Key key) override { return note(QStringLiteral("press"), key); }
    bool release(Qt::Key key) override { return note(QStringLiteral("release"), key); }

    static QString name(Qt::Key key)
    {
        // Qt's digit keys have consecutive values, so Key_2 minus Key_0 gives "2".
        if (key >= Qt::Key_0 && key <= Qt::Key_9)
            return QString::number(key - Qt::Key_0);
        switch (key) {
        case Qt::Key_Space:
            return QStringLiteral("sp");
        case Qt::Key_Return:
            return QStringLiteral("Return");
        case Qt::Key_Right:
            return QStringLiteral("Right");
        default:
            return QStringLiteral("?");
        }
    }

    TypingJournal &journal;
    bool available = true;
    // Runs after each press, so a test can take the keyboard away mid-answer.
    std::function<void()> afterPress;

private:
    bool note(const QString &what, Qt::Key key)
    {
        journal.note(what + u' ' + name(key));
        // The press is already in the journal when the hook runs, so anything the hook notes comes
        // after it.
        if (what == QLatin1String("press") && afterPress)
            afterPress();
        return true;
    }
};
