/*
 * Keeps the language table and the two ways into it: an exact lookup from display name to code,
 * and the picker's loose search. Both walk the same list in order, so a row added to the table is
 * at once translatable and searchable. The search passes its query through the shared
 * normalisation first, and lower-cases each name and code to match.
 */
#include "TranslationLanguages.h"

// The list is built on the first call and lives until the program ends, so callers may keep the
// reference. Later calls return the same list.
const QList<TranslationLanguage> &TranslationLanguages::all()
{
    // The name is the key the engines hold, so renaming a row makes a stored old name fall back to
    // "en"; "German" has to stay a row because it is the default target. A row's place here is its
    // place in the picker. Some codes are older forms, such as "iw" for Hebrew and "jw" for
    // Javanese, where current ISO 639-1 has "he" and "jv", so they can't be swapped for the newer
    // ones without regard to the endpoint.
    static const QList<TranslationLanguage> table = {
        {QStringLiteral("Afrikaans"), QStringLiteral("af")},
        {QStringLiteral("Albanian"), QStringLiteral("sq")},
        {QStringLiteral("Amharic"), QStringLiteral("am")},
        {QStringLiteral("Arabic"), QStringLiteral("ar")},
        {QStringLiteral("Armenian"), QStringLiteral("hy")},
        {QStringLiteral("Azerbaijani"), QStringLiteral("az")},
        {QStringLiteral("Basque"), QStringLiteral("eu")},
        {QStringLiteral("Belarusian"), QStringLiteral("be")},
        {QStringLiteral("Bengali"), QStringLiteral("bn")},
        {QStringLiteral("Bosnian"), QStringLiteral("bs")},
        {QStringLiteral("Bulgarian"), QStringLiteral("bg")},
        {QStringLiteral("Catalan"), QStringLiteral("ca")},
        {QStringLiteral("Cebuano"), QStringLiteral("ceb")},
        {QStringLiteral("Chinese (Simplified)"), QStringLiteral("zh-CN")},
        {QStringLiteral("Chinese (Traditional)"), QStringLiteral("zh-TW")},
        {QStringLiteral("Corsican"), QStringLiteral("co")},
        {QStringLiteral("Croatian"), QStringLiteral("hr")},
        {QStringLiteral("Czech"), QStringLiteral("cs")},
        {QStringLiteral("Danish"), QStringLiteral("da")},
        {QStringLiteral("Dutch"), QStringLiteral("nl")},
        {QStringLiteral("English"), QStringLiteral("en")},
        {QStringLiteral("Esperanto"), QStringLiteral("eo")},
        {QStringLiteral("Estonian"), QStringLiteral("et")},
        {QStringLiteral("Finnish"), QStringLiteral("fi")},
        {QStringLiteral("French"), QStringLiteral("fr")},
        {QStringLiteral("Frisian"), QStringLiteral("fy")},
        {QStringLiteral("Galician"), QStringLiteral("gl")},
        {QStringLiteral("Georgian"), QStringLiteral("ka")},
        {QStringLiteral("German"), QStringLiteral("de")},
        {QStringLiteral("Greek"), QStringLiteral("el")},
        {QStringLiteral("Gujarati"), QStringLiteral("gu")},
        {QStringLiteral("Haitian Creole"), QStringLiteral("ht")},
        {QStringLiteral("Hausa"), QStringLiteral("ha")},
        {QStringLiteral("Hawaiian"), QStringLiteral("haw")},
        {QStringLiteral("Hebrew"), QStringLiteral("iw")},
        {QStringLiteral("Hindi"), QStringLiteral("hi")},
        {QStringLiteral("Hmong"), QStringLiteral("hmn")},
        {QStringLiteral("Hungarian"), QStringLiteral("hu")},
        {QStringLiteral("Icelandic"), QStringLiteral("is")},
        {QStringLiteral("Igbo"), QStringLiteral("ig")},
        {QStringLiteral("Indonesian"), QStringLiteral("id")},
        {QStringLiteral("Irish"), QStringLiteral("ga")},
        {QStringLiteral("Italian"), QStringLiteral("it")},
        {QStringLiteral("Japanese"), QStringLiteral("ja")},
        {QStringLiteral("Javanese"), QStringLiteral("jw")},
        {QStringLiteral("Kannada"), QStringLiteral("kn")},
        {QStringLiteral("Kazakh"), QStringLiteral("kk")},
        {QStringLiteral("Khmer"), QStringLiteral("km")},
        {QStringLiteral("Kinyarwanda"), QStringLiteral("rw")},
        {QStringLiteral("Korean"), QStringLiteral("ko")},
        {QStringLiteral("Kurdish"), QStringLiteral("ku")},
        {QStringLiteral("Kyrgyz"), QStringLiteral("ky")},
        {QStringLiteral("Lao"), QStringLiteral("lo")},
        {QStringLiteral("Latin"), QStringLiteral("la")},
        {QStringLiteral("Latvian"), QStringLiteral("lv")},
        {QStringLiteral("Lithuanian"), QStringLiteral("lt")},
        {QStringLiteral("Luxembourgish"), QStringLiteral("lb")},
        {QStringLiteral("Macedonian"), QStringLiteral("mk")},
        {QStringLiteral("Malagasy"), QStringLiteral("mg")},
        {QStringLiteral("Malay"), QStringLiteral("ms")},
        {QStringLiteral("Malayalam"), QStringLiteral("ml")},
        {QStringLiteral("Maltese"), QStringLiteral("mt")},
        {QStringLiteral("Maori"), QStringLiteral("mi")},
        {QStringLiteral("Marathi"), QStringLiteral("mr")},
        {QStringLiteral("Mongolian"), QStringLiteral("mn")},
        {QStringLiteral("Myanmar (Burmese)"), QStringLiteral("my")},
        {QStringLiteral("Nepali"), QStringLiteral("ne")},
        {QStringLiteral("Norwegian"), QStringLiteral("no")},
        {QStringLiteral("Nyanja (Chichewa)"), QStringLiteral("ny")},
        {QStringLiteral("Odia (Oriya)"), QStringLiteral("or")},
        {QStringLiteral("Pashto"), QStringLiteral("ps")},
        {QStringLiteral("Persian"), QStringLiteral("fa")},
        {QStringLiteral("Polish"), QStringLiteral("pl")},
        {QStringLiteral("Portuguese"), QStringLiteral("pt")},
        {QStringLiteral("Punjabi"), QStringLiteral("pa")},
        {QStringLiteral("Romanian"), QStringLiteral("ro")},
        {QStringLiteral("Russian"), QStringLiteral("ru")},
        {QStringLiteral("Samoan"), QStringLiteral("sm")},
        {QStringLiteral("Scots Gaelic"), QStringLiteral("gd")},
        {QStringLiteral("Serbian"), QStringLiteral("sr")},
        {QStringLiteral("Sesotho"), QStringLiteral("st")},
        {QStringLiteral("Shona"), QStringLiteral("sn")},
        {QStringLiteral("Sindhi"), QStringLiteral("sd")},
        {QStringLiteral("Sinhala"), QStringLiteral("si")},
        {QStringLiteral("Slovak"), QStringLiteral("sk")},
        {QStringLiteral("Slovenian"), QStringLiteral("sl")},
        {QStringLiteral("Somali"), QStringLiteral("so")},
        {QStringLiteral("Spanish"), QStringLiteral("es")},
        {QStringLiteral("Sundanese"), QStringLiteral("su")},
        {QStringLiteral("Swahili"), QStringLiteral("sw")},
        {QStringLiteral("Swedish"), QStringLiteral("sv")},
        {QStringLiteral("Tagalog (Filipino)"), QStringLiteral("tl")},
        {QStringLiteral("Tajik"), QStringLiteral("tg")},
        {QStringLiteral("Tamil"), QStringLiteral("ta")},
        {QStringLiteral("Tatar"), QStringLiteral("tt")},
        {QStringLiteral("Telugu"), QStringLiteral("te")},
        {QStringLiteral("Thai"), QStringLiteral("th")},
        {QStringLiteral("Turkish"), QStringLiteral("tr")},
        {QStringLiteral("Turkmen"), QStringLiteral("tk")},
        {QStringLiteral("Ukrainian"), QStringLiteral("uk")},
        {QStringLiteral("Urdu"), QStringLiteral("ur")},
        {QStringLiteral("Uyghur"), QStringLiteral("ug")},
        {QStringLiteral("Uzbek"), QStringLiteral("uz")},
        {QStringLiteral("Vietnamese"), QStringLiteral("vi")},
        {QStringLiteral("Welsh"), QStringLiteral("cy")},
        {QStringLiteral("Xhosa"), QStringLiteral("xh")},
        {QStringLiteral("Yiddish"), QStringLiteral("yi")},
        {QStringLiteral("Yoruba"), QStringLiteral("yo")},
        {QStringLiteral("Zulu"), QStringLiteral("zu")},
    };
    return table;
}

QString translationCode(const QString &name)
{
    // The comparison is exact and case-sensitive: "German" gives "de", but "german" matches no
    // row.
    for (const TranslationLanguage &language : TranslationLanguages::all())
        if (language.name == name)
            return language.code;
    // "Auto" ends here as well, since it is not in the table. Callers that may hold it have to
    // test for autoName() first, as TranslationEngineModel does in ignored() and sourceCode().
    return QStringLiteral("en");
}

QString normalisedLanguageQuery(const QString &query)
{
    // Spaces and tabs only: a line break stays part of the query.
    const auto blank = [](QChar c) { return c == u'\t' || c.category() == QChar::Separator_Space; };
    // The two indexes close in on the text to keep, with end one past its last character. For a
    // space, a tab, "Ger" and a space, begin goes from 0 to 2 and end from 6 to 5, which leaves
    // three characters, "Ger", and the result "ger".
    qsizetype begin = 0;
    qsizetype end = query.size();
    // The begin < end test also stops the walk on a query that is all blanks: with three spaces
    // begin reaches 3, the second loop has nothing to do, and the result is empty. Without it,
    // at() would read past the end.
    while (begin < end && blank(query.at(begin)))
        ++begin;
    while (end > begin && blank(query.at(end - 1)))
        --end;
    // Blanks inside the query are kept as typed, so "scots gaelic" finds its row while the same
    // words with two spaces between them do not.
    return query.mid(begin, end - begin).toLower();
}

QList<TranslationLanguage> filterLanguages(const QString &query)
{
    const QString q = normalisedLanguageQuery(query);
    // Tested after normalising, so a query of spaces alone gives the full table, like an empty
    // one.
    if (q.isEmpty())
        return TranslationLanguages::all();
    QList<TranslationLanguage> found;
    // One condition covers name and code, so a row matching on both is still added once. "zh"
    // finds the two Chinese rows by code, and "ger" finds German by name. The code has to be
    // lower-cased too: the query "zh-CN" arrives as "zh-cn" and would otherwise miss its own row.
    for (const TranslationLanguage &language : TranslationLanguages::all())
        if (language.name.toLower().contains(q) || language.code.toLower().contains(q))
            found.append(language);
    // A query that matches nothing gives an empty list, not the full table; "auto" is such a
    // query, as no name or code contains it.
    return found;
}
