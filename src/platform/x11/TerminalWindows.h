#pragma once

#include <QList>
#include <QString>
#include <qnamespace.h>

#include <optional>

// The parent of a process, as the system's process table tells it.
class ProcessTree {
public:
    virtual ~ProcessTree() = default;
    // None when the process does not exist (or cannot be read).
    virtual std::optional<qint32> parentOf(qint32 pid) const = 0;
};

// /proc (or a folder laid out like it): the fourth field of <pid>/stat.
class ProcProcessTree final : public ProcessTree {
public:
    explicit ProcProcessTree(QString root = QStringLiteral("/proc")) : m_root(std::move(root)) {}
    std::optional<qint32> parentOf(qint32 pid) const override;

    // The parent pid in one stat line: the command name, in parentheses, may hold anything,
    // so the fields are read after its last ')'.
    static std::optional<qint32> parentInStat(const QByteArray &stat);

private:
    QString m_root;
};

// One top-level window of the window manager's client list and the process that owns it.
struct ClientWindow {
    quint32 window = 0;
    qint32 pid = 0;
    friend bool operator==(const ClientWindow &, const ClientWindow &) = default;
};

// The windows keys can be typed into, and which one has the keyboard.
class TerminalWindows {
public:
    virtual ~TerminalWindows() = default;
    // The client list with each window's owner (windows that name none are left out).
    virtual QList<ClientWindow> clientWindows() const = 0;
    virtual std::optional<quint32> activeWindow() const = 0;
    // Asks the window manager to bring the window to the front and give it the keyboard.
    virtual void activate(quint32 window) = 0;
};

// Synthetic key presses into whatever window has the keyboard.
class KeySender {
public:
    virtual ~KeySender() = default;
    // Whether keys can be sent in this session at all.
    virtual bool isAvailable() const = 0;
    // Digits, Space, Return and Right; false when the key has no key code here.
    virtual bool press(Qt::Key key) = 0;
    virtual bool release(Qt::Key key) = 0;
};

namespace TerminalWindowFinder {
inline constexpr int maxSteps = 12;
// The windows of the nearest process, from `pid` up at most twelve parents, that owns any
// window of the list; none when the chain ends, loops or runs longer.
QList<quint32> find(qint32 pid, const ProcessTree &tree, const QList<ClientWindow> &windows);
}
