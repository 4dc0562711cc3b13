#pragma once

#include "ClipboardItem.h"
#include "ClipboardManager.h"
#include "KeyedListModel.h"
#include "TakesFeatures.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <optional>

// The dashboard's clipboard tile (clipboard/ClipboardTile.qml): the three newest items; a row's
// copied state follows the manager's copiedItemID.
class ClipboardTileSource : public QObject, public TakesFeatures<ClipboardTileSource> {
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(ClipboardManager *clipboard READ clipboard NOTIFY clipboardChanged)
    // Rows: itemId (key), glyph, label, copied.
    Q_PROPERTY(KeyedListModel *rows READ rows CONSTANT)
public:
    static constexpr int shown = 3;
    explicit ClipboardTileSource(QObject *parent = nullptr);
    ClipboardManager *clipboard() const { return m_clipboard; }
    void takeFeatures(FeatureRegistry &features);
    void setClipboard(ClipboardManager *clipboard);
    KeyedListModel *rows() const { return m_rows; }
    // A row's click: the item goes back on the clipboard.
    Q_INVOKABLE void copy(const QString &itemId);

    // A row's label and its kind's glyph (a Lucide path list).
    static QString clipLabel(ClipboardKind kind, const std::optional<QString> &text,
                             const std::optional<QStringList> &filePaths);
    static QStringList clipGlyph(ClipboardKind kind);
Q_SIGNALS:
    void clipboardChanged();

private:
    void refresh();
    QPointer<ClipboardManager> m_clipboard;
    KeyedListModel *m_rows;
};
