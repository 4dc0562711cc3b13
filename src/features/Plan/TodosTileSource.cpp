/*
 * Feeds a tile with the first open reminders, a state and a text for the rest. Changes to the
 * store's access or reminders run refresh, which replaces the rows and emits changed when the
 * state or that text differs.
 */
#include "TodosTileSource.h"

#include "panel/TileSource.h"
#include "panel/TileText.h"

TodosTileSource::TodosTileSource(QObject *parent)
    : QObject(parent), m_rows(new KeyedListModel({"reminderId", "title", "color"}, this))
{}

void TodosTileSource::takeFeatures(FeatureRegistry &features)
{
    setReminders(features.get<RemindersStore>());
}

void TodosTileSource::setReminders(RemindersStore *reminders)
{
    if (TileSource::follow(this, m_reminders, reminders, [this](RemindersStore *r) {
            connect(r, &RemindersStore::accessChanged, this, &TodosTileSource::refresh);
            connect(r, &RemindersStore::remindersChanged, this, &TodosTileSource::refresh);
        })) {
        // Refreshed first, so that receivers of remindersChanged read values of the new store.
        refresh();
        emit remindersChanged();
    }
}

void TodosTileSource::refresh()
{
    QList<KeyedListModel::Row> rows;
    int open = 0;
    const bool granted = m_reminders && m_reminders->access() == RemindersStore::Access::Granted;
    if (granted) {
        for (const RemindersStore::Reminder &reminder : m_reminders->reminders()) {
            if (reminder.completed)
                continue;
            // Counting goes on past the rows kept: if `shown` were 3, five open reminders would
            // give 3 rows and an `open` of 5, which moreText needs. Row values follow the order of
            // the roles named in the constructor.
            if (++open <= shown)
                rows.append({reminder.id, {reminder.id, reminder.title, reminder.listColor}});
        }
    }
    // Missing access is tested first, as `open` is then 0 too and would pass for all clear. No
    // store also gives Connect.
    const State state = !granted ? State::Connect : open == 0 ? State::AllClear : State::List;
    const QString more = TileText::moreText(open, shown);
    m_rows->setRows(std::move(rows));
    if (state != m_state || more != m_more) {
        m_state = state;
        m_more = more;
        emit changed();
    }
}
