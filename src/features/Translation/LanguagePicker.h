#pragma once

#include "KeyedListModel.h"
#include "TranslationLanguages.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

// The language picker's list: the "Auto" row (source side only, while the query fits "auto" or
// "detect"), the languages the query finds, or "No match". Once something is typed, the first
// row is the one Return picks (`primed`, drawn highlighted). It only lists; the editor applies a
// choice. A fresh picker for each opening, so its search starts empty.
class LanguagePicker : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool includeAuto READ includeAuto WRITE setIncludeAuto NOTIFY includeAutoChanged)
    Q_PROPERTY(QString current READ current WRITE setCurrent NOTIFY currentChanged)
    Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY queryChanged)
    // Rows: name, detail, selected (check mark instead of the detail), primed (Return picks it).
    Q_PROPERTY(KeyedListModel *rows READ rows CONSTANT)
    Q_PROPERTY(bool noMatch READ noMatch NOTIFY rowsChanged)

public:
    struct Row {
        QString key;
        QString name;
        QString detail;
        bool selected = false;
        bool primed = false;
        friend bool operator==(const Row &, const Row &) = default;
    };

    explicit LanguagePicker(QObject *parent = nullptr);

    static bool showAuto(bool includeAuto, const QString &query);
    static QList<Row> rowsFor(bool includeAuto, const QString &current, const QString &query);

    bool includeAuto() const { return m_includeAuto; }
    void setIncludeAuto(bool on);
    QString current() const { return m_current; }
    void setCurrent(const QString &name);
    QString query() const { return m_query; }
    void setQuery(const QString &query);
    KeyedListModel *rows() const { return m_rows; }
    bool noMatch() const { return m_rows->rowCount() == 0; }
    // Return in the search field: the primed row's name, "" when none is (nothing typed, or
    // nothing found).
    Q_INVOKABLE QString returnPick() const;

Q_SIGNALS:
    void includeAutoChanged();
    void currentChanged();
    void queryChanged();
    void rowsChanged();

private:
    void update();

    bool m_includeAuto = false;
    QString m_current;
    QString m_query;
    KeyedList<Row> *m_rows;
};
