/*
 * Backs the Settings panel: it tracks which page is open and turns the state of the settings
 * store, the window snapper and the screens into the lines its rows show. Writes go to the store,
 * and the panel's own signals follow from what the store announces, so a row re-reads its value
 * instead of trusting what it sent. The static overloads hold the decisions and take plain values;
 * the members of the same name gather those values and call them. Settings, snapper and view model
 * can be set in any order or be missing, and each getter has an answer for that.
 */
#include "SettingsPanel.h"

#include "NotchGeometry.h"
#include "NotchRules.h"
#include "SettingsStore.h"
#include "WindowSnapper.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLocale>
#include <QScreen>
#include <QVariantMap>
#include <QWindow>

#include <cmath>

SettingsPanel::SettingsPanel(QObject *parent) : QObject(parent)
{
    watchScreens();
}

SettingsPanel::~SettingsPanel() = default;

void SettingsPanel::setSettings(SettingsStore *settings)
{
    if (settings == m_settings)
        return;
    // The old store's connections go first, or its signals would still refresh a panel that now
    // reads from another one. On the first call both handles are empty and disconnecting them does
    // nothing.
    disconnect(m_settingsConnection);
    disconnect(m_loginConnection);
    m_settings = settings;
    if (settings) {
        // The store has one signal for all its values, so the lines derived from them are
        // announced along with it: snapping on or off feeds snappingLine, and the all-displays
        // choice feeds screensLine.
        m_settingsConnection = connect(settings, &SettingsStore::changed, this, [this] {
            Q_EMIT valuesChanged();
            Q_EMIT snappingLineChanged();
            Q_EMIT screensLineChanged();
        });
        // The switch shows the entry once the change settled, taken or not.
        m_loginConnection =
            connect(settings, &SettingsStore::launchAtLoginSettled, this, &SettingsPanel::readLaunchAtLogin);
    }
    // Needs m_settings already replaced, as it reads through it; with no store the switch goes to
    // off.
    readLaunchAtLogin();
    Q_EMIT settingsChanged();
    Q_EMIT valuesChanged();
    Q_EMIT snappingLineChanged();
    Q_EMIT screensLineChanged();
}

void SettingsPanel::setSnapper(WindowSnapper *snapper)
{
    if (snapper == m_snapper)
        return;
    disconnect(m_snapperConnection);
    m_snapper = snapper;
    if (snapper)
        m_snapperConnection =
            connect(snapper, &WindowSnapper::accessibilityTrustedChanged, this, &SettingsPanel::snappingLineChanged);
    Q_EMIT snapperChanged();
    Q_EMIT snappingLineChanged();
}

void SettingsPanel::setVm(NotchViewModel *vm)
{
    if (vm == m_vm)
        return;
    disconnect(m_vmConnection);
    m_vm = vm;
    if (vm)
        m_vmConnection = connect(vm, &NotchViewModel::moduleMemoryChanged, this, &SettingsPanel::openAskedPage);
    // The page may have been asked for before this view model was attached, in which case no
    // further signal would come, so the memory is looked at right away.
    openAskedPage();
    Q_EMIT vmChanged();
}

// A page asked for (its raw value in the module memory, IntegrationsStore::openSettingsPage) opens
// once: the ask is taken, so the panel shown again later starts on the list as usual.
void SettingsPanel::openAskedPage()
{
    if (!m_vm)
        return;
    const QVariant &memory = m_vm->moduleMemory();
    // Memory of another type belongs to someone else and is left alone. This also ends the nested
    // call if clearing the memory below signals a change, since an empty variant is not a string.
    if (memory.metaType().id() != QMetaType::QString)
        return;
    // The text is resolved before the memory is cleared, because the reference may point at the
    // very value being replaced.
    const std::optional<SettingsCategory> page = SettingsCategories::fromRaw(memory.toString());
    m_vm->setModuleMemory({});
    // Goes through setCategory and not open(), so an asked page also replaces one that is already
    // open. Text that names no category is used up all the same and leaves the page as it was.
    if (page)
        setCategory(page);
}

QString SettingsPanel::title() const
{
    return m_category ? SettingsCategories::info(*m_category).title : QString();
}

QVariantList SettingsPanel::categories() const
{
    QVariantList list;
    for (const SettingsCategoryInfo &info : SettingsCategories::all())
        list.append(QVariantMap{{QStringLiteral("category"), int(info.category)},
                                {QStringLiteral("rawValue"), info.rawValue},
                                {QStringLiteral("title"), info.title},
                                {QStringLiteral("subtitle"), info.subtitle},
                                {QStringLiteral("icon"), info.icon},
                                {QStringLiteral("tone"), info.tone}});
    return list;
}

QStringList SettingsPanel::chevronRight() const
{
    return SettingsCategories::chevronRight();
}

QStringList SettingsPanel::chevronLeft() const
{
    return SettingsCategories::chevronLeft();
}

SettingsPanel::SnappingLine SettingsPanel::snappingLine(bool snappingOn, bool trusted, bool canBeTrusted)
{
    // Trust matters only while snapping is on. With snapping on and no trust, the answer is Grant
    // if trust can still be given and NeedsX11 if it cannot; with snapping off it is Description
    // whatever the other two say.
    if (!snappingOn || trusted)
        return SnappingLine::Description;
    return canBeTrusted ? SnappingLine::Grant : SnappingLine::NeedsX11;
}

SettingsPanel::SnappingLine SettingsPanel::snappingLine() const
{
    if (!m_settings || !m_snapper)
        return SnappingLine::Description;
    return snappingLine(m_settings->windowSnapping(), m_snapper->accessibilityTrusted(), m_snapper->isAvailable());
}

QString SettingsPanel::percentReadout(double value)
{
    // The slider writes 0…1 only; anything else came from outside and still reads sensibly.
    double percent = std::isfinite(value) ? std::round(value * 100) : 0;
    // Clamped before the cast, since turning a double beyond int's range into an int is undefined.
    // For example 0.456 becomes 45.6 and reads "46%", 1.7 becomes 170 and reads "100%", and NaN or
    // infinity reads "0%".
    percent = std::clamp(percent, 0.0, 100.0);
    return QString::number(int(percent)) + QLatin1Char('%');
}

QString SettingsPanel::clipboardSelection(int limit)
{
    // Only lengths that have a segment are named: 50 gives "50", while a stored 30 gives empty
    // text and selects none.
    if (limit == 25 || limit == 50 || limit == 100)
        return QString::number(limit);
    return {};
}

int SettingsPanel::clipboardLimit(const QString &option)
{
    bool ok = false;
    const int value = option.toInt(&ok, 10);
    // Text that is no decimal number, empty text included, falls back to 50. A number is returned
    // as it stands, without being held to the three choices.
    return ok ? value : 50;
}

QString SettingsPanel::clipboardSelection() const
{
    return m_settings ? clipboardSelection(m_settings->clipboardLimit()) : QString();
}

QString SettingsPanel::bloomReadout() const
{
    // Without a store the readout is that of full intensity, "100%".
    return percentReadout(m_settings ? m_settings->bloomIntensity() : 1.0);
}

QString SettingsPanel::screensLine(const QList<ScreenDescription> &screens, bool showOnAllDisplays,
                                   std::optional<qsizetype> mainScreen)
{
    QStringList names;
    // The indexes must refer to this same list. An unnamed screen is numbered from one, so index 0
    // reads "screen 1".
    for (qsizetype index : NotchRules::targetScreens(screens, showOnAllDisplays, mainScreen)) {
        const QString name = screens.at(index).name;
        names.append(name.isEmpty() ? tr("screen %1").arg(index + 1) : name);
    }
    if (names.isEmpty())
        return tr("No screen is connected.");
    //: %1 lists screens by name ("DP-1 and HDMI-1").
    return tr("No screen here has a notch: the style shows on %1.").arg(QLocale().createSeparatedList(names));
}

QString SettingsPanel::screensLine() const
{
    QList<ScreenDescription> screens;
    const QList<QScreen *> qtScreens = QGuiApplication::screens();
    for (const QScreen *screen : qtScreens)
        screens.append(describeScreen(*screen));
    // Counts as the main screen only while one of our windows has focus; otherwise it stays empty
    // and targetScreens decides without it. The index found in qtScreens also fits screens,
    // because both lists are in the same order.
    std::optional<qsizetype> main;
    if (const QWindow *focus = QGuiApplication::focusWindow(); focus && focus->screen())
        if (const qsizetype index = qtScreens.indexOf(focus->screen()); index >= 0)
            main = index;
    return screensLine(screens, m_settings && m_settings->showOnAllDisplays(), main);
}

void SettingsPanel::watchScreens()
{
    auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance());
    // Under a plain QCoreApplication there are no screen signals to follow, so the panel simply
    // works without them.
    if (!app)
        return;
    connect(app, &QGuiApplication::screenAdded, this, &SettingsPanel::screensLineChanged);
    connect(app, &QGuiApplication::screenRemoved, this, &SettingsPanel::screensLineChanged);
    connect(app, &QGuiApplication::primaryScreenChanged, this, &SettingsPanel::screensLineChanged);
}

void SettingsPanel::appear()
{
    readLaunchAtLogin();
    if (m_snapper)
        m_snapper->refreshTrust();
}

void SettingsPanel::readLaunchAtLogin()
{
    const bool enabled = m_settings && m_settings->launchAtLoginEnabled();
    if (enabled == m_launchAtLogin)
        return;
    m_launchAtLogin = enabled;
    Q_EMIT launchAtLoginChanged();
}

void SettingsPanel::setCategory(std::optional<SettingsCategory> category)
{
    // Two empty values compare equal, so back() on the list page signals nothing.
    if (category == m_category)
        return;
    m_category = category;
    Q_EMIT categoryChanged();
}

void SettingsPanel::open(int category)
{
    // Only from the list: there is no move from one page to another.
    if (m_category || category < 0 || category >= SettingsCategories::all().size())
        return;
    // The range check above makes this cast valid: with five categories 0 to 4 pass, while -1 and
    // 5 are ignored.
    setCategory(SettingsCategory(category));
}

void SettingsPanel::back()
{
    setCategory(std::nullopt);
}

void SettingsPanel::setLaunchAtLogin(bool enabled)
{
    if (!m_settings)
        return;
    // Written off the main thread: the switch shows what the entry really is once that settled
    // (launchAtLoginSettled), not what was asked for.
    m_settings->setLaunchAtLogin(enabled);
}

void SettingsPanel::setWindowSnapping(bool enabled)
{
    if (!m_settings)
        return;
    m_settings->setWindowSnapping(enabled);
    // Asked only when snapping is turned on, and after the choice is stored; the choice stays
    // stored whatever comes of the prompt.
    if (enabled && m_snapper)
        m_snapper->promptForAccessibilityIfNeeded();
}

void SettingsPanel::grantAccess()
{
    // No settings page to open here: the desktop is asked, where one can grant it.
    if (m_snapper)
        m_snapper->promptForAccessibilityIfNeeded(true);
}

void SettingsPanel::chooseClipboardLimit(const QString &option)
{
    if (m_settings)
        m_settings->setClipboardLimit(clipboardLimit(option));
}

void SettingsPanel::quit()
{
    QCoreApplication::quit();
}

void SettingsPanel::takeFeatures(FeatureRegistry &features)
{
    setSettings(features.get<SettingsStore>());
    setSnapper(features.get<WindowSnapper>());
}
