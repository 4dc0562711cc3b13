/*
 * Turns an include-auto flag, the current language name and the typed query into the picker's
 * rows. Each setter ignores an unchanged value; otherwise it stores the new one and rebuilds the
 * whole list through update(). The static functions hold the rules and read no members, so they
 * give the same rows without a picker.
 */
#include "LanguagePicker.h"

LanguagePicker::LanguagePicker(QObject *parent)
    : QObject(parent),
      m_rows(new KeyedList<Row>([](const Row &row) { return row.key; },
                                {{"name", [](const Row &r) { return QVariant(r.name); }},
                                 {"detail", [](const Row &r) { return QVariant(r.detail); }},
                                 {"selected", [](const Row &r) { return QVariant(r.selected); }},
                                 {"primed", [](const Row &r) { return QVariant(r.primed); }}},
                                this))
{
    update();
}

bool LanguagePicker::showAuto(bool includeAuto, const QString &query)
{
    if (!includeAuto)
        return false;
    const QString q = normalisedLanguageQuery(query);
    // The query has to be part of the word, not the other way round: "aut" or "tec" keeps the row,
    // "autos" drops it.
    return q.isEmpty() || QStringLiteral("auto").contains(q) || QStringLiteral("detect").contains(q);
}

QList<LanguagePicker::Row> LanguagePicker::rowsFor(bool includeAuto, const QString &current, const QString &query)
{
    QList<Row> rows;
    if (showAuto(includeAuto, query)) {
        const QString name = TranslationLanguages::autoName();
        // The key is no language code, so it cannot meet a language's row.
        rows.append({QStringLiteral("*auto"), name, QStringLiteral("detect"), current == name});
    }
    for (const TranslationLanguage &language : filterLanguages(query))
        rows.append({language.code, language.name, language.code, current == language.name});
    // With nothing typed, Return picks nothing: the first row is only the list's start.
    if (!rows.isEmpty() && !normalisedLanguageQuery(query).isEmpty())
        rows.first().primed = true;
    return rows;
}

// Reads the flag rowsFor() put on the first row, so Return takes the row that is drawn
// highlighted, "Auto" included.
QString LanguagePicker::returnPick() const
{
    const QList<Row> &rows = m_rows->items();
    return !rows.isEmpty() && rows.first().primed ? rows.first().name : QString();
}

void LanguagePicker::setIncludeAuto(bool on)
{
    if (on == m_includeAuto)
        return;
    m_includeAuto = on;
    update();
    Q_EMIT includeAutoChanged();
}

void LanguagePicker::setCurrent(const QString &name)
{
    if (name == m_current)
        return;
    m_current = name;
    update();
    Q_EMIT currentChanged();
}

void LanguagePicker::setQuery(const QString &query)
{
    if (query == m_query)
        return;
    m_query = query;
    update();
    Q_EMIT queryChanged();
}

void LanguagePicker::update()
{
    // The items go in before the signal, because noMatch has rowsChanged as its notifier and
    // counts the rows when it is read again.
    m_rows->setItems(rowsFor(m_includeAuto, m_current, m_query));
    Q_EMIT rowsChanged();
}
