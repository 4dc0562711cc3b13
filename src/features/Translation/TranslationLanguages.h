#pragma once

#include <QList>
#include <QString>

// The languages the translation module offers, by English display name, with the code the web
// endpoint takes. The engines keep the chosen languages as names; "Auto" (source only) stands for
// detection and is no row of the table.
struct TranslationLanguage {
    QString name;
    QString code;
    QString id() const { return code; }
    friend bool operator==(const TranslationLanguage &, const TranslationLanguage &) = default;
};

namespace TranslationLanguages {
// The source-language name that means "detect it".
inline QString autoName()
{
    return QStringLiteral("Auto");
}
// The defaults of every fresh engine.
inline QString defaultTarget()
{
    return QStringLiteral("German");
}
// The 109 rows, alphabetical by name.
const QList<TranslationLanguage> &all();
}

// The code of the row with exactly this name; "en" when none has it.
QString translationCode(const QString &name);
// The picker's search: spaces and tabs trimmed, lower-cased, a substring of a row's lower-cased
// name or code; empty gives every row. Table order, each row once.
QList<TranslationLanguage> filterLanguages(const QString &query);
// The picker's normalisation of a query (also for its "Auto" row).
QString normalisedLanguageQuery(const QString &query);
