#pragma once

#include "DashboardLayoutStore.h"
#include "panel/HomeTiles.h"
#include "KeyedListModel.h"
#include "NotchTab.h"
#include "NotchViewModel.h"
#include "TakesFeatures.h"
#include "WatchToken.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <optional>

// The dashboard board, made anew on every visit by DashboardView:
// `DashboardViewModel { vm: view.vm; shown: view.visible }`,
// the layout store and the registered tiles taken from its engine.
// It holds the current profile's tile row and the add picker's options, the three modes
// (normal, edit, picking) and the tile being dragged; every edit reads the profile's list,
// applies one list operation of the store and stores the result. It knows tiles only as the
// catalog registered them: the row and the picker hold registered tiles alone (the picker in
// their order), and the title, glyph, body and module of each come from its feature; a stored id
// no feature registered is not shown, and an edit keeps it after the tile it followed. While shown it watches what the tiles
// sample (tokens, so a view that goes without being hidden lets go of them) and runs each
// tile's `shown`. Hidden, edit mode and the picker end (a drag's dimming stays until the next
// drop). Main thread only.
class DashboardViewModel : public QObject, public TakesFeatures<DashboardViewModel> {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(NotchViewModel *vm READ vm WRITE setVm NOTIFY vmChanged)
    Q_PROPERTY(DashboardLayoutStore *layout READ layout NOTIFY layoutChanged)
    Q_PROPERTY(HomeTiles *homeTiles READ homeTiles NOTIFY homeTilesChanged)
    Q_PROPERTY(bool shown READ isShown WRITE setShown NOTIFY shownChanged)
    Q_PROPERTY(Mode mode READ mode NOTIFY modeChanged)
    Q_PROPERTY(bool editing READ editing NOTIFY modeChanged)
    Q_PROPERTY(bool picking READ picking NOTIFY modeChanged)
    // The id of the tile being dragged, empty when none.
    Q_PROPERTY(QString dragging READ draggingId NOTIFY draggingChanged)
    // The row, in board order: { kind (the tile's id), glyph, canMoveLeft, canMoveRight, dimmed, opens }.
    Q_PROPERTY(KeyedListModel *tiles READ tilesModel CONSTANT)
    // The picker's choices, in catalogue order: { kind, title, glyph }; none while the row is full.
    Q_PROPERTY(KeyedListModel *options READ optionsModel CONSTANT)
    Q_PROPERTY(bool canAddMore READ canAddMore NOTIFY listChanged)
    Q_PROPERTY(bool showsAddTile READ showsAddTile NOTIFY showsAddTileChanged)
    // The picker's one line instead of its choices, empty while there are choices.
    Q_PROPERTY(QString pickerMessage READ pickerMessage NOTIFY listChanged)

public:
    enum Mode { Normal, Edit, Picking };
    Q_ENUM(Mode)

    struct Tile {
        QString kind;
        qsizetype index = 0;
        qsizetype count = 0;
        bool dimmed = false;
        // The registered tile of that kind.
        HomeTile home;
    };

    explicit DashboardViewModel(QObject *parent = nullptr);
    ~DashboardViewModel() override;

    NotchViewModel *vm() const { return m_vm; }
    void setVm(NotchViewModel *vm);
    DashboardLayoutStore *layout() const { return m_layout; }
    void takeFeatures(FeatureRegistry &features);
    void setLayout(DashboardLayoutStore *layout);
    HomeTiles *homeTiles() const { return m_homeTiles; }
    void setHomeTiles(HomeTiles *tiles);
    bool isShown() const { return m_shown; }
    // Shown: what the registered tiles sample is watched, in catalogue order, then each tile's
    // `shown` runs. Hidden: the watches are let go, and edit mode and the picker end.
    void setShown(bool shown);
    bool isWatching() const { return m_watches.isWatching(); }

    Mode mode() const;
    bool editing() const { return m_editing; }
    bool picking() const { return m_picking; }
    std::optional<QString> dragging() const { return m_dragging; }
    QString draggingId() const;
    KeyedListModel *tilesModel() const { return m_tiles; }
    KeyedListModel *optionsModel() const { return m_options; }
    const QList<Tile> &tiles() const { return m_tiles->items(); }
    // The current profile's list, read afresh, of the registered tiles alone: what the row
    // shows and what an edit changes.
    DashboardLayoutStore::TileList list() const;
    bool canAddMore() const;
    bool showsAddTile() const { return m_editing && canAddMore(); }
    QString pickerMessage() const;

    // "Customize" / "Done": leaving edit mode also closes the picker and ends a drag.
    Q_INVOKABLE void toggleEditing();
    // The add tile (edit mode only) and the picker's back button.
    Q_INVOKABLE void openPicker();
    Q_INVOKABLE void closePicker();
    // Escape: the picker closes, else edit mode ends.
    Q_INVOKABLE void back();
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

    void componentComplete() override;

Q_SIGNALS:
    void vmChanged();
    void layoutChanged();
    void homeTilesChanged();
    void shownChanged();
    void modeChanged();
    void draggingChanged();
    void listChanged();
    void showsAddTileChanged();

private:
    void update();
    void startWatching();
    void stopWatching();
    void store(const DashboardLayoutStore::TileList &list);
    void refreshList();
    void setModes(bool editing, bool picking);
    void setDragging(std::optional<QString> kind);
    // The registered tile of that kind, or null.
    const HomeTile *registered(const QString &kind) const;
    QStringList catalogue() const;
    DashboardLayoutStore::TileList registeredOnly(const DashboardLayoutStore::TileList &list) const;

    QPointer<NotchViewModel> m_vm;
    QPointer<DashboardLayoutStore> m_layout;
    QPointer<HomeTiles> m_homeTiles;
    bool m_complete = false;
    bool m_shown = false;
    bool m_editing = false;
    bool m_picking = false;
    bool m_showsAddTile = false;
    std::optional<QString> m_dragging;
    KeyedList<Tile> *m_tiles;
    KeyedList<HomeTile> *m_options;
    QMetaObject::Connection m_layoutConnections[2];
    // What the registered tiles sample, in catalogue order.
    WatchGroup m_watches;
};
