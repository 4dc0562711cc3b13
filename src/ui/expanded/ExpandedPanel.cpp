/*
 * Joins the expanded panel's views to the models behind it. Model changes come in through the
 * connections the setters make and go out as this object's signals, while the user's actions go
 * down as calls on the models. Any model may be absent: the getters then fall back to defaults and
 * the actions do nothing. The asked tab and the shown tab can differ for a while: the header and
 * the hub's tab list follow the shown one, the marks mostly the asked one. Tab numbers from
 * outside are range-checked before they become a NotchTab.
 */
#include "ExpandedPanel.h"

#include "CaptureService.h"
#include "FeatureRegistry.h"
#include "MeetingManager.h"
#include "NotchViewModel.h"
#include "PowerMonitor.h"
#include "SettingsStore.h"
#include "UpdateChecker.h"
#include "UserDefaults.h"
#include "Views.h"
#include "design/ToolTipText.h"
#include "panel/DashboardProfile.h"
#include "panel/HubNavigation.h"
#include "panel/ModuleRoutes.h"

#include <QQmlEngine>

namespace {
bool validTab(int tab)
{
    // Assumes the tab values run from 0 without gaps, so that the count of cases bounds them: with
    // n cases, 0 to n - 1 pass, while -1 and n do not.
    return tab >= 0 && tab < Tabs::allCases().size();
}
}

ExpandedPanel::ExpandedPanel(QObject *parent) : QObject(parent)
{
    // No model is set yet, so this fills the controls from the Dashboard tab and default inputs.
    // The header has a usable value before setVm is called.
    refreshHeader();
}

ExpandedPanel::~ExpandedPanel() = default;

void ExpandedPanel::setVm(NotchViewModel *vm)
{
    if (m_vm == vm)
        return;
    // Drops every connection from the old view model to this object, the lambda below included,
    // since `this` is its context. Left in place, the old model would go on driving this panel.
    if (m_vm)
        disconnect(m_vm, nullptr, this, nullptr);
    m_vm = vm;
    if (m_vm) {
        // Recording starts from the tab the panel is handed with, not from its first appearance.
        m_lastTab = m_vm->tab();
        connect(m_vm, &NotchViewModel::tabChanged, this, &ExpandedPanel::tabChanged);
        // The header is built from the shown tab, so it waits for this signal and not for
        // tabChanged. The marks depend on both tabs and are announced from both.
        connect(m_vm, &NotchViewModel::shownTabChanged, this, [this] {
            refreshHeader();
            Q_EMIT marksChanged();
        });
    }
    // Runs for a null view model too: what is read from it has changed either way, and views must
    // read the fallbacks.
    refreshHeader();
    Q_EMIT askedTabChanged();
    Q_EMIT marksChanged();
    Q_EMIT modelsChanged();
}

void ExpandedPanel::setSettings(SettingsStore *settings)
{
    if (m_settings == settings)
        return;
    if (m_settings)
        disconnect(m_settings, nullptr, this, nullptr);
    // The defaults are a sender of their own, so the disconnect from the settings above does not
    // reach this connection. Its handle is kept to cut it here.
    disconnect(m_defaultsConnection);
    m_settings = settings;
    if (m_settings) {
        connect(m_settings, &SettingsStore::changed, this, &ExpandedPanel::keepAwakeChanged);
        m_defaultsConnection =
            connect(&m_settings->defaults(), &UserDefaults::changed, this, [this](const QString &key) {
                // The signal comes for whichever key was written; only the profile's key concerns
                // this property.
                if (key == QLatin1String(DashboardProfile::key))
                    Q_EMIT dashboardProfileChanged();
            });
    }
    Q_EMIT modelsChanged();
    Q_EMIT keepAwakeChanged();
    Q_EMIT dashboardProfileChanged();
}

void ExpandedPanel::setPower(PowerMonitor *power)
{
    if (m_power == power)
        return;
    if (m_power)
        disconnect(m_power, nullptr, this, nullptr);
    m_power = power;
    if (m_power) {
        // One signal feeds two things: the battery and mains state in the header, and the
        // keep-awake button.
        connect(m_power, &PowerMonitor::changed, this, &ExpandedPanel::refreshHeader);
        connect(m_power, &PowerMonitor::changed, this, &ExpandedPanel::keepAwakeChanged);
    }
    refreshHeader();
    Q_EMIT keepAwakeChanged();
    Q_EMIT modelsChanged();
}

void ExpandedPanel::setCapture(CaptureService *capture)
{
    if (m_capture == capture)
        return;
    if (m_capture)
        disconnect(m_capture, nullptr, this, nullptr);
    m_capture = capture;
    if (m_capture)
        connect(m_capture, &CaptureService::isRecordingChanged, this, &ExpandedPanel::recordingChanged);
    Q_EMIT modelsChanged();
    Q_EMIT recordingChanged();
}

void ExpandedPanel::setUpdater(UpdateChecker *updater)
{
    if (m_updater == updater)
        return;
    if (m_updater)
        disconnect(m_updater, nullptr, this, nullptr);
    m_updater = updater;
    if (m_updater)
        connect(m_updater, &UpdateChecker::statusChanged, this, &ExpandedPanel::refreshHeader);
    refreshHeader();
    Q_EMIT modelsChanged();
}

void ExpandedPanel::setMeetings(MeetingManager *meetings)
{
    if (m_meetings == meetings)
        return;
    // Nothing is connected to the meetings, so there is nothing to cut from the old one.
    m_meetings = meetings;
    Q_EMIT modelsChanged();
}

void ExpandedPanel::setHubNavStore(HubNavStore *store)
{
    // No signal is needed: the store is only consulted at the next tab change or hub selection.
    // Tabs changed before it is set are not remembered.
    m_hubNav = store;
}

void ExpandedPanel::takeFeatures(FeatureRegistry &features)
{
    setSettings(features.get<SettingsStore>());
    setPower(features.get<PowerMonitor>());
    setCapture(features.get<CaptureService>());
    setUpdater(features.get<UpdateChecker>());
    setMeetings(features.get<MeetingManager>());
    // The program's one memory of tabs, so every screen's panel agrees. Without one installed
    // (the registry has logged it) a hub opens on its first module and nothing is remembered.
    setHubNavStore(features.get<HubNavStore>());
}

NotchTab ExpandedPanel::currentTab() const
{
    return m_vm ? m_vm->shownTab() : NotchTab::Dashboard;
}

void ExpandedPanel::tabChanged()
{
    // Reached only through the view model's signal, so m_vm is set here; a direct call would need
    // that check.
    const NotchTab tab = m_vm->tab();
    if (tab == m_lastTab)
        return;
    // Set before the signals go out, so a handler that switches the tab again is compared with
    // this tab and not with the one before it.
    m_lastTab = tab;
    if (m_hubNav)
        m_hubNav->remember(tab);
    setCaptureMenuOpen(false, false);
    Q_EMIT askedTabChanged();
    Q_EMIT marksChanged();
}

void ExpandedPanel::refreshHeader()
{
    // Built from scratch each time, so nothing stale survives a model being taken away. Without a
    // power monitor the battery fields keep the defaults of Inputs. The signal goes out even if
    // the controls come out the same.
    PanelHeader::Inputs in;
    in.tab = currentTab();
    if (m_power) {
        in.batteryPercent = m_power->batteryPercent();
        in.isCharging = m_power->isCharging();
        in.onACPower = m_power->onACPower();
    }
    in.offersUpdate = m_updater && m_updater->offersUpdate();
    m_controls = PanelHeader::controls(in);
    Q_EMIT headerChanged();
}

bool ExpandedPanel::isRecording() const
{
    return m_capture && m_capture->isRecording();
}

QVariantList ExpandedPanel::captureRows() const
{
    QVariantList rows;
    for (const CaptureMenu::Row &row : CaptureMenu::rows(isRecording())) {
        // The command travels as a plain int and comes back through runCaptureCommand when the row
        // is chosen.
        rows.append(QVariantMap{
            {QStringLiteral("command"), int(row.command)},
            {QStringLiteral("title"), row.title},
            {QStringLiteral("glyph"), row.glyph},
            {QStringLiteral("recordingTint"), row.recordingTint},
            {QStringLiteral("dividerBefore"), row.dividerBefore},
        });
    }
    return rows;
}

QString ExpandedPanel::captureHelp() const
{
    return CaptureMenu::buttonHelp(isRecording());
}

QString ExpandedPanel::dashboardProfile() const
{
    // A missing key and missing settings both end in the default. A stored string is returned as
    // it is, without a check that it names a known profile.
    const auto stored =
        m_settings ? m_settings->defaults().stringValue(QLatin1String(DashboardProfile::key)) : std::nullopt;
    return stored.value_or(QLatin1String(DashboardProfile::defaultValue));
}

int ExpandedPanel::hub() const
{
    return int(Tabs::containing(currentTab()));
}

QList<int> ExpandedPanel::hubTabs() const
{
    QList<int> tabs;
    for (NotchTab tab : Tabs::modules(Tabs::containing(currentTab())))
        tabs.append(int(tab));
    return tabs;
}

int ExpandedPanel::markedTab() const
{
    // The tab bar lists the shown tab's hub. An asked tab in that hub is marked at once, before it
    // shows; one in another hub is not in the bar, and marking it would leave no tab lit, so tab()
    // stays marked until the switch.
    const NotchTab asked = NotchTab(askedTab());
    return Tabs::containing(asked) == Tabs::containing(currentTab()) ? int(asked) : tab();
}

int ExpandedPanel::markedHub() const
{
    // Unlike markedTab this needs no fallback: it names a hub, and the asked tab's hub is marked
    // even while another is still shown.
    return int(Tabs::containing(NotchTab(askedTab())));
}

bool ExpandedPanel::showsTabBar() const
{
    return HubNavigation::showsTabBar(Tabs::containing(currentTab()));
}

bool ExpandedPanel::keepAwake() const
{
    return m_power && m_power->keepAwakeHeld();
}

QString ExpandedPanel::keepAwakeHelp() const
{
    const QString note = m_power ? m_power->keepAwakeNote() : QString();
    return note.isEmpty() ? tr("Keep computer awake") : note;
}

double ExpandedPanel::headerHeight() const
{
    return PanelHeader::height(m_vm ? m_vm->notchHeight() : 0);
}

double ExpandedPanel::headerGap() const
{
    return m_vm ? PanelHeader::middleGap(m_vm->hasPhysicalNotch(), m_vm->notchWidth())
                : PanelHeader::middleGap(false, 0);
}

QList<int> ExpandedPanel::railTop() const
{
    QList<int> hubs;
    for (ModuleHub hub : HubNavigation::railTop())
        hubs.append(int(hub));
    return hubs;
}

void ExpandedPanel::cycleProfile()
{
    // Only writes the setting. No signal is sent here: the views hear of it through the defaults'
    // connection made in setSettings. With nothing stored yet, the step starts from the default
    // profile.
    if (m_settings)
        m_settings->defaults().setString(QLatin1String(DashboardProfile::key),
                                         DashboardProfile::next(dashboardProfile()));
}

void ExpandedPanel::selectHub(int hub)
{
    if (!m_vm || hub < 0 || hub >= Tabs::allHubs().size())
        return;
    // The choice starts from the asked tab, not the shown one, so a second click during a switch
    // builds on the first.
    HubNavStore *nav = m_hubNav;
    m_vm->setTab(nav ? HubNavigation::select(ModuleHub(hub), m_vm->tab(), *nav)
                     : HubNavigation::select(ModuleHub(hub), m_vm->tab()));
}

void ExpandedPanel::selectTab(int tab)
{
    if (m_vm && validTab(tab))
        m_vm->setTab(NotchTab(tab));
}

void ExpandedPanel::showSettings()
{
    if (m_vm)
        m_vm->setTab(NotchTab::Settings);
}

void ExpandedPanel::toggleKeepAwake()
{
    // The button shows what is held; the click goes the one way every keep-awake switch goes.
    // Without the power model nothing would apply the setting: nothing is written.
    if (m_power)
        m_power->switchKeepAwake();
}

void ExpandedPanel::toggleCaptureMenu()
{
    setCaptureMenuOpen(!m_captureMenuOpen, true);
}

void ExpandedPanel::dismissCaptureMenu()
{
    setCaptureMenuOpen(false, true);
}

void ExpandedPanel::runCaptureCommand(int command)
{
    // The upper bound holds only while stopRecording is the last value of Command; a command added
    // after it would be ignored here.
    if (command < 0 || command > int(CaptureMenu::Command::stopRecording))
        return;
    // Steps run in the order CaptureMenu gives them. Each checks its own model, so without a
    // capture service the menu and panel steps still take effect.
    for (CaptureMenu::Step step : CaptureMenu::steps(CaptureMenu::Command(command))) {
        switch (step) {
        case CaptureMenu::Step::closeMenu:
            setCaptureMenuOpen(false, false);
            break;
        case CaptureMenu::Step::closePanel:
            if (m_vm)
                m_vm->close();
            break;
        case CaptureMenu::Step::runScreenshot:
            if (m_capture)
                m_capture->runScreenshot(false);
            break;
        case CaptureMenu::Step::runRegionScreenshot:
            if (m_capture)
                m_capture->runScreenshot(true);
            break;
        case CaptureMenu::Step::toggleRecording:
            if (m_capture)
                m_capture->toggleRecording();
            break;
        case CaptureMenu::Step::stopRecording:
            if (m_capture)
                m_capture->stopRecording();
            break;
        }
    }
}

void ExpandedPanel::joinMeeting()
{
    if (!m_meetings)
        return;
    // Only a meeting that opened takes the user away; otherwise the banner says why.
    m_meetings->join([vm = QPointer<NotchViewModel>(m_vm)](OpenOutcome outcome) {
        // The outcome may arrive after the view model is gone. The QPointer then reads null, and
        // the callback does not hold `this`.
        if (outcome == OpenOutcome::opened && vm)
            vm->close();
    });
}

QString ExpandedPanel::moduleView(int tab) const
{
    return validTab(tab) ? ModuleRoutes::route(NotchTab(tab)).view : QString();
}

QUrl ExpandedPanel::moduleUrl(int tab) const
{
    return validTab(tab) ? ModuleRoutes::url(ModuleRoutes::route(NotchTab(tab))) : QUrl();
}

QUrl ExpandedPanel::snapZonesUrl()
{
    return Views::url(QStringLiteral("snapping"), QStringLiteral("SnapZonesView"));
}

QUrl ExpandedPanel::meetingBannerUrl()
{
    return Views::url(QStringLiteral("calendar"), QStringLiteral("MeetingBanner"));
}

QStringList ExpandedPanel::moduleArguments(int tab) const
{
    return validTab(tab) ? ModuleRoutes::route(NotchTab(tab)).arguments : QStringList();
}

QString ExpandedPanel::moduleAccent(int tab) const
{
    return validTab(tab) ? ModuleRoutes::route(NotchTab(tab)).accent : QString();
}

bool ExpandedPanel::showsTabBarFor(int tab) const
{
    return validTab(tab) && HubNavigation::showsTabBar(Tabs::containing(NotchTab(tab)));
}

QString ExpandedPanel::caption(int tab) const
{
    return validTab(tab) ? HubNavigation::caption(NotchTab(tab)) : QString();
}

QPointF ExpandedPanel::railTooltipAt(QQuickItem *button, double width, double height, QQuickItem *in) const
{
    if (!button || !in)
        return {};
    // 8 clear of the button, as the rail's own look has it; placed from a handler, not a binding,
    // so it may lay out what waits; beside its button, which it names.
    return ToolTipText::beside(button, QSizeF(width, height), {HelpTextPlacement::Side::Left}, in, 8, true, true);
}

void ExpandedPanel::placeRailTooltipLater()
{
    // Requests made before the event loop runs again share one signal: of three calls in a row,
    // the first queues the placement and the other two return here.
    if (m_railTooltipAsked)
        return;
    m_railTooltipAsked = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared before the signal, so a handler that asks again gets a new round and is not
            // swallowed.
            m_railTooltipAsked = false;
            Q_EMIT railTooltipToPlace();
        },
        Qt::QueuedConnection);
}

void ExpandedPanel::setCaptureMenuOpen(bool open, bool animated)
{
    // Closing a closed menu changes nothing, not even the animated flag, so callers may close
    // without asking first.
    if (m_captureMenuOpen == open)
        return;
    m_captureMenuOpen = open;
    // Both fields are set before the signal, so a handler reading the flag gets the one that
    // belongs to this change.
    m_captureMenuAnimated = animated;
    Q_EMIT captureMenuOpenChanged();
}
