#pragma once

#include <QString>
#include <QUrl>
#include <QVariantMap>

class QObject;

// Makes a Qt Quick Controls popup for a non-visual object of ours (a tool tip's text, a menu's
// rows) at the moment it is first to show, so that no view names a Controls type and the
// controls' libraries stay unloaded until then. `owner` is declared inside an item: that item
// is the popup's parent (its anchor), the popup is made in the owner's context with `initial`
// set and is owned by `owner`. Null, and logged as `what`, when the owner is in no engine or
// item, or the file does not load.
namespace LazyPopup {
QObject *make(QObject *owner, const QUrl &file, QVariantMap initial, const QString &what);
}
