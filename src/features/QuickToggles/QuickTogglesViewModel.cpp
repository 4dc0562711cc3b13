/*
 * Joins the store's two states with the availability and notes from the toggles, and hands both to
 * QML as values and tile lists. The store and toggles may be set, replaced or missing in any
 * order, so the getters and taps test the pointers they use. Changes to the store, to visibility
 * or to completion all end in one update step, which alone decides whether the store is watched.
 * Taps go to the store, which shows the result through its own signals.
 */
#include "QuickTogglesViewModel.h"

#include "QuickToggles.h"
#include "QuickTogglesStore.h"

QuickTogglesViewModel::QuickTogglesViewModel(QObject *parent) : QObject(parent) {}

QuickTogglesViewModel::QuickTogglesViewModel(QuickTogglesStore *store, QuickToggles *toggles, QObject *parent)
    : QObject(parent)
{
    setStore(store);
    setToggles(toggles);
    // Set last, with no update: nothing is shown yet, so the watch starts with the first
    // setShown(true).
    m_complete = true;
}

QuickTogglesViewModel::~QuickTogglesViewModel() = default;

void QuickTogglesViewModel::componentComplete()
{
    // QML may set `shown` before the object is complete. That value is only recorded until now,
    // when the update acts on it.
    m_complete = true;
    update();
}

void QuickTogglesViewModel::setStore(QuickTogglesStore *store)
{
    if (store == m_store)
        return;
    disconnect(m_darkConnection);
    disconnect(m_muteConnection);
    // The token belongs to the old store. Were it kept, update() would find it active and return
    // without watching the new one.
    m_watch.reset();
    m_store = store;
    if (store) {
        m_darkConnection = connect(store, &QuickTogglesStore::isDarkChanged, this, &QuickTogglesViewModel::darkChanged);
        m_muteConnection =
            connect(store, &QuickTogglesStore::isMutedChanged, this, &QuickTogglesViewModel::muteChanged);
    }
    Q_EMIT storeChanged();
    Q_EMIT darkChanged();
    Q_EMIT muteChanged();
    update();
}

void QuickTogglesViewModel::setToggles(QuickToggles *toggles)
{
    if (toggles == m_toggles)
        return;
    disconnect(m_availability);
    m_toggles = toggles;
    if (toggles)
        m_availability = connect(toggles, &QuickToggles::availabilityChanged, this, [this] {
            Q_EMIT tilesChanged();
            Q_EMIT darkChanged();
            Q_EMIT muteChanged();
        });
    Q_EMIT togglesChanged();
    Q_EMIT tilesChanged();
    Q_EMIT darkChanged();
}

void QuickTogglesViewModel::setShown(bool shown)
{
    if (shown == m_shown)
        return;
    m_shown = shown;
    Q_EMIT shownChanged();
    update();
}

void QuickTogglesViewModel::update()
{
    // Losing any one of the three conditions gives the token back, so a hidden view does not keep
    // the store polling.
    if (!m_complete || !m_store || !m_shown) {
        m_watch.reset();
        return;
    }
    if (m_watch.isActive())
        return;
    // The first watcher's start reads both states; a store already polling for another view is
    // asked once here, so the tiles are right at once either way.
    const bool polling = m_store->isPolling();
    // The polling flag has to be read before this line: the first watcher starts the poll, so a
    // later reading would be true every time and the states would be read twice.
    m_watch = m_store->watch();
    if (polling)
        m_store->refresh();
}

QString QuickTogglesViewModel::title(Tile tile)
{
    switch (tile) {
    case DarkModeTile:
        return tr("Dark Mode");
    case MuteTile:
        return tr("Mute");
    }
    return {};
}

QString QuickTogglesViewModel::stateText(bool on)
{
    return on ? tr("On") : tr("Off");
}

QString QuickTogglesViewModel::tileText(bool available, bool on)
{
    return available ? stateText(on) : tr("Unavailable");
}

bool QuickTogglesViewModel::available(Tile tile) const
{
    if (!m_toggles)
        return false;
    // Every tile other than dark mode is answered as mute, here and in note(), so a new tile kind
    // needs its own branch in both.
    return tile == DarkModeTile ? m_toggles->darkModeAvailable() : m_toggles->muteAvailable();
}

QString QuickTogglesViewModel::note(Tile tile) const
{
    if (!m_toggles)
        return {};
    return tile == DarkModeTile ? m_toggles->darkModeNote() : m_toggles->muteNote();
}

QVariantList QuickTogglesViewModel::toggleTileList() const
{
    QVariantList list;
    for (Tile tile : toggleTileKinds()) {
        list.append(QVariantMap{{QStringLiteral("kind"), int(tile)},
                                {QStringLiteral("title"), title(tile)},
                                {QStringLiteral("available"), available(tile)},
                                {QStringLiteral("note"), note(tile)}});
    }
    return list;
}

QString QuickTogglesViewModel::togglesNote() const
{
    QStringList lines;
    for (Tile tile : toggleTileKinds()) {
        // Two unavailable switches give two lines, one gives a single line with no break. Without
        // toggles the text is empty, although the tiles then count as unavailable.
        if (const QString why = note(tile); !why.isEmpty())
            lines << why;
    }
    return lines.join(QLatin1Char('\n'));
}

QVariantList QuickTogglesViewModel::paneTileList() const
{
    QVariantList list;
    // Asked once, before the loop, since one answer covers all the pages.
    const bool available = m_toggles && m_toggles->panesAvailable();
    for (SystemSettingsPane pane : SystemSettingsPanes::all())
        list.append(QVariantMap{{QStringLiteral("pane"), int(pane)},
                                {QStringLiteral("title"), SystemSettingsPanes::title(pane)},
                                {QStringLiteral("icon"), SystemSettingsPanes::icon(pane)},
                                {QStringLiteral("available"), available},
                                {QStringLiteral("subtitle"), available ? tr("Open") : tr("Unavailable")}});
    return list;
}

QString QuickTogglesViewModel::panesNote() const
{
    return m_toggles ? m_toggles->panesNote() : QString();
}

bool QuickTogglesViewModel::darkOn() const
{
    // Needs no availability check of its own: the store reads QuickToggles::isDarkMode(), which is
    // already false where nothing applies a dark style.
    return m_store && m_store->isDark();
}

bool QuickTogglesViewModel::muteOn() const
{
    // The store copies the output's muted flag without asking whether a sound server answers, so
    // that is checked here.
    return m_store && available(MuteTile) && m_store->isMuted();
}

void QuickTogglesViewModel::tapDark()
{
    // toggleDark() shows the flipped value before it asks the desktop. Without this check an
    // unavailable tile would turn on and fall back 0.6 s later.
    if (m_store && m_toggles && m_toggles->darkModeAvailable())
        m_store->toggleDark();
}

void QuickTogglesViewModel::tapMute()
{
    if (m_store && available(MuteTile))
        m_store->toggleMute();
}

void QuickTogglesViewModel::openPane(SystemSettingsPaneEnum::SystemSettingsPane pane)
{
    if (m_toggles)
        m_toggles->openPane(pane);
}

void QuickTogglesViewModel::takeFeatures(FeatureRegistry &features)
{
    // Both setters return early on an unchanged pointer, so taking the same pair again emits
    // nothing and keeps the watch.
    setStore(features.get<QuickTogglesStore>());
    setToggles(features.get<QuickToggles>());
}
