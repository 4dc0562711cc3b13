#pragma once

#include "KeyedListModel.h"
#include "RemindersStore.h"
#include "TakesFeatures.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

// The dashboard's to-dos tile (todo/TodosTile.qml): the first three open reminders.
class TodosTileSource : public QObject, public TakesFeatures<TodosTileSource> {
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(RemindersStore *reminders READ reminders NOTIFY remindersChanged)
    Q_PROPERTY(State state READ state NOTIFY changed)
    // Rows: reminderId (key), title, color.
    Q_PROPERTY(KeyedListModel *rows READ rows CONSTANT)
    Q_PROPERTY(QString moreText READ moreText NOTIFY changed)
public:
    // Connect: no access yet (or refused); AllClear: no open reminder; List: rows.
    enum class State { Connect, AllClear, List };
    Q_ENUM(State)
    static constexpr int shown = 3;
    explicit TodosTileSource(QObject *parent = nullptr);
    RemindersStore *reminders() const { return m_reminders; }
    void takeFeatures(FeatureRegistry &features);
    void setReminders(RemindersStore *reminders);
    State state() const { return m_state; }
    KeyedListModel *rows() const { return m_rows; }
    QString moreText() const { return m_more; }
Q_SIGNALS:
    void remindersChanged();
    void changed();

private:
    void refresh();
    QPointer<RemindersStore> m_reminders;
    KeyedListModel *m_rows;
    State m_state = State::Connect;
    QString m_more;
};
