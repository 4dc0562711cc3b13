#include "DashboardViewModel.h"

#include "DesktopAppearance.h"
#include "Lucide.h"
#include "NotchViewModel.h"
#include "QuickToggles.h"
#include "RemindersStore.h"
#include "SystemMonitor.h"
#include "WeatherService.h"

namespace {
using TileList = DashboardLayoutStore::TileList;

std::optional<DashboardWidget> kindOf(const QString &rawValue)
{
    return DashboardWidgets::fromRawValue(rawValue);
}
}

DashboardViewModel::DashboardViewModel(QObject *parent)
    : QObject(parent),
      m_tiles(
          new KeyedList<Tile>([](const Tile &t) { return DashboardWidgets::rawValue(t.kind); },
                              {
                                  {"kind", [](const Tile &t) { return QVariant(DashboardWidgets::rawValue(t.kind)); }},
                                  {"glyph", [](const Tile &t) { return QVariant(glyph(t.kind)); }},
                                  {"canMoveLeft", [](const Tile &t) { return QVariant(t.index > 0); }},
                                  {"canMoveRight", [](const Tile &t) { return QVariant(t.index < t.count - 1); }},
                                  {"dimmed", [](const Tile &t) { return QVariant(t.dimmed); }},
                                  {"opens", [](const Tile &t) { return QVariant(openTab(t.kind).has_value()); }},
                              },
                              this)),
      m_options(new KeyedList<DashboardWidget>(
          [](DashboardWidget kind) { return DashboardWidgets::rawValue(kind); },
          {
              {"kind", [](DashboardWidget kind) { return QVariant(DashboardWidgets::rawValue(kind)); }},
              {"title", [](DashboardWidget kind) { return QVariant(DashboardWidgets::title(kind)); }},
              {"glyph", [](DashboardWidget kind) { return QVariant(glyph(kind)); }},
          },
          this))
{}

DashboardViewModel::~DashboardViewModel()
{
    stopWatching();
}

void DashboardViewModel::componentComplete()
{
    m_complete = true;
    refreshList();
    update();
}

void DashboardViewModel::setVm(NotchViewModel *vm)
{
    if (vm == m_vm)
        return;
    m_vm = vm;
    Q_EMIT vmChanged();
}

void DashboardViewModel::setLayout(DashboardLayoutStore *layout)
{
    if (layout == m_layout)
        return;
    for (auto &connection : m_layoutConnections)
        disconnect(connection);
    m_layout = layout;
    if (layout) {
        m_layoutConnections[0] =
            connect(layout, &DashboardLayoutStore::layoutsChanged, this, &DashboardViewModel::refreshList);
        m_layoutConnections[1] =
            connect(layout, &DashboardLayoutStore::profileChanged, this, &DashboardViewModel::refreshList);
    }
    Q_EMIT layoutChanged();
    refreshList();
}

void DashboardViewModel::setMonitor(SystemMonitor *monitor)
{
    if (monitor == m_monitor)
        return;
    m_monitor = monitor;
    m_monitorWatch.setTarget(monitor);
    Q_EMIT monitorChanged();
}

void DashboardViewModel::setWeather(WeatherService *weather)
{
    if (weather == m_weather)
        return;
    m_weather = weather;
    m_weatherWatch.setTarget(weather);
    Q_EMIT weatherChanged();
}

void DashboardViewModel::setReminders(RemindersStore *reminders)
{
    if (reminders == m_reminders)
        return;
    m_reminders = reminders;
    Q_EMIT remindersChanged();
}

void DashboardViewModel::setToggles(QuickToggles *toggles)
{
    if (toggles == m_toggles)
        return;
    disconnect(m_theme);
    disconnect(m_themeApplied);
    m_toggles = toggles;
    if (toggles) {
        // The desktop's notice is read on a later turn of the event loop.
        m_theme = connect(&toggles->appearance(), &DesktopAppearance::changed, this, &DashboardViewModel::readDarkMode,
                          Qt::QueuedConnection);
        // Dark reads light where nothing applies it: a service coming or going changes it.
        m_themeApplied = connect(toggles, &QuickToggles::availabilityChanged, this, &DashboardViewModel::readDarkMode);
    }
    readDarkMode();
    Q_EMIT togglesChanged();
}

void DashboardViewModel::setShown(bool shown)
{
    if (shown == m_shown)
        return;
    m_shown = shown;
    Q_EMIT shownChanged();
    update();
}

void DashboardViewModel::update()
{
    if (!m_complete)
        return;
    if (m_shown) {
        startWatching();
    } else {
        stopWatching();
        setModes(false, false);
    }
}

void DashboardViewModel::startWatching()
{
    if (m_watching)
        return;
    m_watching = true;
    m_monitorWatch.setActive(true);
    m_weatherWatch.setActive(true);
    if (m_reminders && m_reminders->access() != RemindersStore::Access::Granted && m_reminders->sourceAccessGranted())
        m_reminders->start();
}

void DashboardViewModel::stopWatching()
{
    m_watching = false;
    m_monitorWatch.setActive(false);
    m_weatherWatch.setActive(false);
}

DashboardViewModel::Mode DashboardViewModel::mode() const
{
    if (!m_editing)
        return Normal;
    return m_picking ? Picking : Edit;
}

QString DashboardViewModel::draggingId() const
{
    return m_dragging ? DashboardWidgets::rawValue(*m_dragging) : QString();
}

TileList DashboardViewModel::list() const
{
    return m_layout ? m_layout->widgets(m_layout->profile()) : TileList();
}

bool DashboardViewModel::canAddMore() const
{
    const TileList current = list();
    return current.size() < DashboardLayoutStore::maxTiles && !DashboardLayoutStore::available(current).isEmpty();
}

QString DashboardViewModel::pickerMessage() const
{
    if (list().size() >= DashboardLayoutStore::maxTiles)
        return tr("Dashboard is full. Remove a tile to add another.");
    return {};
}

std::optional<NotchTab> DashboardViewModel::openTab(DashboardWidget kind)
{
    switch (kind) {
    case DashboardWidget::NowPlaying:
        return NotchTab::NowPlaying;
    case DashboardWidget::Weather:
    case DashboardWidget::System:
        return NotchTab::Glances;
    case DashboardWidget::Clock:
    case DashboardWidget::WorldClock:
        return NotchTab::WorldClock;
    case DashboardWidget::Toggles:
        return std::nullopt;
    case DashboardWidget::Agenda:
        return NotchTab::Calendar;
    case DashboardWidget::Pomodoro:
        return NotchTab::Timer;
    case DashboardWidget::Devices:
        return NotchTab::Bluetooth;
    case DashboardWidget::Battery:
        return NotchTab::BatteryHealth;
    case DashboardWidget::ScreenTime:
        return NotchTab::ScreenTime;
    case DashboardWidget::Todos:
        return NotchTab::Todo;
    case DashboardWidget::Notes:
        return NotchTab::Notes;
    case DashboardWidget::Clipboard:
        return NotchTab::Clipboard;
    }
    return std::nullopt;
}

const QStringList &DashboardViewModel::glyph(DashboardWidget kind)
{
    switch (kind) {
    case DashboardWidget::NowPlaying:
        return Lucide::music();
    case DashboardWidget::Weather:
        return Lucide::weather();
    case DashboardWidget::Clock:
    case DashboardWidget::WorldClock:
        return Lucide::clock();
    case DashboardWidget::System:
        return Lucide::cpu();
    case DashboardWidget::Toggles:
        return Lucide::sliders();
    case DashboardWidget::Agenda:
        return Lucide::calendar();
    case DashboardWidget::Pomodoro:
        return Lucide::timer();
    case DashboardWidget::Devices:
        return Lucide::bt();
    case DashboardWidget::Battery:
        return Lucide::battery();
    case DashboardWidget::ScreenTime:
        return Lucide::pie();
    case DashboardWidget::Todos:
        return Lucide::checklist();
    case DashboardWidget::Notes:
        return Lucide::note();
    case DashboardWidget::Clipboard:
        return Lucide::clip();
    }
    return Lucide::clock();
}

void DashboardViewModel::toggleEditing()
{
    if (m_editing) {
        setModes(false, false);
        setDragging(std::nullopt);
    } else {
        setModes(true, false);
    }
}

void DashboardViewModel::openPicker()
{
    if (m_editing)
        setModes(true, true);
}

void DashboardViewModel::closePicker()
{
    setModes(m_editing, false);
}

void DashboardViewModel::add(const QString &kind)
{
    if (const auto widget = kindOf(kind))
        store(DashboardLayoutStore::added(list(), *widget, DashboardLayoutStore::maxTiles));
    closePicker();
}

void DashboardViewModel::remove(const QString &kind)
{
    if (const auto widget = kindOf(kind))
        store(DashboardLayoutStore::removed(list(), *widget));
}

void DashboardViewModel::moveLeft(const QString &kind)
{
    const auto widget = kindOf(kind);
    const TileList current = list();
    const qsizetype i = widget ? std::max<qsizetype>(current.indexOf(*widget), 0) : 0;
    if (i > 0)
        store(DashboardLayoutStore::moved(current, i, i - 1));
}

void DashboardViewModel::moveRight(const QString &kind)
{
    const auto widget = kindOf(kind);
    const TileList current = list();
    const qsizetype i = widget ? std::max<qsizetype>(current.indexOf(*widget), 0) : 0;
    if (i < current.size() - 1)
        store(DashboardLayoutStore::moved(current, i, i + 1));
}

void DashboardViewModel::reset()
{
    if (!m_layout)
        return;
    store(DashboardLayoutStore::defaults().value(m_layout->profile()));
}

void DashboardViewModel::beginDrag(const QString &kind)
{
    if (m_editing)
        setDragging(kindOf(kind));
}

void DashboardViewModel::dragEntered(const QString &target)
{
    const auto over = kindOf(target);
    if (!m_dragging || !over || *over == *m_dragging)
        return;
    const TileList current = list();
    const qsizetype from = current.indexOf(*m_dragging);
    const qsizetype to = current.indexOf(*over);
    if (from >= 0 && to >= 0)
        store(DashboardLayoutStore::moved(current, from, to));
}

void DashboardViewModel::endDrag()
{
    setDragging(std::nullopt);
}

void DashboardViewModel::activate(const QString &kind)
{
    const auto widget = kindOf(kind);
    if (m_editing || !widget || !m_vm)
        return;
    if (const auto tab = openTab(*widget))
        m_vm->setTab(*tab);
}

void DashboardViewModel::setDarkMode(bool on)
{
    if (!m_toggles)
        return;
    assignDark(on);
    m_toggles->setDarkMode(on, [self = QPointer(this)] {
        if (self)
            self->readDarkMode();
    });
}

void DashboardViewModel::store(const TileList &next)
{
    if (m_layout)
        m_layout->set(next, m_layout->profile());
}

void DashboardViewModel::refreshList()
{
    const TileList current = list();
    QList<Tile> rows;
    for (qsizetype i = 0; i < current.size(); ++i)
        rows.append({current.at(i), i, current.size(), m_dragging == current.at(i)});
    m_tiles->setItems(rows);
    m_options->setItems(current.size() >= DashboardLayoutStore::maxTiles ? TileList()
                                                                         : DashboardLayoutStore::available(current));
    Q_EMIT listChanged();
    const bool shows = showsAddTile();
    if (shows != m_showsAddTile) {
        m_showsAddTile = shows;
        Q_EMIT showsAddTileChanged();
    }
}

void DashboardViewModel::setModes(bool editing, bool picking)
{
    picking = editing && picking;
    if (editing == m_editing && picking == m_picking)
        return;
    m_editing = editing;
    m_picking = picking;
    Q_EMIT modeChanged();
    refreshList();
}

void DashboardViewModel::setDragging(std::optional<DashboardWidget> kind)
{
    if (kind == m_dragging)
        return;
    m_dragging = kind;
    Q_EMIT draggingChanged();
    refreshList();
}

void DashboardViewModel::readDarkMode()
{
    if (m_toggles)
        assignDark(m_toggles->isDarkMode());
}

void DashboardViewModel::assignDark(bool dark)
{
    if (dark == m_darkMode)
        return;
    m_darkMode = dark;
    Q_EMIT darkModeChanged();
}

void DashboardViewModel::takeFeatures(FeatureRegistry &features)
{
    setLayout(features.get<DashboardLayoutStore>());
    setMonitor(features.get<SystemMonitor>());
    setWeather(features.get<WeatherService>());
    setReminders(features.get<RemindersStore>());
    setToggles(features.get<QuickToggles>());
}
