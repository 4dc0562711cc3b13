#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QSet>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

// A list model that is given the whole new list each time and changes itself by key: rows whose key
// left are removed, new keys inserted, known keys moved to their new place and told only about the
// roles whose values differ. A view's delegate therefore lives on (with its own state) while other
// rows come and go; a reset never happens after the first list.
class KeyedListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(int count READ count NOTIFY countChanged)
public:
    struct Row {
        QString key;
        QVariantList values; // one per role, in the order of the role names
    };

    explicit KeyedListModel(QList<QByteArray> roleNames, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return int(m_rows.size()); }
    // The role id of a name, -1 when the model has no such role.
    int role(const QByteArray &name) const;
    QString keyAt(int row) const;
    Q_INVOKABLE int indexOf(const QString &key) const;
    // A row's values by role name (empty when out of range), for views that need one row aside.
    Q_INVOKABLE QVariantMap get(int row) const;

    // The new list, in order. A key that appears again is dropped (the first wins); a row missing
    // values reads them as null.
    void setRows(QList<Row> rows);

Q_SIGNALS:
    void countChanged();

private:
    void applyValues(int row, QVariantList values);

    QList<QByteArray> m_roleNames;
    QList<Row> m_rows;
};

// A typed list over KeyedListModel: the key and each role are functions of an item.
template <class T>
class KeyedList final : public KeyedListModel {
public:
    using KeyOf = std::function<QString(const T &)>;
    struct Role {
        QByteArray name;
        std::function<QVariant(const T &)> value;
    };

    KeyedList(KeyOf key, QList<Role> roles, QObject *parent = nullptr)
        : KeyedListModel(namesOf(roles), parent), m_key(std::move(key)), m_roles(std::move(roles))
    {}

    void setItems(QList<T> items)
    {
        QList<T> kept;
        QList<Row> rows;
        QSet<QString> seen;
        kept.reserve(items.size());
        rows.reserve(items.size());
        for (T &item : items) {
            QString key = m_key(item);
            if (seen.contains(key))
                continue;
            seen.insert(key);
            QVariantList values;
            values.reserve(m_roles.size());
            for (const Role &role : m_roles)
                values.append(role.value(item));
            rows.append({std::move(key), std::move(values)});
            kept.append(std::move(item));
        }
        m_items = std::move(kept);
        setRows(std::move(rows));
    }

    const QList<T> &items() const { return m_items; }
    std::optional<T> find(const QString &key) const
    {
        const int row = indexOf(key);
        return row < 0 ? std::nullopt : std::optional<T>(m_items.at(row));
    }

private:
    static QList<QByteArray> namesOf(const QList<Role> &roles)
    {
        QList<QByteArray> names;
        for (const Role &role : roles)
            names.append(role.name);
        return names;
    }

    KeyOf m_key;
    QList<Role> m_roles;
    QList<T> m_items;
};
