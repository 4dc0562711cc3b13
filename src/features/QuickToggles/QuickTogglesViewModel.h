#pragma once

#include "QuickToggles.h"
#include "QuickTogglesStore.h"
#include "SystemSettingsPane.h"
#include "TakesFeatures.h"
#include "WatchToken.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

// The Quick Toggles module as it shows: the Dark Mode and Mute tiles over the store, then one
// shortcut tile per settings page. While shown it watches the store (whose poll runs only then)
// and reads both states once as it comes on screen. Made anew on every visit:
// `QuickTogglesViewModel { shown: view.visible }`, the store and toggles from its engine.
class QuickTogglesViewModel : public QObject, public TakesFeatures<QuickTogglesViewModel> {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(QuickTogglesStore *store READ store NOTIFY storeChanged)
    Q_PROPERTY(QuickToggles *toggles READ toggles NOTIFY togglesChanged)
    Q_PROPERTY(bool shown READ isShown WRITE setShown NOTIFY shownChanged)
    // The switch tiles, in order: { kind (Tile), title, available, note (why not) }.
    Q_PROPERTY(QVariantList toggleTiles READ toggleTileList NOTIFY tilesChanged)
    // Why switches are unavailable, one line each; empty when all are available.
    Q_PROPERTY(QString togglesNote READ togglesNote NOTIFY tilesChanged)
    // The shortcut tiles, in order: { pane (SystemSettingsPane), title, icon (paths), available };
    // without a settings program to open them they are unavailable and `panesNote` says why.
    Q_PROPERTY(QVariantList paneTiles READ paneTileList NOTIFY tilesChanged)
    Q_PROPERTY(QString panesNote READ panesNote NOTIFY tilesChanged)
    Q_PROPERTY(bool darkOn READ darkOn NOTIFY darkChanged)
    Q_PROPERTY(bool muteOn READ muteOn NOTIFY muteChanged)

public:
    enum Tile { DarkModeTile, MuteTile };
    Q_ENUM(Tile)

    explicit QuickTogglesViewModel(QObject *parent = nullptr);
    QuickTogglesViewModel(QuickTogglesStore *store, QuickToggles *toggles, QObject *parent = nullptr);
    ~QuickTogglesViewModel() override;

    QuickTogglesStore *store() const { return m_store; }
    void takeFeatures(FeatureRegistry &features);
    void setStore(QuickTogglesStore *store);
    QuickToggles *toggles() const { return m_toggles; }
    void setToggles(QuickToggles *toggles);
    bool isShown() const { return m_shown; }
    void setShown(bool shown);
    bool isWatching() const { return m_watch.isActive(); }

    static QList<Tile> toggleTileKinds() { return {DarkModeTile, MuteTile}; }
    static QString title(Tile tile);
    // "On" or "Off", the tiles' second line.
    Q_INVOKABLE static QString stateText(bool on);
    // A switch tile's second line: its state, or "Unavailable" where nothing applies it.
    Q_INVOKABLE static QString tileText(bool available, bool on);
    QVariantList toggleTileList() const;
    QString togglesNote() const;
    QVariantList paneTileList() const;
    QString panesNote() const;
    bool darkOn() const;
    bool muteOn() const;

    // Shows the other appearance at once and asks the desktop for it.
    Q_INVOKABLE void tapDark();
    // Flips the mute; the tile shows the state read back as soon as the attempt has ended.
    // Without a sound server the tile is unavailable and a tap does nothing.
    Q_INVOKABLE void tapMute();
    Q_INVOKABLE void openPane(SystemSettingsPaneEnum::SystemSettingsPane pane);

    void componentComplete() override;

Q_SIGNALS:
    void storeChanged();
    void togglesChanged();
    void shownChanged();
    void darkChanged();
    void muteChanged();
    void tilesChanged();

private:
    void update();
    bool available(Tile tile) const;
    QString note(Tile tile) const;

    QPointer<QuickTogglesStore> m_store;
    QPointer<QuickToggles> m_toggles;
    bool m_complete = false;
    bool m_shown = false;
    QMetaObject::Connection m_darkConnection;
    QMetaObject::Connection m_muteConnection;
    QMetaObject::Connection m_availability;
    WatchToken m_watch;
};
