#pragma once

#include <QObject>
#include <functional>

class AppDelegate;
class QMenu;
class QSocketNotifier;

// Lets an end-to-end test drive what a headless X server cannot click: with HALYN_TEST_HOOKS
// set, lines on standard input are commands and the answers go to standard output.
//   menu <title>   triggers the tray menu's item of that title   → "ok" | "no item"
//   panel          the first panel's state                       → "open" | "closed" | "none"
// Nothing listens without the variable, so a normal run takes no commands from anywhere.
class TestHooks final : public QObject {
    Q_OBJECT
public:
    static bool enabled();
    TestHooks(AppDelegate &delegate, std::function<QMenu *()> menu, QObject *parent = nullptr);

private:
    void readCommands();
    QString run(const QString &command);

    AppDelegate &m_delegate;
    std::function<QMenu *()> m_menu;
    QSocketNotifier *m_notifier;
    QByteArray m_buffer;
};
