#pragma once

#include "CrashSafetyStores.h"

#include <QObject>
#include <QPointer>
#include <functional>

class AppDelegate;
class FrameRecorder;
class QMenu;
class QQuickWindow;
class QSocketNotifier;

// Lets an end-to-end test drive what a headless X server cannot click: with HALYN_TEST_HOOKS
// set, lines on standard input are commands and the answers go to standard output.
//   menu <title>   triggers the tray menu's item of that title   → "ok" | "no item"
//   panel          the first panel's state                       → "open" | "closed" | "none"
//   snap           the first panel's snap mode and hovered tile   → "idle" | "snapping" |
//                  "snapping <tile's tooltip>" | "none"
//   open | close   opens or closes the first panel               → "ok" | "none"
//   tabs           how many module tabs there are                → "<count>"
//   tab <index>    shows that tab (in Tabs::allCases order)      → its label | "no tab" | "none"
//   pid            this process's id                             → "<pid>"
//   item <name>    the first panel's visible item of that objectName: its centre on the
//                  screen and its text, if it has one            → "<x> <y> <text>" | "none"
//   clipboard      the history's entries and clipboard changes read → "<count> <changes>" |
//                  "<count> busy" while a picture is being stored
//   first-frame    when any window's first frame was swapped     → "<wall µs> <CPU µs>" | "none"
//   record         starts recording the first panel's frames     → "ok" | "none"
//   frames         the frames recorded since                     → FrameRecorder::describe
//   stores         the stores of the crash-safety test             → their names, space-separated
//   file <store>   the file that store owns                        → its path | "no store"
//   step <store>   the change its loaded state holds               → a number | "torn" | "no store"
//   burst <store> <from> <to>   makes that store's changes from..to, one per event-loop turn,
//                  starting after the answer                       → "ok" | "no store"
// Nothing listens without the variable, so a normal run takes no commands from anywhere.
class TestHooks final : public QObject {
    Q_OBJECT
public:
    static bool enabled();
    TestHooks(AppDelegate &delegate, std::function<QMenu *()> menu, QObject *parent = nullptr);

protected:
    // Gives the first Quick window (the first panel) a frame recorder as its native window is
    // made, before it draws.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void readCommands();
    QString run(const QString &command);
    FrameRecorder *firstPanelRecorder() const;
    QString runStoreCommand(const QStringList &words);
    const std::vector<CrashSafetyStore> &stores();
    const CrashSafetyStore *store(const QString &name);
    QQuickWindow *firstPanel() const;

    AppDelegate &m_delegate;
    std::function<QMenu *()> m_menu;
    QSocketNotifier *m_notifier;
    QByteArray m_buffer;
    QPointer<FrameRecorder> m_firstRecorder;
    std::optional<std::vector<CrashSafetyStore>> m_stores;
};
