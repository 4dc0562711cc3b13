#pragma once

#include "NotchGeometry.h"
#include "NotchTab.h"
#include "Scheduler.h"
#include "SnapZone.h"

#include <QObject>
#include <QRectF>
#include <QSizeF>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

class MouseButtons;
class QWindow;

// The state of one notch panel: closed or open, the tab it shows, whether the pointer is over
// it, whether it is held open, and how large it is when open. It decides when the panel opens
// and closes (hover delay, pointer exit, idle time-outs, window snapping); the controller is its
// only source of pointer events and learns of every change through onStateChange.
class NotchViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("handed to the views by the notch controller")
    // Lower-case C++ enums cross into QML as ints: state is a PanelState, tab a NotchTab and
    // snapHoveredZone a SnapZone or -1.
    Q_PROPERTY(int state READ stateValue NOTIFY stateChanged)
    Q_PROPERTY(bool isOpen READ isOpen NOTIFY stateChanged)
    // The tab asked for.
    Q_PROPERTY(int tab READ tabValue WRITE setTabValue NOTIFY tabChanged)
    // The tab whose module the open panel shows, what the header, the tab bar and the panel's size
    // follow: `tab`, but while a view shows a module (moduleShown) a tab asked for is shown only
    // once its module enters, so the old tab stays whole until then.
    Q_PROPERTY(int shownTab READ shownTabValue NOTIFY shownTabChanged)
    // What the shown tab's module keeps while its tab stays shown (its view may be made again in
    // between, as when the panel closes and opens); showing another tab's module drops it.
    Q_PROPERTY(QVariant moduleMemory READ moduleMemory WRITE setModuleMemory NOTIFY moduleMemoryChanged)
    // Height the shown module asks for beyond the panel's own; showing another tab's drops it too.
    Q_PROPERTY(double moduleExtraHeight READ moduleExtraHeight WRITE setModuleExtraHeight NOTIFY extraHeightsChanged)
    // Height of the banner row above the module (0 without one), as the open panel lays it out.
    Q_PROPERTY(double bannerHeight READ bannerHeight WRITE setBannerHeight NOTIFY extraHeightsChanged)
    Q_PROPERTY(bool isMouseInside READ isMouseInside NOTIFY isMouseInsideChanged)
    Q_PROPERTY(bool snapMode READ snapMode NOTIFY snapModeChanged)
    Q_PROPERTY(
        int snapHoveredZone READ snapHoveredZoneValue WRITE setSnapHoveredZoneValue NOTIFY snapHoveredZoneChanged)
    Q_PROPERTY(bool pinnedOpen READ pinnedOpen WRITE setPinnedOpen NOTIFY pinnedOpenChanged)
    Q_PROPERTY(bool menuOpen READ menuOpen WRITE setMenuOpen NOTIFY menuOpenChanged)
    Q_PROPERTY(bool dragHeld READ dragHeld WRITE setDragHeld NOTIFY dragHeldChanged)
    Q_PROPERTY(QSizeF currentOpenSize READ currentOpenSize NOTIFY currentOpenSizeChanged)
    Q_PROPERTY(QRectF screenFrame READ screenFrame CONSTANT)
    Q_PROPERTY(double notchWidth READ notchWidth CONSTANT)
    Q_PROPERTY(double notchHeight READ notchHeight CONSTANT)
    Q_PROPERTY(bool hasPhysicalNotch READ hasPhysicalNotch CONSTANT)
    // Each wing of the closed notch, as the controller decides it (NotchRules::closedWing).
    Q_PROPERTY(double closedWing READ closedWing NOTIFY closedWingChanged)
    // The panel window's size (NotchRules::panelWidth/panelHeight).
    Q_PROPERTY(QSizeF panelSize READ panelSize CONSTANT)

public:
    enum class PanelState { closed, open };

    static constexpr double hoverOpenDelay = 0.12;
    static constexpr double exitCloseDelay = 0.32;
    static constexpr double buttonHeldRecheck = 0.4;
    static constexpr double openWidth = 660;

    NotchViewModel(const NotchGeometry &geometry, Scheduler &scheduler, const MouseButtons &buttons,
                   QObject *parent = nullptr);
    ~NotchViewModel() override;

    PanelState state() const { return m_state; }
    bool isOpen() const { return m_state == PanelState::open; }
    NotchTab tab() const { return m_tab; }
    NotchTab shownTab() const { return m_shownTab; }
    // Asks for `tab`. Its module's memory and extra height start from nothing once it is shown
    // (at once while no view shows a module); going back to the tab shown keeps its own.
    void setTab(NotchTab tab);
    // Asks for `tab` with its module's memory, which the module finds once it is shown (Settings
    // opened on one of its pages).
    void showModule(NotchTab tab, const QVariant &memory);
    const QVariant &moduleMemory() const { return m_moduleMemory; }
    void setModuleMemory(const QVariant &memory);
    double moduleExtraHeight() const { return m_moduleExtraHeight; }
    void setModuleExtraHeight(double height);
    double bannerHeight() const { return m_bannerHeight; }
    void setBannerHeight(double height);
    bool isMouseInside() const { return m_isMouseInside; }
    bool snapMode() const { return m_snapMode; }
    std::optional<SnapZone> snapHoveredZone() const { return m_snapHoveredZone; }
    void setSnapHoveredZone(std::optional<SnapZone> zone);
    bool pinnedOpen() const { return m_pinnedOpen; }
    void setPinnedOpen(bool on);
    bool menuOpen() const { return m_menuOpen; }
    // A menu that just ended while the pointer is outside an open, unpinned panel closes it soon.
    void setMenuOpen(bool open);
    // A drag the panel can take is over it: the panel stays open until the drag leaves or
    // drops, then closes soon when the pointer is outside, as after a menu.
    bool dragHeld() const { return m_dragHeld; }
    void setDragHeld(bool held);
    // Menus shown over the panel (PanelHold): it is held open while at least one shows.
    void holdForMenu();
    void releaseForMenu();

    // The panel a window shows, so a menu inside the window can find the panel it holds open
    // without being handed it. The link ends with the window or the view model.
    void showIn(QWindow *window);
    static NotchViewModel *shownIn(const QWindow *window);

    const NotchGeometry &geometry() const { return m_layout.geometry; }
    const NotchLayout &layout() const { return m_layout; }
    QRectF screenFrame() const { return m_layout.geometry.screenFrame; }
    double notchWidth() const { return m_layout.geometry.notchWidth; }
    double notchHeight() const { return m_layout.geometry.notchHeight; }
    bool hasPhysicalNotch() const { return m_layout.geometry.hasPhysicalNotch; }
    double closedWing() const { return m_closedWing; }
    void setClosedWing(double wing);
    static QSizeF panelSize();

    // 660 wide; 206 high while snapping, else 308 plus the banner's and the module's extra.
    QSizeF currentOpenSize() const;

    // Called after each state change, and on entering snap mode even when already open.
    void setOnStateChange(std::function<void()> callback) { m_onStateChange = std::move(callback); }

    void open(std::optional<NotchTab> tab = std::nullopt);
    // The keyboard opened it (the hot key), at `pressTime` on the window system's clock: the
    // panel takes the keyboard focus, which no other opening does.
    void openFromKeyboard(quint32 pressTime, std::optional<NotchTab> tab = std::nullopt);
    // The press that opened the panel when the keyboard did, while it stays open; else none.
    std::optional<quint32> keyboardOpening() const { return m_keyboardOpening; }
    Q_INVOKABLE void close();
    // The pointer came in; `openOnHover` is false while a button is held, so a drag passing
    // over never opens the panel, yet the pointer still counts as inside.
    void mouseEntered(bool openOnHover);
    void mouseExited();
    // Closes after `seconds` unless the pointer is inside, a menu is open or the panel is
    // snapping; while a button is held it looks again every 0.4 s. It does not look at the pin.
    Q_INVOKABLE void scheduleIdleClose(double seconds);
    void enterSnapMode();
    void exitSnapMode();

    // QML side of open(): a negative tab keeps the current one.
    Q_INVOKABLE void openTab(int tab);
    // The open panel replaced a module view and the old one is gone: what it held can be given
    // back while the panel stays open.
    Q_INVOKABLE void moduleViewLeft() { Q_EMIT moduleViewGone(); }
    // The open panel's view shows `tab`'s module in `slot` from now on: the shown tab, its memory
    // and extra height become that tab's, and while `slot` lives the next tab asked for waits for
    // the next call. When `slot` goes with no successor, the tab asked for is shown.
    Q_INVOKABLE void moduleShown(int tab, QObject *slot);

Q_SIGNALS:
    void moduleViewGone();
    void closedWingChanged();
    void stateChanged();
    void tabChanged();
    void shownTabChanged();
    void moduleMemoryChanged();
    void extraHeightsChanged();
    void isMouseInsideChanged();
    void snapModeChanged();
    void snapHoveredZoneChanged();
    void pinnedOpenChanged();
    void menuOpenChanged();
    void dragHeldChanged();
    void currentOpenSizeChanged();

private:
    double m_closedWing = 0;
    int stateValue() const { return int(m_state); }
    int tabValue() const { return int(m_tab); }
    void setTabValue(int tab);
    int shownTabValue() const { return int(m_shownTab); }
    // A copy: it is often the asked memory, which it clears.
    void show(NotchTab tab, QVariant memory);
    int snapHoveredZoneValue() const { return m_snapHoveredZone ? int(*m_snapHoveredZone) : -1; }
    void setSnapHoveredZoneValue(int zone);

    void setState(PanelState state);
    void openBy(std::optional<NotchTab> tab, std::optional<quint32> keyboardPress);
    void setMouseInside(bool inside);
    void setSnapMode(bool on);
    void notifyStateChange();
    void refreshOpenSize();

    Scheduler &m_scheduler;
    const MouseButtons &m_buttons;
    const NotchLayout m_layout;

    PanelState m_state = PanelState::closed;
    std::optional<quint32> m_keyboardOpening;
    NotchTab m_tab = NotchTab::Dashboard;
    NotchTab m_shownTab = NotchTab::Dashboard;
    // The memory handed with the tab asked for, until its module is shown.
    QVariant m_askedMemory;
    QObject *m_shownIn = nullptr;
    QMetaObject::Connection m_shownInEnd;
    QVariant m_moduleMemory;
    double m_moduleExtraHeight = 0;
    double m_bannerHeight = 0;
    bool m_isMouseInside = false;
    bool m_snapMode = false;
    std::optional<SnapZone> m_snapHoveredZone;
    bool m_pinnedOpen = false;
    bool m_menuOpen = false;
    bool m_dragHeld = false;
    int m_menuHolds = 0;
    QSizeF m_openSize;

    std::function<void()> m_onStateChange;
    TaskHandle m_hoverOpenWork;
    TaskHandle m_closeWork;
};
