#pragma once

#include "FeatureRegistry.h"
#include "NotchTab.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

class Watchable;

// One tile a feature offers the Home dashboard, declared in the feature's own folder (its body
// view, its glyph, the module it opens, what it needs while the board shows) and registered by
// the catalog. The board lists exactly the registered tiles and links no feature; the ids it
// offers and stores are these ids alone.
struct HomeTile {
    // The stored id ("nowPlaying"): what "dashboardLayouts.v1" holds, so it never changes. Case
    // counts: "NowPlaying" is another id.
    QString id;
    // The add picker's name, marked with QT_TRANSLATE_NOOP("DashboardWidget", …).
    const char *title = "";
    QStringList glyph;
    // The module a click opens; none where the tile's own controls are the point.
    std::optional<NotchTab> opens;
    // The body, named through Views with literal names: a view that fills its cell and takes
    // `glyph`.
    QUrl body;
    // A model kept watched while the board shows (what the body samples), or none.
    Watchable *watch = nullptr;
    // Run each time the board shows.
    std::function<void()> shown;
    // The body has controls of its own (it takes `editing`, in which they do nothing).
    bool hasControls = false;

    // The picker's name, translated.
    QString titleText() const;
};

// The tiles the catalog registered, in catalogue order (the order of the add picker and of
// `ids()`). Views
// reach it by type (`HomeTiles.body(kind)`); the board reads it in C++.
class HomeTiles : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    explicit HomeTiles(QList<HomeTile> tiles, QObject *parent = nullptr);
    static HomeTiles *create(QQmlEngine *engine, QJSEngine *) { return FeatureRegistry::singleton<HomeTiles>(engine); }

    const QList<HomeTile> &all() const { return m_tiles; }
    // Null when no feature registered that id.
    const HomeTile *find(const QString &id) const;
    QStringList ids() const;
    // The registered tile's body, or an empty URL (nothing is made).
    Q_INVOKABLE QUrl body(const QString &id) const;
    // Whether the registered tile's body has controls of its own; false for an id none registered.
    Q_INVOKABLE bool hasControls(const QString &id) const;

private:
    QList<HomeTile> m_tiles;
};
