#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>

#include "NotchTab.h"
#include "WatchToken.h"
#include <functional>
#include <optional>
#include <vector>

class AppDelegate;
class FrameRecorder;
class NotchViewModel;
class TrayMenu;
class TrayStatusItem;
class QQuickItem;
class QQuickWindow;
class QSocketNotifier;

// Lets an end-to-end test drive what a headless X server cannot click: with HALYN_TEST_HOOKS
// set, lines on standard input are commands and the answers go to standard output.
//   menu <title>   triggers the tray menu's item of that title   → "ok" | "no item"
//   tray-menu      the X tray's pop-up menu: shown, and holding the pointer and the keyboard
//                  (keys typed from then on reach it)            → "none" | "shown" | "holding"
//   panel          the first panel's state                       → "open" | "closed" | "none"
//   snap           the first panel's snap mode and hovered tile   → "idle" | "snapping" |
//                  "snapping <tile's tooltip>" | "none"
//   open | close   opens or closes the first panel               → "ok" | "none"
//   tabs           how many module tabs there are                → "<count>"
//   tab <index|name>  shows that tab (in Tabs::allCases order, or by its NotchTab name, e.g.
//                  System)                                       → its label | "no tab" | "none"
//   switch <index|name>  as tab, from the open panel to another tab, recording the first
//                  panel's frames from this moment until the one that draws the end of the
//                  switch's motion                               → its label | "no tab" | "none"
//   watch <class>  watches the model of that class name as a view showing it would, for the
//                  rest of the run (the benchmark's web case: the weather fetched with no view
//                  shown)                                        → "ok" | "no model"
//   pid            this process's id                             → "<pid>"
//   item <name>    the first panel's visible item of that objectName: its centre on the
//                  screen and its text, if it has one            → "<x> <y> <text>" | "none"
//   clickable <name>  where a click on that item lands once it takes one: enabled and sized, its
//                  module shown in its place (its ModuleSlot settled), its centre within every clipping
//                  ancestor, the outline still and the centre on the drawn body → "<x> <y>" | "not yet: <why>" |
//                  "none"
//   outline        the first panel's drawn body on the screen, and whether its outline is still
//                  animating (without a compositor the window takes clicks only where it has
//                  drawn)                                        → "<x> <y> <width> <height>
//                  moving|still" | "none"
//   clipboard      the history's entries and clipboard changes read → "<count> <changes>" |
//                  "<count> busy" while a change is being read and stored
//   clipboard-latency   ms from Qt's report of the last clipboard change to the history's
//                  next change of entries (followed from the first "clipboard") → "<ms>" | "none"
//   first-frame    when any window's first frame was swapped     → "<wall µs> <CPU µs>" | "none"
//   record         starts recording the first panel's frames     → "ok" | "none"
//   frames         the frames recorded since                     → FrameRecorder::describe
//   recording      whether frames are still being recorded (a switch's end) → "yes" | "no" | "none"
//   tasks          the to-do list's tasks shown and trash records → "<shown> <in the trash>" |
//                  "none"
//   tasks clear-completed | tasks restore-all   as the to-do view's "Clear completed" and
//                  each record's Restore would                   → "ok" | "none"
//   notes          the quick notes, and whether a change is not on disk yet → "<count>
//                  unsaved|saved" | "none"
//   keyring        whether a look at the keyring is under way    → "looking" | "idle" | "none"
// A test program adds commands of its own (halyn-crashtest: the kill -9 test's, in
// tests/app/CrashSafetyHooks.h); halyn has no others.
// Nothing listens without the variable, so a normal run takes no commands from anywhere.
class TestHooks final : public QObject {
    Q_OBJECT
public:
    static bool enabled();
    // The benchmark's stand-in for the weather's three web services (HALYN_BENCH_WEB: one http
    // or https base address that answers each one's paths). Honoured only with the hooks on;
    // empty without them, and for anything else.
    static QUrl benchWeb();
    // Under `root`, the visible item of that objectName that takes a click now: enabled, sized,
    // and inside no module slot that is still being built, entering or leaving. `centre` in the
    // scene when there is one; else `why` says what it still waits for ("none": no such item).
    struct Clickable {
        std::optional<QPointF> centre;
        QString why;
    };
    static Clickable clickable(QQuickItem *root, const QString &name);
    TestHooks(AppDelegate &delegate, std::function<TrayStatusItem *()> tray, QObject *parent = nullptr);

    // More commands, asked in turn for a line none of the above is: the answer, or nullopt when
    // the line is not theirs.
    using Commands = std::function<std::optional<QString>(const QStringList &words)>;
    void addCommands(Commands commands);

protected:
    // Gives the first Quick window (the first panel) a frame recorder as its native window is
    // made, before it draws.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void readCommands();
    QString run(const QString &command);
    FrameRecorder *firstPanelRecorder() const;
    QQuickWindow *firstPanel() const;
    // Starts timing a switch of the open first panel to another tab; false when there is none.
    bool timeSwitch(const NotchViewModel *vm, NotchTab tab);

    AppDelegate &m_delegate;
    std::function<TrayStatusItem *()> m_tray;
    QSocketNotifier *m_notifier;
    QByteArray m_buffer;
    QPointer<FrameRecorder> m_firstRecorder;
    // When Qt last reported a clipboard change, and when the history's entries last changed
    // (ms on m_clock; -1: not yet), followed from the first "clipboard" command on.
    QElapsedTimer m_clock;
    bool m_followsClipboard = false;
    qint64 m_clipboardChangedMs = -1;
    qint64 m_historyChangedMs = -1;
    std::vector<Commands> m_commands;
    std::vector<WatchToken> m_watches;
};
