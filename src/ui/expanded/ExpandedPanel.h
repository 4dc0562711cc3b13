#pragma once

#include "CaptureService.h"
#include "MeetingManager.h"
#include "NotchTab.h"
#include "NotchViewModel.h"
#include "PowerMonitor.h"
#include "SettingsStore.h"
#include "TakesFeatures.h"
#include "UpdateChecker.h"
#include "panel/CaptureMenu.h"
#include "panel/PanelHeader.h"

#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QUrl>
#include <QVariantMap>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

class HubNavStore;
class QQuickItem;

// The open panel's own state and actions, one per ExpandedView: the capture menu flag, the
// dashboard profile, which header controls show, and every navigation the header, rail and tab
// bar make. It records each tab asked for in the hub memory and closes the capture menu on it,
// whoever asked. The header and the tab bar show the tab shown (`vm.shownTab`), so during a
// switch the old tab stays whole until the new module enters; only the marks on the rail and
// the tab bar follow the tab asked for at once. The view hands it the panel's `vm`; the features
// come from the engine (TakesFeatures), and any of them may be missing.
class ExpandedPanel : public QObject, public TakesFeatures<ExpandedPanel> {
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(NotchViewModel *vm READ vm WRITE setVm NOTIFY modelsChanged)
    Q_PROPERTY(SettingsStore *settings READ settings NOTIFY modelsChanged)
    Q_PROPERTY(PowerMonitor *power READ power NOTIFY modelsChanged)
    Q_PROPERTY(CaptureService *capture READ capture NOTIFY modelsChanged)
    Q_PROPERTY(UpdateChecker *updater READ updater NOTIFY modelsChanged)
    Q_PROPERTY(MeetingManager *meetings READ meetings NOTIFY modelsChanged)

    Q_PROPERTY(bool captureMenuOpen READ captureMenuOpen NOTIFY captureMenuOpenChanged)
    // Whether the last open/close of the capture menu fades (button and scrim) or is instant
    // (a row or a tab change).
    Q_PROPERTY(bool captureMenuAnimated READ captureMenuAnimated NOTIFY captureMenuOpenChanged)
    Q_PROPERTY(bool isRecording READ isRecording NOTIFY recordingChanged)
    Q_PROPERTY(QVariantList captureRows READ captureRows NOTIFY recordingChanged)
    Q_PROPERTY(QString captureHelp READ captureHelp NOTIFY recordingChanged)

    Q_PROPERTY(QString dashboardProfile READ dashboardProfile NOTIFY dashboardProfileChanged)

    // The tab shown, and its hub.
    Q_PROPERTY(int tab READ tab NOTIFY headerChanged)
    Q_PROPERTY(int hub READ hub NOTIFY headerChanged)
    // The tab asked for, whose module the router builds.
    Q_PROPERTY(int askedTab READ askedTab NOTIFY askedTabChanged)
    // What the tab bar marks: the tab asked for where the bar shown holds it, else the tab shown.
    Q_PROPERTY(int markedTab READ markedTab NOTIFY marksChanged)
    // What the rail marks: the hub of the tab asked for.
    Q_PROPERTY(int markedHub READ markedHub NOTIFY askedTabChanged)
    Q_PROPERTY(QList<int> hubTabs READ hubTabs NOTIFY headerChanged)
    Q_PROPERTY(bool showsTabBar READ showsTabBar NOTIFY headerChanged)
    Q_PROPERTY(bool showsProfilePill READ showsProfilePill NOTIFY headerChanged)
    Q_PROPERTY(bool showsBattery READ showsBattery NOTIFY headerChanged)
    Q_PROPERTY(bool showsPlug READ showsPlug NOTIFY headerChanged)
    Q_PROPERTY(QString batteryText READ batteryText NOTIFY headerChanged)
    Q_PROPERTY(bool showsUpdate READ showsUpdate NOTIFY headerChanged)
    Q_PROPERTY(bool settingsOn READ settingsOn NOTIFY headerChanged)
    // On only while the keep-awake lock is held.
    Q_PROPERTY(bool keepAwake READ keepAwake NOTIFY keepAwakeChanged)
    // The button's help: why keep awake is off while wanted, else what it does.
    Q_PROPERTY(QString keepAwakeHelp READ keepAwakeHelp NOTIFY keepAwakeChanged)
    Q_PROPERTY(double headerHeight READ headerHeight NOTIFY modelsChanged)
    Q_PROPERTY(double headerGap READ headerGap NOTIFY modelsChanged)
    Q_PROPERTY(QList<int> railTop READ railTop CONSTANT)
    // The views the panel shows besides the modules: the snap zones and the meeting banner.
    Q_PROPERTY(QUrl snapZonesUrl READ snapZonesUrl CONSTANT)
    Q_PROPERTY(QUrl meetingBannerUrl READ meetingBannerUrl CONSTANT)

public:
    explicit ExpandedPanel(QObject *parent = nullptr);
    ~ExpandedPanel() override;

    NotchViewModel *vm() const { return m_vm; }
    void setVm(NotchViewModel *vm);
    void takeFeatures(FeatureRegistry &features);
    SettingsStore *settings() const { return m_settings; }
    void setSettings(SettingsStore *settings);
    PowerMonitor *power() const { return m_power; }
    void setPower(PowerMonitor *power);
    CaptureService *capture() const { return m_capture; }
    void setCapture(CaptureService *capture);
    UpdateChecker *updater() const { return m_updater; }
    void setUpdater(UpdateChecker *updater);
    MeetingManager *meetings() const { return m_meetings; }
    void setMeetings(MeetingManager *meetings);
    // The profile pill reads and writes the settings' user defaults.
    void setHubNavStore(HubNavStore *store);

    bool captureMenuOpen() const { return m_captureMenuOpen; }
    bool captureMenuAnimated() const { return m_captureMenuAnimated; }
    bool isRecording() const;
    QVariantList captureRows() const;
    QString captureHelp() const;

    QString dashboardProfile() const;

    int tab() const { return int(currentTab()); }
    int hub() const;
    int askedTab() const { return int(m_vm ? m_vm->tab() : currentTab()); }
    int markedTab() const;
    int markedHub() const;
    QList<int> hubTabs() const;
    bool showsTabBar() const;
    bool showsProfilePill() const { return m_controls.profilePill; }
    bool showsBattery() const { return m_controls.battery; }
    bool showsPlug() const { return m_controls.plug; }
    QString batteryText() const { return m_controls.batteryText; }
    bool showsUpdate() const { return m_controls.update; }
    bool settingsOn() const { return m_controls.settingsOn; }
    bool keepAwake() const;
    QString keepAwakeHelp() const;
    double headerHeight() const;
    double headerGap() const;
    QList<int> railTop() const;
    static QUrl snapZonesUrl();
    static QUrl meetingBannerUrl();

    // Profile pill: the next profile, written to the user defaults at once.
    Q_INVOKABLE void cycleProfile();
    // Hub rail button.
    Q_INVOKABLE void selectHub(int hub);
    // Tab bar button.
    Q_INVOKABLE void selectTab(int tab);
    // Update notice and Settings button.
    Q_INVOKABLE void showSettings();
    Q_INVOKABLE void toggleKeepAwake();
    // Capture button (fades).
    Q_INVOKABLE void toggleCaptureMenu();
    // A click on the scrim (fades).
    Q_INVOKABLE void dismissCaptureMenu();
    // A row of the card; `command` is a CaptureMenu::Command.
    Q_INVOKABLE void runCaptureCommand(int command);
    // The meeting banner's join action: join, and close the panel once the link opened.
    Q_INVOKABLE void joinMeeting();

    // The module view of a tab: its type name, its QML file when the module is built (an empty
    // URL until then), and the initial properties the router hands it from the stores and models
    // it knows ("vm", "meetings", "tracker", "store", "integrations"; the view adds the rest).
    Q_INVOKABLE QString moduleView(int tab) const;
    Q_INVOKABLE QUrl moduleUrl(int tab) const;
    Q_INVOKABLE QStringList moduleArguments(int tab) const;
    Q_INVOKABLE QString moduleAccent(int tab) const;

    // Whether the tab bar shows over the module of `tab` (its hub has several tabs).
    Q_INVOKABLE bool showsTabBarFor(int tab) const;
    // Tab bar caption of a tab.
    Q_INVOKABLE QString caption(int tab) const;
    // Where the rail tooltip of `button` goes, in `in`'s coordinates: at its left, slid up or
    // down beside it off any control it would cover, never off its span (ToolTipText::beside).
    // It lays out what waits first: never call it from a binding, nor while what it lays out
    // changes; `placeRailTooltipLater` asks once what is pending has run (`railTooltipToPlace`),
    // however often it is asked meanwhile (Qt.callLater would, but Qt 6.4's qmllint rejects it).
    Q_INVOKABLE QPointF railTooltipAt(QQuickItem *button, double width, double height, QQuickItem *in) const;
    Q_INVOKABLE void placeRailTooltipLater();

Q_SIGNALS:
    void modelsChanged();
    void captureMenuOpenChanged();
    void recordingChanged();
    void dashboardProfileChanged();
    void headerChanged();
    void askedTabChanged();
    void marksChanged();
    void keepAwakeChanged();
    void railTooltipToPlace();

private:
    NotchTab currentTab() const;
    void tabChanged();
    void refreshHeader();
    void setCaptureMenuOpen(bool open, bool animated);

    QPointer<NotchViewModel> m_vm;
    QPointer<SettingsStore> m_settings;
    QPointer<PowerMonitor> m_power;
    QPointer<CaptureService> m_capture;
    QPointer<UpdateChecker> m_updater;
    QPointer<MeetingManager> m_meetings;
    HubNavStore *m_hubNav = nullptr;
    QMetaObject::Connection m_defaultsConnection;

    NotchTab m_lastTab = NotchTab::Dashboard;
    bool m_captureMenuOpen = false;
    bool m_captureMenuAnimated = false;
    bool m_railTooltipAsked = false;
    PanelHeader::Controls m_controls;
};
