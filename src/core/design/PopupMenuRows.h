#pragma once

#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <vector>

// A pop-up menu of our own drawing, as rows the view lays out: which row is current (pointer
// or keys), and which one is chosen. The menu's owner makes it with the rows as they are when
// it shows and acts on `chosen` or `dismissed`; the view only reports.
class PopupMenuRows : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the menu's owner")
    // Each row: {id, text, separator, checkable, checked}.
    Q_PROPERTY(QVariantList rows READ rows CONSTANT)
    // The row keys act on, -1 for none.
    Q_PROPERTY(int current READ current WRITE setCurrent NOTIFY currentChanged)

public:
    struct Row {
        int id = 0;
        QString text;
        bool separator = false;
        bool checkable = false;
        bool checked = false;
    };

    explicit PopupMenuRows(std::vector<Row> rows, QObject *parent = nullptr);

    QVariantList rows() const;
    int current() const { return m_current; }
    // A separator, or a row out of range, is no row: none is current then.
    void setCurrent(int row);

    // The next (previous) item row, round the end; separators are passed over.
    Q_INVOKABLE void moveDown();
    Q_INVOKABLE void moveUp();
    // Chooses an item row (a separator chooses nothing); the menu is done.
    Q_INVOKABLE void choose(int row);
    Q_INVOKABLE void chooseCurrent() { choose(m_current); }
    // Closed without a choice (Escape, a click elsewhere).
    Q_INVOKABLE void dismiss();

    bool isDone() const { return m_done; }

Q_SIGNALS:
    void currentChanged();
    void chosen(int id);
    void dismissed();

private:
    bool isItem(int row) const;
    void step(int direction);

    std::vector<Row> m_rows;
    int m_current = -1;
    bool m_done = false;
};
