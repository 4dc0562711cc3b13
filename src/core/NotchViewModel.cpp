/*
 * Decides when one notch panel opens and closes, and hands over between the tab asked for and the
 * tab on show. Pointer, keyboard, menu, drag and snap calls record their state through setters
 * that signal only a real change, then start or cancel two delayed jobs: the hover opening and the
 * idle close. The idle close reads the flags again when it fires, so what happened in the meantime
 * counts. Tab memory waits until its module is shown, and changes to height or snap mode end in
 * refreshOpenSize.
 */
#include "NotchViewModel.h"
#include "NotchRules.h"

#include "MouseButtons.h"

#include <QPointer>
#include <QWindow>

#include <algorithm>

NotchViewModel::NotchViewModel(const NotchGeometry &geometry, Scheduler &scheduler, const MouseButtons &buttons,
                               QObject *parent)
    : QObject(parent), m_scheduler(scheduler), m_buttons(buttons), m_layout{geometry}
{
    // Holds the size last announced. Filled here so that the first refreshOpenSize signals only if
    // the size really differs.
    m_openSize = currentOpenSize();
}

// The pending work items are cancelled with their handles, so none can call a dead object.
NotchViewModel::~NotchViewModel() = default;

QSizeF NotchViewModel::currentOpenSize() const
{
    if (m_snapMode)
        return QSizeF(openWidth, 206);
    // A 30 high banner and 52 of extra height give 308 + 30 + 52 = 390.
    return QSizeF(openWidth, 308 + m_bannerHeight + m_moduleExtraHeight);
}

void NotchViewModel::refreshOpenSize()
{
    const QSizeF size = currentOpenSize();
    if (size == m_openSize)
        return;
    m_openSize = size;
    Q_EMIT currentOpenSizeChanged();
}

void NotchViewModel::setTab(NotchTab tab)
{
    showModule(tab, {});
}

void NotchViewModel::showModule(NotchTab tab, const QVariant &memory)
{
    const bool changed = tab != m_tab;
    m_tab = tab;
    if (!m_shownIn) {
        // Nothing on show: the tab asked for is the tab shown, with what it is handed, before
        // the change is told, so the view made for it finds it.
        if (changed)
            show(tab, memory);
        else if (memory.isValid())
            setModuleMemory(memory);
    } else if (tab == m_shownTab) {
        // Back to the module on show (or asked again): it keeps its own, unless handed more.
        m_askedMemory = {};
        if (memory.isValid())
            setModuleMemory(memory);
    } else if (changed || memory.isValid()) {
        // Another module is still on show, so the memory waits for moduleShown. Asking again for
        // the waiting tab without memory takes neither branch and keeps what was handed before.
        m_askedMemory = memory;
    }
    if (changed)
        Q_EMIT tabChanged();
    refreshOpenSize();
}

void NotchViewModel::show(NotchTab tab, QVariant memory)
{
    m_askedMemory = {};
    if (tab == m_shownTab)
        return;
    // Set before memory and height are replaced, so their signals already find the new tab.
    // shownTabChanged comes last, when all three agree.
    m_shownTab = tab;
    setModuleMemory(memory);
    setModuleExtraHeight(0);
    Q_EMIT shownTabChanged();
}

void NotchViewModel::moduleShown(int tab, QObject *slot)
{
    if (tab < 0 || tab >= Tabs::allCases().size())
        return;
    // Without this, the end of the previous slot would clear m_shownIn although a successor has
    // taken its place.
    disconnect(m_shownInEnd);
    m_shownIn = slot;
    if (slot) {
        // With no view left to wait for, the tab asked for becomes the shown one at once, together
        // with its waiting memory.
        m_shownInEnd = connect(slot, &QObject::destroyed, this, [this] {
            m_shownIn = nullptr;
            show(m_tab, m_askedMemory);
        });
    }
    // The waiting memory belongs to the tab asked for; another module entering starts with none.
    show(NotchTab(tab), NotchTab(tab) == m_tab ? m_askedMemory : QVariant());
}

void NotchViewModel::setTabValue(int tab)
{
    if (tab < 0 || tab >= Tabs::allCases().size())
        return;
    setTab(NotchTab(tab));
}

void NotchViewModel::setModuleMemory(const QVariant &memory)
{
    if (memory == m_moduleMemory)
        return;
    m_moduleMemory = memory;
    Q_EMIT moduleMemoryChanged();
}

void NotchViewModel::setModuleExtraHeight(double height)
{
    // Negative heights become 0, and so does NaN, since std::max returns its first argument when
    // the comparison is false.
    height = std::max(0.0, height);
    if (height == m_moduleExtraHeight)
        return;
    m_moduleExtraHeight = height;
    Q_EMIT extraHeightsChanged();
    refreshOpenSize();
}

void NotchViewModel::setBannerHeight(double height)
{
    height = std::max(0.0, height);
    if (height == m_bannerHeight)
        return;
    m_bannerHeight = height;
    Q_EMIT extraHeightsChanged();
    refreshOpenSize();
}

void NotchViewModel::setSnapHoveredZone(std::optional<SnapZone> zone)
{
    if (zone == m_snapHoveredZone)
        return;
    m_snapHoveredZone = zone;
    Q_EMIT snapHoveredZoneChanged();
}

void NotchViewModel::setSnapHoveredZoneValue(int zone)
{
    if (zone < int(SnapZone::leftHalf) || zone > int(SnapZone::rightThird))
        setSnapHoveredZone(std::nullopt);
    else
        setSnapHoveredZone(SnapZone(zone));
}

void NotchViewModel::setPinnedOpen(bool on)
{
    if (on == m_pinnedOpen)
        return;
    m_pinnedOpen = on;
    Q_EMIT pinnedOpenChanged();
}

void NotchViewModel::setMenuOpen(bool open)
{
    const bool wasOpen = m_menuOpen;
    m_menuOpen = open;
    if (open != wasOpen)
        Q_EMIT menuOpenChanged();
    // A drag still held is not tested here: the close checks it on firing, and setDragHeld
    // schedules another when the drag ends.
    if (wasOpen && !open && m_state == PanelState::open && !m_isMouseInside && !m_pinnedOpen)
        scheduleIdleClose(exitCloseDelay);
}

void NotchViewModel::setDragHeld(bool held)
{
    if (held == m_dragHeld)
        return;
    m_dragHeld = held;
    Q_EMIT dragHeldChanged();
    if (held)
        m_closeWork.cancel();
    else if (m_state == PanelState::open && !m_isMouseInside && !m_pinnedOpen && !m_menuOpen)
        scheduleIdleClose(exitCloseDelay);
}

void NotchViewModel::holdForMenu()
{
    // Counted because menus can overlap: with two held, the first release leaves 1 and the panel
    // stays open; the second reaches 0 and ends the hold.
    ++m_menuHolds;
    setMenuOpen(true);
}

void NotchViewModel::releaseForMenu()
{
    if (m_menuHolds == 0)
        return;
    if (--m_menuHolds == 0)
        setMenuOpen(false);
}

namespace {
// A child of the window: it goes with the window, and its pointer clears with the view model.
class ShownPanel : public QObject {
public:
    ShownPanel(NotchViewModel *vm, QWindow *window) : QObject(window), vm(vm) {}
    QPointer<NotchViewModel> vm;
};

ShownPanel *shownPanel(const QWindow *window)
{
    if (!window)
        return nullptr;
    for (QObject *child : window->children()) {
        // dynamic_cast, because ShownPanel has no Q_OBJECT and qobject_cast could not tell it
        // apart.
        if (auto *link = dynamic_cast<ShownPanel *>(child))
            return link;
    }
    return nullptr;
}
}

void NotchViewModel::showIn(QWindow *window)
{
    if (!window)
        return;
    // An existing link is pointed at the new view model, so a window keeps a single link and
    // shownPanel's first match is the right one.
    if (ShownPanel *link = shownPanel(window))
        link->vm = this;
    else
        new ShownPanel(this, window);
}

NotchViewModel *NotchViewModel::shownIn(const QWindow *window)
{
    const ShownPanel *link = shownPanel(window);
    return link ? link->vm.data() : nullptr;
}

void NotchViewModel::setState(PanelState state)
{
    if (state == m_state)
        return;
    m_state = state;
    // Forgotten before the signal, so its receivers no longer see the press of an opening that is
    // over.
    if (state == PanelState::closed)
        m_keyboardOpening.reset();
    Q_EMIT stateChanged();
}

void NotchViewModel::setMouseInside(bool inside)
{
    if (inside == m_isMouseInside)
        return;
    m_isMouseInside = inside;
    Q_EMIT isMouseInsideChanged();
}

void NotchViewModel::setSnapMode(bool on)
{
    if (on == m_snapMode)
        return;
    m_snapMode = on;
    Q_EMIT snapModeChanged();
    refreshOpenSize();
}

void NotchViewModel::notifyStateChange()
{
    if (m_onStateChange)
        m_onStateChange();
}

void NotchViewModel::open(std::optional<NotchTab> tab)
{
    openBy(tab, std::nullopt);
}

void NotchViewModel::openFromKeyboard(quint32 pressTime, std::optional<NotchTab> tab)
{
    openBy(tab, pressTime);
}

void NotchViewModel::openBy(std::optional<NotchTab> tab, std::optional<quint32> keyboardPress)
{
    // Both are cancelled even when the panel is already open: a close left from an earlier exit
    // must not shut a panel just asked for.
    m_hoverOpenWork.cancel();
    m_closeWork.cancel();
    if (tab)
        setTab(*tab);
    // An open panel only changes tab; m_keyboardOpening keeps telling how it was first opened.
    if (m_state == PanelState::open)
        return;
    // Known before the change is told, so whoever follows it sees how the panel opened.
    m_keyboardOpening = keyboardPress;
    setState(PanelState::open);
    notifyStateChange();
}

void NotchViewModel::openTab(int tab)
{
    if (tab >= Tabs::allCases().size())
        return;
    open(tab < 0 ? std::nullopt : std::optional<NotchTab>(NotchTab(tab)));
}

void NotchViewModel::close()
{
    m_hoverOpenWork.cancel();
    m_closeWork.cancel();
    // Comes before the early return, so a pin set on a closed panel is cleared too.
    setPinnedOpen(false);
    if (m_state == PanelState::closed)
        return;
    setState(PanelState::closed);
    notifyStateChange();
}

void NotchViewModel::mouseEntered(bool openOnHover)
{
    if (m_snapMode)
        return;
    setMouseInside(true);
    m_closeWork.cancel();
    if (m_state == PanelState::closed && openOnHover) {
        m_hoverOpenWork = m_scheduler.after(hoverOpenDelay, [this] {
            if (m_isMouseInside)
                open();
        });
    }
}

void NotchViewModel::mouseExited()
{
    if (m_snapMode)
        return;
    setMouseInside(false);
    m_hoverOpenWork.cancel();
    if (m_state == PanelState::open && !m_pinnedOpen && !m_menuOpen && !m_dragHeld)
        scheduleIdleClose(exitCloseDelay);
}

void NotchViewModel::scheduleIdleClose(double seconds)
{
    // The pin is deliberately not consulted: a close scheduled before pinning still closes,
    // and close() then clears the pin.
    m_closeWork = m_scheduler.after(seconds, [this] {
        // Conditions are read at firing time, since any of them may have changed during the delay.
        if (m_state != PanelState::open || m_isMouseInside || m_snapMode || m_menuOpen || m_dragHeld)
            return;
        if (m_buttons.anyPressed()) {
            // Each round checks everything again. With the pointer gone and a button released
            // after 0.5 s, the looks at 0.32 s and 0.72 s find it held, then free, and the second
            // one closes.
            scheduleIdleClose(buttonHeldRecheck);
            return;
        }
        close();
    });
}

void NotchViewModel::enterSnapMode()
{
    if (m_snapMode)
        return;
    // A hover opening or idle close left from before must not act on the snapping panel.
    m_hoverOpenWork.cancel();
    m_closeWork.cancel();
    setSnapMode(true);
    setState(PanelState::open);
    notifyStateChange();
}

void NotchViewModel::exitSnapMode()
{
    if (!m_snapMode)
        return;
    setSnapMode(false);
    setSnapHoveredZone(std::nullopt);
    setState(PanelState::closed);
    notifyStateChange();
}

void NotchViewModel::setClosedWing(double wing)
{
    // qFuzzyCompare is unreliable against 0, a normal wing width here, so both sides are moved up
    // by 1.
    if (qFuzzyCompare(m_closedWing + 1, wing + 1))
        return;
    m_closedWing = wing;
    Q_EMIT closedWingChanged();
}

QSizeF NotchViewModel::panelSize()
{
    return QSizeF(NotchRules::panelWidth, NotchRules::panelHeight);
}
