/*
 * Holds the dashboard's tiles, filled once at construction with unique ids, and answers questions
 * about a tile by its id. The QML-facing lookups go through find() and give a neutral answer for
 * an unknown id.
 */
#include "HomeTiles.h"

#include "Log.h"

#include <QCoreApplication>

QString HomeTile::titleText() const
{
    // Translated on every call, so the name follows the translators installed at that moment; the
    // context has to match the one the title was marked with.
    return QCoreApplication::translate("DashboardWidget", title);
}

HomeTiles::HomeTiles(QList<HomeTile> tiles, QObject *parent) : QObject(parent)
{
    for (HomeTile &tile : tiles) {
        // A second tile under one id would make two rows of one key.
        if (find(tile.id)) {
            Log::write(QStringLiteral("dashboard tile \"%1\" registered twice; the first is kept").arg(tile.id));
            continue;
        }
        m_tiles.append(std::move(tile));
    }
}

// The pointer refers into m_tiles, which is not changed after construction.
const HomeTile *HomeTiles::find(const QString &id) const
{
    for (const HomeTile &tile : m_tiles) {
        if (tile.id == id)
            return &tile;
    }
    return nullptr;
}

QStringList HomeTiles::ids() const
{
    QStringList ids;
    for (const HomeTile &tile : m_tiles)
        ids.append(tile.id);
    return ids;
}

QUrl HomeTiles::body(const QString &id) const
{
    const HomeTile *tile = find(id);
    return tile ? tile->body : QUrl();
}

bool HomeTiles::hasControls(const QString &id) const
{
    const HomeTile *tile = find(id);
    return tile && tile->hasControls;
}
