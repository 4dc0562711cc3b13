#pragma once

#include "DashboardLayoutStore.h"
#include "DashboardWidget.h"
#include "KeyedListModel.h"
#include "NotchTab.h"
#include "NotchViewModel.h"
#include "QuickToggles.h"
#include "RemindersStore.h"
#include "SystemMonitor.h"
#include "TakesFeatures.h"
#include "WatchToken.h"
#include "WeatherService.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <optional>

// The dashboard board, made anew on every visit by DashboardView:
// `DashboardViewModel { vm: view.vm; shown: view.visible }`, the layout store, monitor, weather,
// reminders and toggles taken from its engine.
// It holds the current profile's tile row and the add picker's options, the three modes
// (normal, edit, picking) and the tile being dragged; every edit reads the profile's list,
// applies one list operation of the store and stores the result. While shown it watches the
// system monitor and the weather (tokens, so a view that goes without being hidden lets go of
// both) and starts the reminders when their folder is already usable; it never asks for access.
// Hidden, edit mode and the picker end (a drag's dimming stays until the next drop). Dark mode
// is read when made and on every theme change, and the switch asks for the value shown.
// Main thread only.
class DashboardViewModel : public QObject, public TakesFeatures<DashboardViewModel> {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(NotchViewModel *vm READ vm WRITE setVm NOTIFY vmChanged)
    Q_PROPERTY(DashboardLayoutStore *layout READ layout NOTIFY layoutChanged)
    Q_PROPERTY(SystemMonitor *monitor READ monitor NOTIFY monitorChanged)
    Q_PROPERTY(WeatherService *weather READ weather NOTIFY weatherChanged)
    Q_PROPERTY(RemindersStore *reminders READ reminders NOTIFY remindersChanged)
    Q_PROPERTY(QuickToggles *toggles READ toggles NOTIFY togglesChanged)
    Q_PROPERTY(bool shown READ isShown WRITE setShown NOTIFY shownChanged)
    Q_PROPERTY(Mode mode READ mode NOTIFY modeChanged)
    Q_PROPERTY(bool editing READ editing NOTIFY modeChanged)
    Q_PROPERTY(bool picking READ picking NOTIFY modeChanged)
    // The raw id of the tile being dragged, empty when none.
    Q_PROPERTY(QString dragging READ draggingId NOTIFY draggingChanged)
    // The row, in board order: { kind (raw id), glyph, canMoveLeft, canMoveRight, dimmed, opens }.
    Q_PROPERTY(KeyedListModel *tiles READ tilesModel CONSTANT)
    // The picker's choices, in catalogue order: { kind, title, glyph }; none while the row is full.
    Q_PROPERTY(KeyedListModel *options READ optionsModel CONSTANT)
    Q_PROPERTY(bool canAddMore READ canAddMore NOTIFY listChanged)
    Q_PROPERTY(bool showsAddTile READ showsAddTile NOTIFY showsAddTileChanged)
    // The picker's one line instead of its choices, empty while there are choices.
    Q_PROPERTY(QString pickerMessage READ pickerMessage NOTIFY listChanged)
    Q_PROPERTY(bool darkMode READ darkMode NOTIFY darkModeChanged)

public:
    enum Mode { Normal, Edit, Picking };
    Q_ENUM(Mode)

    struct Tile {
        DashboardWidget kind;
        qsizetype index = 0;
        qsizetype count = 0;
        bool dimmed = false;
    };

    explicit DashboardViewModel(QObject *parent = nullptr);
    ~DashboardViewModel() override;

    NotchViewModel *vm() const { return m_vm; }
    void setVm(NotchViewModel *vm);
    DashboardLayoutStore *layout() const { return m_layout; }
    void takeFeatures(FeatureRegistry &features);
    void setLayout(DashboardLayoutStore *layout);
    SystemMonitor *monitor() const { return m_monitor; }
    void setMonitor(SystemMonitor *monitor);
    WeatherService *weather() const { return m_weather; }
    void setWeather(WeatherService *weather);
    RemindersStore *reminders() const { return m_reminders; }
    void setReminders(RemindersStore *reminders);
    QuickToggles *toggles() const { return m_toggles; }
    void setToggles(QuickToggles *toggles);
    bool isShown() const { return m_shown; }
    // Shown: the monitor and then the weather are watched, the reminders started when usable.
    // Hidden: both are let go, and edit mode and the picker end.
    void setShown(bool shown);
    bool isWatching() const { return m_monitorWatch.isWatching() || m_weatherWatch.isWatching(); }

    Mode mode() const;
    bool editing() const { return m_editing; }
    bool picking() const { return m_picking; }
    std::optional<DashboardWidget> dragging() const { return m_dragging; }
    QString draggingId() const;
    KeyedListModel *tilesModel() const { return m_tiles; }
    KeyedListModel *optionsModel() const { return m_options; }
    const QList<Tile> &tiles() const { return m_tiles->items(); }
    // The current profile's list, read afresh.
    DashboardLayoutStore::TileList list() const;
    bool canAddMore() const;
    bool showsAddTile() const { return m_editing && canAddMore(); }
    QString pickerMessage() const;
    bool darkMode() const { return m_darkMode; }

    // The module a click on the tile opens (none for the switches tile).
    static std::optional<NotchTab> openTab(DashboardWidget kind);
    // The kind's glyph, drawn in the picker and in the tile's head.
    static const QStringList &glyph(DashboardWidget kind);

    // "Customize" / "Done": leaving edit mode also closes the picker and ends a drag.
    Q_INVOKABLE void toggleEditing();
    // The add tile (edit mode only) and the picker's back button.
    Q_INVOKABLE void openPicker();
    Q_INVOKABLE void closePicker();
    // The picker's option: appended when there is room; the picker closes, edit mode stays.
    Q_INVOKABLE void add(const QString &kind);
    Q_INVOKABLE void remove(const QString &kind);
    Q_INVOKABLE void moveLeft(const QString &kind);
    Q_INVOKABLE void moveRight(const QString &kind);
    // The confirmed "Reset": the profile's default list, or none for a profile without one.
    Q_INVOKABLE void reset();
    // Reordering in edit mode: the dragged tile takes the place of each tile it enters; the
    // drop only ends the drag (and its dimming).
    Q_INVOKABLE void beginDrag(const QString &kind);
    Q_INVOKABLE void dragEntered(const QString &target);
    Q_INVOKABLE void endDrag();
    // A click on a tile: outside edit mode, the tile's module becomes the panel's tab.
    Q_INVOKABLE void activate(const QString &kind);
    // The Dark Mode switch: shows `on` at once, asks the desktop for it, and shows what the
    // desktop holds once it answered.
    Q_INVOKABLE void setDarkMode(bool on);

    void componentComplete() override;

Q_SIGNALS:
    void vmChanged();
    void layoutChanged();
    void monitorChanged();
    void weatherChanged();
    void remindersChanged();
    void togglesChanged();
    void shownChanged();
    void modeChanged();
    void draggingChanged();
    void listChanged();
    void showsAddTileChanged();
    void darkModeChanged();

private:
    void update();
    void startWatching();
    void stopWatching();
    void store(const DashboardLayoutStore::TileList &list);
    void refreshList();
    void setModes(bool editing, bool picking);
    void setDragging(std::optional<DashboardWidget> kind);
    void readDarkMode();
    void assignDark(bool dark);

    QPointer<NotchViewModel> m_vm;
    QPointer<DashboardLayoutStore> m_layout;
    QPointer<SystemMonitor> m_monitor;
    QPointer<WeatherService> m_weather;
    QPointer<RemindersStore> m_reminders;
    QPointer<QuickToggles> m_toggles;
    bool m_complete = false;
    bool m_shown = false;
    bool m_watching = false;
    bool m_editing = false;
    bool m_picking = false;
    bool m_darkMode = false;
    bool m_showsAddTile = false;
    std::optional<DashboardWidget> m_dragging;
    KeyedList<Tile> *m_tiles;
    KeyedList<DashboardWidget> *m_options;
    QMetaObject::Connection m_layoutConnections[2];
    QMetaObject::Connection m_theme;
    QMetaObject::Connection m_themeApplied;
    WatchSlot m_monitorWatch;
    WatchSlot m_weatherWatch;
};
