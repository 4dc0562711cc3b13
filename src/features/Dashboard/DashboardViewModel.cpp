/*
 * Drives the dashboard board: which tiles it shows, its edit and picker modes, dragging, and
 * watching the tiles' sources while it is visible. An edit takes list(), which holds registered
 * tiles only, changes it with a DashboardLayoutStore function and hands it to store(). The layout
 * store then emits layoutsChanged, and refreshList() rebuilds both models from it, so edits do not
 * touch the models directly. Mode and drag changes go through setModes() and setDragging(), which
 * signal and refresh only on a real change. Watching starts once the component is complete and
 * shown is true.
 */
#include "DashboardViewModel.h"

#include "NotchViewModel.h"

namespace {
using TileList = DashboardLayoutStore::TileList;
}

DashboardViewModel::DashboardViewModel(QObject *parent)
    : QObject(parent),
      m_tiles(new KeyedList<Tile>([](const Tile &t) { return t.kind; },
                                  {
                                      {"kind", [](const Tile &t) { return QVariant(t.kind); }},
                                      {"glyph", [](const Tile &t) { return QVariant(t.home.glyph); }},
                                      {"canMoveLeft", [](const Tile &t) { return QVariant(t.index > 0); }},
                                      {"canMoveRight", [](const Tile &t) { return QVariant(t.index < t.count - 1); }},
                                      {"dimmed", [](const Tile &t) { return QVariant(t.dimmed); }},
                                      {"opens", [](const Tile &t) { return QVariant(t.home.opens.has_value()); }},
                                  },
                                  this)),
      m_options(new KeyedList<HomeTile>([](const HomeTile &tile) { return tile.id; },
                                        {
                                            {"kind", [](const HomeTile &tile) { return QVariant(tile.id); }},
                                            {"title", [](const HomeTile &tile) { return QVariant(tile.titleText()); }},
                                            {"glyph", [](const HomeTile &tile) { return QVariant(tile.glyph); }},
                                        },
                                        this))
{}

DashboardViewModel::~DashboardViewModel()
{
    stopWatching();
}

void DashboardViewModel::componentComplete()
{
    // Until this is set, update() does nothing, so a shown value assigned while the component is
    // being built takes effect only here.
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
    // Without this the former store would go on triggering refreshList(). On the first call the
    // connections are still empty, and disconnecting those does nothing.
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

void DashboardViewModel::setHomeTiles(HomeTiles *tiles)
{
    if (tiles == m_homeTiles)
        return;
    m_homeTiles = tiles;
    QList<Watchable *> watched;
    if (tiles) {
        for (const HomeTile &tile : tiles->all()) {
            // A tile may have nothing to watch; a null must not get into the targets.
            if (tile.watch)
                watched.append(tile.watch);
        }
    }
    m_watches.setTargets(watched);
    Q_EMIT homeTilesChanged();
    refreshList();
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
        // Hiding the board also leaves editing, so it comes back in normal mode.
        setModes(false, false);
    }
}

void DashboardViewModel::startWatching()
{
    // update() can run again while the board is already shown; this keeps the tiles' shown
    // callbacks to one call per showing.
    if (m_watches.isActive())
        return;
    m_watches.setActive(true);
    if (!m_homeTiles)
        return;
    for (const HomeTile &tile : m_homeTiles->all()) {
        if (tile.shown)
            tile.shown();
    }
}

void DashboardViewModel::stopWatching()
{
    m_watches.setActive(false);
}

DashboardViewModel::Mode DashboardViewModel::mode() const
{
    if (!m_editing)
        return Normal;
    return m_picking ? Picking : Edit;
}

QString DashboardViewModel::draggingId() const
{
    return m_dragging.value_or(QString());
}

TileList DashboardViewModel::list() const
{
    // The store may return ids that no tile is registered for. They are dropped here, so positions
    // in this list can differ from those in the stored one.
    return m_layout ? registeredOnly(m_layout->widgets(m_layout->profile(), catalogue())) : TileList();
}

bool DashboardViewModel::canAddMore() const
{
    const TileList current = list();
    return current.size() < DashboardLayoutStore::maxTiles
           && !DashboardLayoutStore::available(catalogue(), current).isEmpty();
}

QString DashboardViewModel::pickerMessage() const
{
    if (list().size() >= DashboardLayoutStore::maxTiles)
        return tr("Dashboard is full. Remove a tile to add another.");
    return {};
}

const HomeTile *DashboardViewModel::registered(const QString &kind) const
{
    return m_homeTiles ? m_homeTiles->find(kind) : nullptr;
}

QStringList DashboardViewModel::catalogue() const
{
    return m_homeTiles ? m_homeTiles->ids() : QStringList();
}

TileList DashboardViewModel::registeredOnly(const TileList &list) const
{
    TileList kept;
    for (const QString &kind : list) {
        if (registered(kind))
            kept.append(kind);
    }
    return kept;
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
    // Only the picker closes; editing goes on if it was on.
    setModes(m_editing, false);
}

void DashboardViewModel::back()
{
    // One step per call: from the picker to editing, then from editing to the normal board.
    if (m_picking)
        closePicker();
    else if (m_editing)
        toggleEditing();
}

void DashboardViewModel::add(const QString &kind)
{
    // added() returns the list unchanged when it is full or already has the tile. The picker
    // closes in each case, even for an unknown kind.
    if (registered(kind))
        store(DashboardLayoutStore::added(list(), kind, DashboardLayoutStore::maxTiles));
    closePicker();
}

void DashboardViewModel::remove(const QString &kind)
{
    if (registered(kind))
        store(DashboardLayoutStore::removed(list(), kind));
}

void DashboardViewModel::moveLeft(const QString &kind)
{
    const TileList current = list();
    // indexOf gives -1 for a kind not on the board; raised to 0 it counts as the first tile, which
    // cannot move left.
    const qsizetype i = std::max<qsizetype>(current.indexOf(kind), 0);
    if (i > 0)
        store(DashboardLayoutStore::moved(current, i, i - 1));
}

void DashboardViewModel::moveRight(const QString &kind)
{
    const TileList current = list();
    const qsizetype i = std::max<qsizetype>(current.indexOf(kind), 0);
    // The size is signed, so on an empty board this compares 0 with -1 and nothing is stored.
    if (i < current.size() - 1)
        store(DashboardLayoutStore::moved(current, i, i + 1));
}

void DashboardViewModel::reset()
{
    if (!m_layout)
        return;
    // The defaults replace the whole stored list without going through store(), so ids of
    // unregistered tiles are not carried over.
    m_layout->set(DashboardLayoutStore::defaults().value(m_layout->profile()), m_layout->profile());
}

void DashboardViewModel::beginDrag(const QString &kind)
{
    if (m_editing && registered(kind))
        setDragging(kind);
}

void DashboardViewModel::dragEntered(const QString &target)
{
    if (!m_dragging || target == *m_dragging)
        return;
    const TileList current = list();
    const qsizetype from = current.indexOf(*m_dragging);
    const qsizetype to = current.indexOf(target);
    // The order changes, and is saved, each time the dragged tile enters another one, not on the
    // drop. With a, b, c, dragging a onto c gives b, c, a. endDrag() therefore only clears the
    // mark.
    if (from >= 0 && to >= 0)
        store(DashboardLayoutStore::moved(current, from, to));
}

void DashboardViewModel::endDrag()
{
    setDragging(std::nullopt);
}

void DashboardViewModel::activate(const QString &kind)
{
    // While editing, a click on a tile must not switch tabs.
    if (m_editing || !m_vm)
        return;
    const HomeTile *tile = registered(kind);
    if (tile && tile->opens)
        m_vm->setTab(*tile->opens);
}

void DashboardViewModel::store(const TileList &next)
{
    if (!m_layout)
        return;
    const QString profile = m_layout->profile();
    // `next` was made from the filtered list, so saving it alone would lose the hidden ids. The
    // unfiltered list is read again here to merge them back in.
    m_layout->set(DashboardLayoutStore::keepingHidden(m_layout->widgets(profile, catalogue()), next, catalogue()),
                  profile);
}

void DashboardViewModel::refreshList()
{
    const TileList current = list();
    QList<Tile> rows;
    // list() returns registered ids only, so the lookup can be dereferenced. With no drag under
    // way m_dragging is empty and equals no id, which leaves each row undimmed.
    for (qsizetype i = 0; i < current.size(); ++i)
        rows.append({current.at(i), i, current.size(), m_dragging == current.at(i), *registered(current.at(i))});
    m_tiles->setItems(rows);
    QList<HomeTile> options;
    // A full board offers no options; pickerMessage() gives the reason instead.
    if (current.size() < DashboardLayoutStore::maxTiles) {
        for (const QString &kind : DashboardLayoutStore::available(catalogue(), current))
            options.append(*registered(kind));
    }
    m_options->setItems(options);
    Q_EMIT listChanged();
    const bool shows = showsAddTile();
    // Compared with the last value told to the view, since most refreshes leave it as it was.
    if (shows != m_showsAddTile) {
        m_showsAddTile = shows;
        Q_EMIT showsAddTileChanged();
    }
}

void DashboardViewModel::setModes(bool editing, bool picking)
{
    // Picking exists only within editing, so a call that ends editing ends picking too, and mode()
    // can test the two flags in turn.
    picking = editing && picking;
    if (editing == m_editing && picking == m_picking)
        return;
    m_editing = editing;
    m_picking = picking;
    Q_EMIT modeChanged();
    refreshList();
}

void DashboardViewModel::setDragging(std::optional<QString> kind)
{
    if (kind == m_dragging)
        return;
    m_dragging = kind;
    Q_EMIT draggingChanged();
    // The dimmed flag is part of the rows, so they are rebuilt when a drag starts or ends.
    refreshList();
}

void DashboardViewModel::takeFeatures(FeatureRegistry &features)
{
    // With no tiles set yet, the refresh in setLayout() gives an empty board; setHomeTiles()
    // refreshes again and fills it.
    setLayout(features.get<DashboardLayoutStore>());
    setHomeTiles(features.get<HomeTiles>());
}
