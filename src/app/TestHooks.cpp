/*
 * Runs a line-based command channel over standard input and output on the application's event
 * loop. A socket notifier wakes readCommands, which gathers bytes into lines and hands each to
 * run, and run's text goes back as one answer line. For the panel commands, run looks up the first
 * view model and its window afresh every time, so they follow whatever panel exists at that
 * moment. Frame timing lives in recorders that are direct children of their windows, the earliest
 * one planted by an application-wide event filter. Clipboard times, watch tokens and added
 * commands are kept from one command to the next.
 */
#include "TestHooks.h"

#include "AppDelegate.h"
#include "AppServices.h"
#include "ClipboardManager.h"
#include "FrameRecorder.h"
#include "IntegrationsStore.h"
#include "NotchPanel.h"
#include "NotchTab.h"
#include "NotchViewModel.h"
#include "QuickNotesStore.h"
#include "RemindersStore.h"
#include "TrayMenu.h"
#include "TrayMenuPopup.h"
#include "TrayStatusItem.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMetaEnum>
#include <QPlatformSurfaceEvent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSocketNotifier>
#include <cstdio>
#include <unistd.h>

bool TestHooks::enabled()
{
    // Only the variable's presence counts, not its value: HALYN_TEST_HOOKS=0 turns the hooks on as
    // well.
    return qEnvironmentVariableIsSet("HALYN_TEST_HOOKS");
}

QUrl TestHooks::benchWeb()
{
    if (!enabled())
        return {};
    const QUrl url(qEnvironmentVariable("HALYN_BENCH_WEB"), QUrl::StrictMode);
    const QString scheme = url.scheme();
    if (!url.isValid() || url.host().isEmpty() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return {};
    return url;
}

TestHooks::TestHooks(AppDelegate &delegate, std::function<TrayStatusItem *()> tray, QObject *parent)
    : QObject(parent),
      m_delegate(delegate),
      m_tray(std::move(tray)),
      m_notifier(new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, this))
{
    connect(m_notifier, &QSocketNotifier::activated, this, &TestHooks::readCommands);
    // A filter on the application object sees the events of the objects in its thread, so the
    // first window is caught without knowing when or by whom it is made. eventFilter takes itself
    // off again once it has found one.
    QCoreApplication::instance()->installEventFilter(this);
}

bool TestHooks::eventFilter(QObject *watched, QEvent *event)
{
    // The type test must come first, since the cast to QPlatformSurfaceEvent is valid only for
    // that kind of event.
    if (event->type() == QEvent::PlatformSurface
        && static_cast<QPlatformSurfaceEvent *>(event)->surfaceEventType() == QPlatformSurfaceEvent::SurfaceCreated) {
        // A window that already has a recorder is passed over, and the filter stays on for the
        // next window.
        if (auto *window = qobject_cast<QQuickWindow *>(watched);
            window && !window->findChild<FrameRecorder *>(QString(), Qt::FindDirectChildrenOnly)) {
            // This pointer alone answers "first-frame"; recorders made later by firstPanelRecorder
            // are not stored in it. It is a QPointer, so it turns null if the recorder is
            // destroyed.
            m_firstRecorder = new FrameRecorder(window, window);
            // One look at every event is a cost the benchmark would count; panels made later
            // get their recorder when first asked for.
            QCoreApplication::instance()->removeEventFilter(this);
        }
    }
    // The base class returns false, so the event goes on to its target even when a recorder was
    // just attached.
    return QObject::eventFilter(watched, event);
}

QQuickWindow *TestHooks::firstPanel() const
{
    // Null without a window manager or while it has no view model; the callers then answer "none".
    const NotchViewModel *vm = m_delegate.windowManager() ? m_delegate.windowManager()->firstViewModel() : nullptr;
    if (!vm)
        return nullptr;
    // The panel whose root view shows the first view model.
    for (QWindow *window : QGuiApplication::topLevelWindows()) {
        auto *panel = qobject_cast<NotchPanel *>(window);
        if (panel && panel->rootObject() && panel->rootObject()->property("vm").value<QObject *>() == vm)
            return panel;
    }
    return nullptr;
}

FrameRecorder *TestHooks::firstPanelRecorder() const
{
    QQuickWindow *panel = firstPanel();
    if (!panel)
        return nullptr;
    // The recorder is found again as the window's direct child, so repeated commands share one and
    // see the same frames. One is made only when the window has none.
    auto *recorder = panel->findChild<FrameRecorder *>(QString(), Qt::FindDirectChildrenOnly);
    return recorder ? recorder : new FrameRecorder(panel, panel);
}

namespace {
QQuickItem *visibleItem(QQuickItem *root, const QString &name)
{
    // An invisible item ends the search of its whole branch. Among visible ones the parent is
    // tested before its children, so an outer item wins over an inner one of the same name.
    if (!root || !root->isVisible())
        return nullptr;
    if (root->objectName() == name)
        return root;
    for (QQuickItem *child : root->childItems()) {
        if (QQuickItem *found = visibleItem(child, name))
            return found;
    }
    return nullptr;
}

void visibleItems(QQuickItem *root, const QString &name, QList<QQuickItem *> &found)
{
    if (!root || !root->isVisible())
        return;
    // Unlike visibleItem, the walk goes on below a match, so items of the same name nested in each
    // other are all collected, outer ones first.
    if (root->objectName() == name)
        found.append(root);
    for (QQuickItem *child : root->childItems())
        visibleItems(child, name, found);
}

// Why a click on `item` would not reach it now (empty: it would).
QString notClickable(const QQuickItem *item)
{
    // The centre is in the item's own coordinates, (50, 20) for an item of 100 by 40. It is mapped
    // into each clipping ancestor below because clipRect is in that ancestor's coordinates.
    const QPointF centre(item->width() / 2, item->height() / 2);
    for (const QQuickItem *above = item; above; above = above->parentItem()) {
        // A module slot (ModuleSlot.qml) is built beside the one on show and takes no input
        // until it is shown; it is settled once it has risen to its place and stopped fading.
        const QVariant settled = above->property("settled");
        // An ancestor counts as a module slot only if it has both properties; the value of
        // "leaving" is not read. The item itself is tested too, as the walk starts with it.
        if (settled.isValid() && above->property("leaving").isValid() && !settled.toBool())
            return QStringLiteral("its module is not in its place");
        // Scrolled out of its list, the click lands on whatever is drawn there.
        if (above != item && above->clip() && !above->clipRect().contains(item->mapToItem(above, centre)))
            return QStringLiteral("out of sight");
    }
    if (!item->isEnabled())
        return QStringLiteral("disabled");
    if (item->width() <= 0 || item->height() <= 0)
        return QStringLiteral("not laid out");
    return {};
}
}

TestHooks::Clickable TestHooks::clickable(QQuickItem *root, const QString &name)
{
    QList<QQuickItem *> found;
    visibleItems(root, name, found);
    if (found.isEmpty())
        return {std::nullopt, QStringLiteral("none")};
    // Keeps the reason of the first match that has one: if the first is disabled and the second
    // out of sight, the answer is "disabled". A later match that can be clicked still wins over
    // both.
    QString why;
    for (const QQuickItem *item : std::as_const(found)) {
        const QString itemWhy = notClickable(item);
        if (itemWhy.isEmpty())
            return {item->mapToScene(QPointF(item->width() / 2, item->height() / 2)), {}};
        if (why.isEmpty())
            why = itemWhy;
    }
    return {std::nullopt, why};
}

void TestHooks::readCommands()
{
    // A read may end in the middle of a line or bring several, so the rest waits in m_buffer. With
    // "pa" and then "nel\ntabs\n", nothing runs after the first read, and "panel" and "tabs" run
    // after the second.
    char bytes[512];
    const ssize_t count = ::read(STDIN_FILENO, bytes, sizeof bytes);
    // Zero is the end of input and a negative count a failed read. At the end of input the
    // descriptor stays readable, so a notifier left on would fire again and again.
    if (count <= 0) {
        m_notifier->setEnabled(false); // end of input
        return;
    }
    m_buffer.append(bytes, count);
    qsizetype end;
    while ((end = m_buffer.indexOf('\n')) >= 0) {
        // Only whole lines are decoded, so a UTF-8 character split between two reads is joined
        // first. Trimming also takes off the carriage return of a "\r\n" ending.
        const QString command = QString::fromUtf8(m_buffer.left(end)).trimmed();
        m_buffer.remove(0, end + 1);
        const QByteArray answer = run(command).toUtf8() + '\n';
        std::fwrite(answer.constData(), 1, size_t(answer.size()), stdout);
        // Standard output to a pipe is held back in blocks, so without the flush a test waiting
        // for this answer could wait forever.
        std::fflush(stdout);
    }
}

bool TestHooks::timeSwitch(const NotchViewModel *vm, NotchTab tab)
{
    // A recorder implies that firstPanel() has a window, which is why the next lines use it
    // unchecked. A closed panel, or one already on this tab, has no switch to time and gives
    // false.
    FrameRecorder *recorder = firstPanelRecorder();
    QQuickItem *router = recorder && vm->isOpen() && vm->tab() != tab
                             ? visibleItem(firstPanel()->contentItem(), QStringLiteral("moduleRouter"))
                             : nullptr;
    if (!router)
        return false;
    // The router says when the module asked for shows and its motion ended; the frame drawing
    // that last step ends the recording.
    connect(router, SIGNAL(switched()), recorder, SLOT(stopAfterNextFrame()), Qt::UniqueConnection);
    // Recording starts before run sets the tab, so the first frames of the motion are included.
    // The unique connection above keeps repeated switches from stopping the recorder several times
    // over.
    recorder->recordFromNow();
    return true;
}

QString TestHooks::run(const QString &command)
{
    NotchViewModel *vm = m_delegate.windowManager() ? m_delegate.windowManager()->firstViewModel() : nullptr;
    if (command == QLatin1String("panel"))
        return !vm ? QStringLiteral("none") : vm->isOpen() ? QStringLiteral("open") : QStringLiteral("closed");
    if (command == QLatin1String("snap")) {
        if (!vm)
            return QStringLiteral("none");
        if (!vm->snapMode())
            return QStringLiteral("idle");
        const auto zone = vm->snapHoveredZone();
        return zone ? QStringLiteral("snapping ") + SnapZones::help(*zone) : QStringLiteral("snapping");
    }
    if (command == QLatin1String("open") || command == QLatin1String("close")) {
        if (!vm)
            return QStringLiteral("none");
        if (command == QLatin1String("open"))
            vm->open();
        else
            vm->close();
        return QStringLiteral("ok");
    }
    if (command == QLatin1String("tabs"))
        return QString::number(Tabs::allCases().size());
    if (command.startsWith(QLatin1String("watch "))) {
        const QString name = command.mid(6);
        for (const FeatureSet::Shared &shared : m_delegate.features().shared()) {
            auto *model = qobject_cast<Watchable *>(shared.object);
            if (model && QLatin1String(shared.object->metaObject()->className()) == name) {
                // The token is stored and never taken out, so the watch lasts as long as this
                // object. Repeating the command adds another token.
                m_watches.push_back(model->watch());
                return QStringLiteral("ok");
            }
        }
        return QStringLiteral("no model");
    }
    if (command.startsWith(QLatin1String("tab ")) || command.startsWith(QLatin1String("switch "))) {
        const bool timed = command.startsWith(QLatin1String("switch "));
        const QString word = command.mid(command.indexOf(QLatin1Char(' ')) + 1);
        bool isNumber = false;
        // A number is a position in Tabs::allCases(). A name is turned into its enum value and
        // then into a position, since the two need not agree. An unknown name, or a tab missing
        // from the list, becomes -1 and fails the range test.
        int index = word.toInt(&isNumber);
        if (!isNumber) {
            bool isName = false;
            const int value = QMetaEnum::fromType<NotchTab>().keyToValue(word.toLatin1().constData(), &isName);
            index = isName ? int(Tabs::allCases().indexOf(NotchTab(value))) : -1;
        }
        if (index < 0 || index >= Tabs::allCases().size())
            return QStringLiteral("no tab");
        if (!vm)
            return QStringLiteral("none");
        const NotchTab tab = Tabs::allCases().at(index);
        // timeSwitch has to run before setTab, because it compares the new tab with the current
        // one. When it refuses, the tab is left as it was.
        if (timed && !timeSwitch(vm, tab))
            return QStringLiteral("none");
        vm->setTab(tab);
        return Tabs::moduleLabel(tab);
    }
    if (command.startsWith(QLatin1String("item "))) {
        QQuickWindow *panel = firstPanel();
        QQuickItem *item = panel ? visibleItem(panel->contentItem(), command.mid(5)) : nullptr;
        if (!item)
            return QStringLiteral("none");
        const QPoint centre = item->mapToGlobal(QPointF(item->width() / 2, item->height() / 2)).toPoint();
        const QString text = item->property("text").toString().simplified();
        // The text is filled in last, so a "%1" inside it is not taken for a placeholder.
        // simplified() has already folded its line breaks, keeping the answer on one line, and
        // trimmed() drops the space left when there is no text.
        return QStringLiteral("%1 %2 %3").arg(centre.x()).arg(centre.y()).arg(text).trimmed();
    }
    if (command.startsWith(QLatin1String("clickable "))) {
        auto *panel = qobject_cast<NotchPanel *>(firstPanel());
        if (!panel || !panel->rootObject())
            return QStringLiteral("none");
        const Clickable found = clickable(panel->contentItem(), command.mid(10));
        if (!found.centre)
            return found.why == QLatin1String("none") ? found.why : QStringLiteral("not yet: ") + found.why;
        // Without a compositor the window takes clicks only where it has drawn.
        if (panel->rootObject()->property("outlineMoving").toBool())
            return QStringLiteral("not yet: the outline moves");
        if (!panel->drawnBody().contains(*found.centre))
            return QStringLiteral("not yet: off the drawn body");
        const QPoint centre = panel->mapToGlobal(*found.centre).toPoint();
        return QStringLiteral("%1 %2").arg(centre.x()).arg(centre.y());
    }
    if (command == QLatin1String("outline")) {
        auto *panel = qobject_cast<NotchPanel *>(firstPanel());
        if (!panel || !panel->rootObject())
            return QStringLiteral("none");
        // Rounds outward to whole pixels: a body from 10.4 to 110.6 becomes x 10 and width 101.
        const QRect body = panel->drawnBody().toAlignedRect();
        const QPoint topLeft = panel->mapToGlobal(body.topLeft());
        const QVariant moving = panel->rootObject()->property("outlineMoving");
        // Without this test a root that lacks the property would be reported as "still".
        if (!moving.isValid())
            return QStringLiteral("none");
        return QStringLiteral("%1 %2 %3 %4 %5")
            .arg(topLeft.x())
            .arg(topLeft.y())
            .arg(body.width())
            .arg(body.height())
            .arg(moving.toBool() ? QStringLiteral("moving") : QStringLiteral("still"));
    }
    if (command == QLatin1String("pid"))
        return QString::number(QCoreApplication::applicationPid());
    if (command == QLatin1String("clipboard") || command == QLatin1String("clipboard-latency")) {
        const ClipboardManager *history = m_delegate.features().get<ClipboardManager>();
        if (!history)
            return QStringLiteral("none");
        // Following starts once, with the first of either command, so a copy made before it has no
        // times. The flag keeps later commands from restarting the clock or connecting twice.
        if (!m_followsClipboard) {
            m_followsClipboard = true;
            m_clock.start();
            connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this,
                    [this] { m_clipboardChangedMs = m_clock.elapsed(); });
            // With the clipboard reported at 120 ms and the history changed at 135, the latency is
            // 15. If another report comes at 300, the answer is "none" until the history changes
            // again, as 135 is older than 300.
            connect(history, &ClipboardManager::itemsChanged, this, [this] { m_historyChangedMs = m_clock.elapsed(); });
        }
        // How long the last change took halyn, from Qt's report to the history's new entry.
        if (command == QLatin1String("clipboard-latency"))
            return m_clipboardChangedMs < 0 || m_historyChangedMs < m_clipboardChangedMs
                       ? QStringLiteral("none")
                       : QString::number(m_historyChangedMs - m_clipboardChangedMs);
        return QStringLiteral("%1 %2")
            .arg(history->count())
            .arg(history->hasPendingWork() ? QStringLiteral("busy") : QString::number(history->seenChangeCount()));
    }
    if (command == QLatin1String("first-frame")) {
        const auto first = m_firstRecorder ? m_firstRecorder->firstFrame() : std::nullopt;
        return first ? QStringLiteral("%1 %2").arg(first->wallMicros).arg(first->cpuMicros) : QStringLiteral("none");
    }
    if (command == QLatin1String("record") || command == QLatin1String("frames")
        || command == QLatin1String("recording")) {
        FrameRecorder *recorder = firstPanelRecorder();
        if (!recorder)
            return QStringLiteral("none");
        if (command == QLatin1String("frames"))
            return FrameRecorder::describe(recorder->frames());
        if (command == QLatin1String("recording"))
            return recorder->isRecording() ? QStringLiteral("yes") : QStringLiteral("no");
        recorder->record();
        return QStringLiteral("ok");
    }
    if (command == QLatin1String("tasks") || command.startsWith(QLatin1String("tasks "))) {
        RemindersStore *tasks = m_delegate.features().get<RemindersStore>();
        if (!tasks)
            return QStringLiteral("none");
        if (command == QLatin1String("tasks"))
            return QStringLiteral("%1 %2").arg(tasks->count()).arg(tasks->trashCount());
        if (command == QLatin1String("tasks clear-completed")) {
            tasks->clearCompleted();
            return QStringLiteral("ok");
        }
        if (command == QLatin1String("tasks restore-all")) {
            // The loop runs over its own list value, so it does not depend on what restore does to
            // the store's trash. An unknown "tasks" word matches neither branch and falls through
            // to the added commands.
            const QList<RemindersStore::Trashed> records = tasks->trash();
            for (const RemindersStore::Trashed &record : records)
                tasks->restore(record);
            return QStringLiteral("ok");
        }
    }
    if (command == QLatin1String("notes")) {
        const QuickNotesStore *notes = m_delegate.features().get<QuickNotesStore>();
        if (!notes)
            return QStringLiteral("none");
        return QStringLiteral("%1 %2")
            .arg(notes->count())
            .arg(notes->hasUnsavedChanges() ? QStringLiteral("unsaved") : QStringLiteral("saved"));
    }
    if (command == QLatin1String("keyring")) {
        const IntegrationsStore *integrations = m_delegate.features().get<IntegrationsStore>();
        if (!integrations)
            return QStringLiteral("none");
        return integrations->looking() ? QStringLiteral("looking") : QStringLiteral("idle");
    }
    if (command.startsWith(QLatin1String("menu "))) {
        const QString title = command.mid(5);
        TrayStatusItem *tray = m_tray ? m_tray() : nullptr;
        TrayMenu *menu = tray ? &tray->menu() : nullptr;
        if (!menu)
            return QStringLiteral("no item");
        // As if the menu opened and the item was chosen.
        menu->opened();
        const TrayMenu::Item *chosen = menu->itemWithText(title);
        // The id is copied while the menu counts as open, and the item pointer is not used after
        // closed(). A title that is not found goes to trigger as 0.
        const int id = chosen ? chosen->id : 0;
        menu->closed();
        if (!menu->trigger(id))
            return QStringLiteral("no item");
        return QStringLiteral("ok");
    }
    if (command == QLatin1String("tray-menu")) {
        const TrayStatusItem *tray = m_tray ? m_tray() : nullptr;
        if (!tray || !tray->popup().isShown())
            return QStringLiteral("none");
        return tray->popup().holdsInput() ? QStringLiteral("holding") : QStringLiteral("shown");
    }
    // Added commands get the line as words, with repeated spaces dropped. They are asked in the
    // order they were added, and the first to return an answer ends the search, so an earlier one
    // can hide a later one.
    const QStringList words = command.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (const Commands &commands : m_commands) {
        if (const auto answer = commands(words))
            return *answer;
    }
    return QStringLiteral("unknown command");
}

void TestHooks::addCommands(Commands commands)
{
    m_commands.push_back(std::move(commands));
}
