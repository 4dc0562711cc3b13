#include "NotchController.h"

#include "DesktopWatcher.h"
#include "FeatureRegistry.h"
#include "GlobalPointer.h"
#include "LiveActivityCoordinator.h"
#include "MusicManager.h"
#include "NotchPanel.h"
#include "NotchRules.h"
#include "NotchViewModel.h"
#include "PanelWindowSystem.h"
#include "SettingsStore.h"
#include "ShelfManager.h"
#include "Views.h"
#include "WindowList.h"
#include "design/HoverBus.h"

#include <QGuiApplication>
#include <QQmlEngine>
#include <QScreen>
#include <QtMath>

QUrl NotchController::rootViewUrl()
{
    return Views::url(QStringLiteral("notch"), QStringLiteral("NotchRootView"));
}

QUrl NotchController::expandedViewUrl()
{
    return Views::url(QStringLiteral("expanded"), QStringLiteral("ExpandedView"));
}

bool NotchController::PointerButtons::anyPressed() const
{
    return m_pointer && m_pointer->buttons() != Qt::NoButton;
}

NotchController::NotchController(const ScreenDescription &screen, const NotchPlatform &platform, QObject *parent)
    : QObject(parent),
      m_settings(FeatureRegistry::of(platform.engine).get<SettingsStore>()),
      m_music(FeatureRegistry::of(platform.engine).get<MusicManager>()),
      m_activities(FeatureRegistry::of(platform.engine).get<LiveActivityCoordinator>()),
      m_shelf(FeatureRegistry::of(platform.engine).get<ShelfManager>()),
      m_platform(platform),
      m_buttons(platform.pointer)
{
    Q_ASSERT(m_settings && m_music && m_activities && m_shelf);
    m_hoverBus = std::make_unique<HoverBus>();
    const NotchGeometry g = NotchGeometry::probe(screen);
    m_vm = std::make_unique<NotchViewModel>(g, *m_platform.scheduler, m_buttons);
    QQmlEngine::setObjectOwnership(m_vm.get(), QQmlEngine::CppOwnership);
    QQmlEngine::setObjectOwnership(m_hoverBus.get(), QQmlEngine::CppOwnership);
    QQmlEngine::setObjectOwnership(this, QQmlEngine::CppOwnership);

    // The panel and its view tree; the views take the features by type.
    m_panel = std::make_unique<NotchPanel>(m_platform.engine, *m_platform.panels);
    m_panel->setInitialProperties({
        {QStringLiteral("vm"), QVariant::fromValue<QObject *>(m_vm.get())},
        {QStringLiteral("hoverBus"), QVariant::fromValue<QObject *>(m_hoverBus.get())},
        {QStringLiteral("controller"), QVariant::fromValue<QObject *>(this)},
        {QStringLiteral("host"), QVariant::fromValue<QObject *>(m_panel.get())},
        {QStringLiteral("expandedSource"), expandedViewUrl()},
    });
    // The wing is known before the view first draws, so the notch does not grow into it.
    m_vm->setClosedWing(closedWing());
    // Menus inside the window find the panel they hold open through it.
    m_vm->showIn(m_panel.get());
    m_panel->setSource(rootViewUrl());
    m_panel->setClosedHeight(int(NotchRules::closedWindowHeight(g.notchHeight)));
    m_panel->setFullHeight(m_vm->isOpen());
    m_panel->place(NotchRules::panelFrame(g.screenFrame));

    const QPointer<NotchController> self(this);
    // The pointer is inside whatever its buttons do, or a close armed before (the hot key's)
    // would fire under it; a button held (a drag passing over) only keeps hover from opening.
    m_panel->onMouseEntered = [self] {
        if (self)
            self->m_vm->mouseEntered(self->m_settings->openOnHover() && !self->m_buttons.anyPressed());
    };
    m_panel->onMouseExited = [self] {
        if (!self)
            return;
        self->m_vm->mouseExited();
        self->m_hoverBus->send(std::nullopt);
    };
    m_panel->onMouseMoved = [self](QPointF p) {
        if (self)
            self->m_hoverBus->send(p);
    };
    m_panel->onEscape = [self] {
        if (self)
            self->m_vm->close();
    };
    // A press on the open panel aims at it: from then on it takes the keys, as a clicked window
    // does, however it was opened. Asking costs round trips to the server, so a press on the
    // panel that holds them already asks nothing.
    m_panel->onPressed = [self](quint32 time) {
        if (self && self->m_vm->isOpen() && !self->m_platform.panels->holdsFocus(*self->m_panel))
            self->m_platform.panels->takeFocus(*self->m_panel, time);
    };
    m_vm->setOnStateChange([self] {
        if (self)
            self->handleStateChange();
    });

    // Subscriptions: each runs on the next turn of the event loop, after the change.
    m_subscriptions = new QObject(this);
    QObject *s = m_subscriptions;
    const auto refresh = [this] { later(&NotchController::refreshInteractiveRect); };
    connect(m_music, &MusicManager::hasActiveSessionChanged, s, refresh);
    connect(m_vm.get(), &NotchViewModel::tabChanged, s, refresh);
    connect(m_vm.get(), &NotchViewModel::currentOpenSizeChanged, s, refresh);
    connect(m_activities, &LiveActivityCoordinator::activitiesChanged, s, refresh);
    connect(m_activities, &LiveActivityCoordinator::rotationIndexChanged, s, refresh);
    // What a module view replaced in the open panel held is given back without waiting for a close.
    connect(m_vm.get(), &NotchViewModel::moduleViewGone, s, [this] {
        if (!m_vm->isOpen())
            return;
        m_switchReleaseWork =
            m_platform.scheduler->after(switchReleaseDelay, [this] { m_platform.releaseMemory(m_platform.engine); });
    });
    // The music wing depends on a setting too; without this the rectangle would lag the view.
    connect(m_settings, &SettingsStore::changed, s, refresh);
    refresh();

    // The global pointer drives hover (the panel's own window events add to it) and the
    // click-elsewhere close; without one (Wayland) the window's events alone give hover.
    if (m_platform.pointer && m_platform.pointer->isAvailable()) {
        connect(m_platform.pointer, &GlobalPointer::moved, s, [this](QPointF p) { m_panel->pointerMoved(p); });
        connect(m_platform.pointer, &GlobalPointer::pressed, s,
                [this](Qt::MouseButton button, QPointF p) { clickedAnywhere(button, p); });
    }

    refreshInteractiveRect();
    m_panel->place(NotchRules::panelFrame(g.screenFrame));
    m_panel->showPanel();

    // No screen X11 reports has a physical notch, so a full-screen window hides its panel.
    if (!g.hasPhysicalNotch) {
        if (m_platform.desktop) {
            connect(m_platform.desktop, &DesktopWatcher::workspaceChanged, s, [this] { scheduleFullscreenEval(); });
        }
        // Screen changes rebuild every panel (the delegate's one watcher), and a new controller
        // evaluates here, so screens need no watching of their own.
        evaluateFullscreen();
        scheduleFullscreenEval();
    }
}

NotchController::~NotchController()
{
    tearDown();
}

void NotchController::openForAgents()
{
    m_vm->open(NotchTab::AICoding);
    m_vm->scheduleIdleClose(30.0);
}

void NotchController::later(void (NotchController::*work)())
{
    if (m_subscriptions)
        QMetaObject::invokeMethod(
            m_subscriptions, [this, work] { (this->*work)(); }, Qt::QueuedConnection);
}

void NotchController::handleStateChange()
{
    if (m_vm->isOpen()) {
        // Before the opening's first frame is drawn, so no frame is cut at the closed height.
        m_panel->setFullHeight(true);
    }
    refreshInteractiveRect();
    if (m_vm->isOpen()) {
        // Only the keyboard's opening takes the keyboard; hover and a click leave it where it is.
        if (const std::optional<quint32> press = m_vm->keyboardOpening())
            m_platform.panels->takeFocus(*m_panel, *press);
        if (MediaBackend *backend = m_music->backend())
            backend->nudge();
        m_music->startVolumeMonitoring();
        m_releaseWork.cancel();
    } else {
        m_switchReleaseWork.cancel();
        m_hoverBus->send(std::nullopt);
        m_music->stopVolumeMonitoring();
        m_platform.panels->releaseFocus(*m_panel);
        m_releaseWork = m_platform.scheduler->after(releaseDelay, [this] {
            m_panel->releaseOpenDrawings();
            m_platform.releaseMemory(m_platform.engine);
        });
    }
}

void NotchController::refreshInteractiveRect()
{
    QSizeF shown;
    if (m_vm->isOpen()) {
        shown = m_vm->currentOpenSize();
    } else {
        const double wing = closedWing();
        m_vm->setClosedWing(wing);
        shown = NotchRules::closedSize(m_vm->geometry(), wing);
    }
    m_panel->setInteractiveRect(NotchRules::interactiveRect(m_vm->isOpen(), shown));
    m_panel->setClosed(!m_vm->isOpen());
    m_panel->updateTrackingAreas();
}

double NotchController::closedWing() const
{
    std::optional<double> activityWing;
    if (const auto current = m_activities->current())
        activityWing = current->wingWidth;
    return NotchRules::closedWing(m_settings->showMusicInNotch(), m_music->hasActiveSession(), activityWing);
}

bool NotchController::windowMissesClosedClick(QPointF position) const
{
    if (m_vm->isOpen() || m_fullscreenSuppressed || !m_panel->isVisible())
        return false;
    const QPointF local = position - QPointF(m_panel->position());
    const QPoint pixel(qFloor(local.x()), qFloor(local.y()));
    if (!m_panel->inputRegion().contains(pixel))
        return false;
    // Without a compositor the window's shape is what it draws, and X11 clips its input to
    // that shape too: the top edge where nothing is drawn (the hidden style, above the pill)
    // lets the click through, so it is taken here instead.
    return !m_platform.panels->isComposited() && !m_panel->drawnRegion().contains(pixel);
}

void NotchController::clickedAnywhere(Qt::MouseButton button, QPointF position)
{
    if (button != Qt::LeftButton && button != Qt::RightButton)
        return;
    // The top edge opens the closed notch whatever is drawn, so no style leaves the hot key
    // the only way in.
    if (button == Qt::LeftButton && windowMissesClosedClick(position)) {
        tapClosed();
        return;
    }
    if (!m_vm->isOpen() || m_vm->pinnedOpen() || m_vm->menuOpen() || m_vm->dragHeld())
        return;
    // Clicks on the panel's own frame are the panel's; the rest of the desktop closes it.
    if (QRectF(m_panel->geometry()).contains(position))
        return;
    m_vm->close();
}

void NotchController::scheduleFullscreenEval()
{
    std::erase_if(m_fullscreenEvals, [](const TaskHandle &h) { return !h.isActive(); });
    for (double delay : {0.1, 0.5})
        m_fullscreenEvals.push_back(m_platform.scheduler->after(delay, [this] { evaluateFullscreen(); }));
}

void NotchController::evaluateFullscreen()
{
    if (m_tornDown || m_vm->geometry().hasPhysicalNotch || !m_platform.windows)
        return;
    QList<NotchRules::WindowDescription> windows;
    for (const OnScreenWindow &w : m_platform.windows->onScreenWindows())
        windows.append({w.ordinary ? 0 : 1, w.bounds});
    const bool hidden = NotchRules::displayHasFullscreenWindow(m_vm->geometry().screenFrame, windows);
    if (hidden == m_fullscreenSuppressed)
        return;
    m_fullscreenSuppressed = hidden;
    if (hidden) {
        m_vm->close();
        m_panel->hidePanel();
    } else {
        m_panel->showPanel();
    }
}

void NotchController::tearDown()
{
    if (m_tornDown)
        return;
    m_tornDown = true;
    delete m_subscriptions;
    m_fullscreenEvals.clear();
    m_vm->setOnStateChange(nullptr);
    m_panel->hidePanel();
}

QScreen *NotchController::screen() const
{
    for (QScreen *each : QGuiApplication::screens()) {
        if (QRectF(each->geometry()) == m_vm->geometry().screenFrame)
            return each;
    }
    return nullptr;
}

std::optional<SnapZone> NotchController::snapZone(QPointF point) const
{
    return NotchRules::snapZoneAt(point, m_vm->layout(), m_vm->currentOpenSize());
}

void NotchController::setMenuTracking(bool open)
{
    m_vm->setMenuOpen(open);
}

void NotchController::tapClosed()
{
    // A notice's action that cannot be done opens the panel after all, so no tap is lost.
    const QPointer<NotchController> self(this);
    const auto openPanel = [self] {
        if (self && !self->m_tornDown)
            self->m_vm->open(std::nullopt);
    };
    if (!m_activities->tapCurrent(openPanel))
        openPanel();
}

bool NotchController::dragEnteredClosed(const QStringList &formats)
{
    if (!ShelfProvider::acceptsFormats(formats))
        return false;
    m_vm->open(NotchTab::Shelf);
    return true;
}

bool NotchController::dropOnClosed(const QList<QUrl> &urls, const QString &text, const QString &imageFormat,
                                   const QByteArray &imageData, const QByteArray &mozUrl)
{
    m_vm->open(NotchTab::Shelf);
    return m_shelf->takeDrop(urls, text, imageFormat, imageData, mozUrl);
}
