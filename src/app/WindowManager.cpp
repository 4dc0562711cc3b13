/*
 * Builds one NotchController per target screen and passes application-wide calls on to them.
 * Construction makes no panels; they appear with rebuild(), or with applyAllDisplays() when the
 * target screens differ from those last built for. The platform's parts are used through plain
 * pointers, owned by m_desktop when createForDesktop() made the manager and by the caller
 * otherwise. Controller, view model and snap panel pointers handed out here last only until the
 * next rebuild.
 */
#include "WindowManager.h"

#include "AgentMonitor.h"
#include "DesktopWatcher.h"
#include "FeatureRegistry.h"
#include "FeatureSet.h"
#include "GlobalPointer.h"
#include "NotchController.h"
#include "PanelWindowSystem.h"
#include "QmlRegistration.h"
#include "WindowList.h"
#include "NotchRules.h"
#include "ScreenSource.h"
#include "SettingsStore.h"

#include <QQmlEngine>

// Members are destroyed in reverse order, so the engine goes before the panel system, window list
// and desktop watcher declared above it.
struct WindowManager::DesktopParts {
    std::unique_ptr<DesktopWatcher> desktop = DesktopWatcher::create();
    std::unique_ptr<WindowList> windows = WindowList::create();
    std::unique_ptr<PanelWindowSystem> panels = PanelWindowSystem::create();
    QQmlEngine engine;
    QtScreenSource screens;
};

std::unique_ptr<WindowManager> WindowManager::createForDesktop(const FeatureSet &features, GlobalPointer &pointer,
                                                               Scheduler &scheduler)
{
    auto parts = std::make_unique<DesktopParts>();
    registerHalynQmlTypes();
    addHalynImportPaths(parts->engine);
    features.installInto(&parts->engine);
    // These pointers, and the reference to the screens, aim into the heap object that parts owns,
    // so they stay valid when ownership moves to the manager below. The features must include a
    // SettingsStore, which is dereferenced unchecked.
    const NotchPlatform platform{&pointer,   parts->desktop.get(), parts->windows.get(), parts->panels.get(),
                                 &scheduler, &parts->engine};
    auto manager = std::make_unique<WindowManager>(*features.get<SettingsStore>(), platform, parts->screens);
    manager->m_desktop = std::move(parts);
    return manager;
}

WindowManager::WindowManager(SettingsStore &settings, const NotchPlatform &platform, ScreenSource &screens,
                             QObject *parent)
    : QObject(parent), m_settings(settings), m_platform(platform), m_screens(screens)
{}

WindowManager::~WindowManager()
{
    for (const auto &controller : m_controllers)
        controller->tearDown();
    // Panels go before the engine and window system they use.
    m_controllers.clear();
}

std::vector<qsizetype> WindowManager::targetScreens() const
{
    const QList<qsizetype> indexes =
        NotchRules::targetScreens(m_screens.screens(), m_settings.showOnAllDisplays(), m_screens.mainScreen());
    return {indexes.begin(), indexes.end()};
}

QList<ScreenDescription> WindowManager::targetDescriptions() const
{
    const QList<ScreenDescription> screens = m_screens.screens();
    QList<ScreenDescription> targets;
    // The indexes are positions in screens(), which is read once here and again inside
    // targetScreens(); both reads must give the same list for at() to stay in range.
    for (qsizetype index : targetScreens())
        targets.append(screens.at(index));
    return targets;
}

void WindowManager::applyAllDisplays()
{
    // An empty m_appliedAllDisplays means nothing was built yet, so a rebuild follows. Otherwise,
    // if the targets are equal and in the same order, as when a single screen is the target either
    // way, only the setting is recorded and the panels keep their state.
    if (m_appliedAllDisplays && targetDescriptions() == m_targets) {
        m_appliedAllDisplays = m_settings.showOnAllDisplays();
        return;
    }
    rebuild();
}

void WindowManager::rebuild()
{
    // The old controllers are torn down before new ones are made, though their objects live on
    // until the assignment below.
    for (const auto &controller : m_controllers)
        controller->tearDown();
    m_appliedAllDisplays = m_settings.showOnAllDisplays();

    m_targets = targetDescriptions();
    std::vector<std::unique_ptr<NotchController>> made;
    for (const ScreenDescription &screen : std::as_const(m_targets))
        made.push_back(std::make_unique<NotchController>(screen, m_platform));
    // With several panels the one made last opens for coding agents.
    if (!made.empty()) {
        // The controller is the receiver, so Qt drops this connection when a later rebuild
        // destroys it and requests never reach an old panel.
        if (AgentMonitor *agents = FeatureRegistry::of(m_platform.engine).get<AgentMonitor>())
            connect(agents, &AgentMonitor::openRequested, made.back().get(), &NotchController::openForAgents);
    }
    // The old controllers go only now, after the new ones exist.
    m_controllers = std::move(made);
    Q_EMIT rebuilt();
}

NotchController *WindowManager::first() const
{
    return m_controllers.empty() ? nullptr : m_controllers.front().get();
}

NotchViewModel *WindowManager::firstViewModel() const
{
    return m_controllers.empty() ? nullptr : &m_controllers.front()->vm();
}

void WindowManager::setMenuTracking(bool open)
{
    for (const auto &controller : m_controllers)
        controller->setMenuTracking(open);
}

// The pointers do not own the panels, and the list is empty when there are no controllers.
std::vector<SnapPanel *> WindowManager::snapPanels() const
{
    std::vector<SnapPanel *> panels;
    panels.reserve(m_controllers.size());
    for (const auto &controller : m_controllers)
        panels.push_back(controller.get());
    return panels;
}
