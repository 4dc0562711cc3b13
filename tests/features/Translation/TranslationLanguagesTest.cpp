/*
 * Pins down the language table, the search over it and the rows a picker shows. filterLanguages()
 * narrows the table by name or code; rowsFor() puts an optional Auto row in front of such matches
 * and marks which row is current and which one Return would take. A LanguagePicker object gives
 * matching answers from properties set one at a time. Expected names are listed in full, so a
 * change to the table can change them too.
 */
#include "LanguagePicker.h"
#include "TranslationLanguages.h"

#include <gtest/gtest.h>

namespace {
QStringList names(const QList<TranslationLanguage> &languages)
{
    QStringList out;
    for (const TranslationLanguage &language : languages)
        out << language.name;
    return out;
}

QStringList names(const QList<LanguagePicker::Row> &rows)
{
    QStringList out;
    for (const LanguagePicker::Row &row : rows)
        out << row.name;
    return out;
}

TEST(TranslationLanguages, TheTableHas109UniqueRowsInNameOrder)
{
    const auto &all = TranslationLanguages::all();
    ASSERT_EQ(all.size(), 109);
    QSet<QString> codes;
    for (qsizetype i = 0; i < all.size(); ++i) {
        codes.insert(all[i].code);
        if (i > 0) {
            // Strict order between neighbours rules out equal names as well as misplaced ones. The
            // codes don't follow that order, so they need the set.
            EXPECT_LT(all[i - 1].name, all[i].name);
        }
    }
    EXPECT_EQ(codes.size(), 109);
    EXPECT_EQ(all.first(), (TranslationLanguage{"Afrikaans", "af"}));
    EXPECT_EQ(all.last(), (TranslationLanguage{"Zulu", "zu"}));
}

TEST(TranslationLanguages, CodeOfAName)
{
    // Hebrew and Javanese use the older codes iw and jw, not he and jv. The name is neither
    // trimmed nor folded in case, so " German" falls back to en.
    const QList<std::pair<QString, QString>> cases = {{"German", "de"},
                                                      {"Hebrew", "iw"},
                                                      {"Chinese (Traditional)", "zh-TW"},
                                                      {"Javanese", "jw"},
                                                      // Exact names only; anything else reads as English.
                                                      {"german", "en"},
                                                      {"Klingon", "en"},
                                                      {"", "en"},
                                                      {"Auto", "en"},
                                                      {" German", "en"}};
    for (const auto &[name, code] : cases)
        EXPECT_EQ(translationCode(name), code) << name.toStdString();
}

TEST(TranslationLanguages, Search)
{
    // A query loses its outer spaces and tabs and is then looked for in the name or the code,
    // whatever its case. "zh" is in no name and matches by code, while "EN" finds Turkmen by its
    // last two letters.
    const QList<std::pair<QString, QStringList>> cases = {
        {"zh", {"Chinese (Simplified)", "Chinese (Traditional)"}},
        {"EN", {"Armenian", "Bengali", "English", "French", "Slovenian", "Turkmen"}},
        {" en ", {"Armenian", "Bengali", "English", "French", "Slovenian", "Turkmen"}},
        {"\ten\t", {"Armenian", "Bengali", "English", "French", "Slovenian", "Turkmen"}},
        {"ge", {"Georgian", "German"}},
        {"iw", {"Hebrew"}},
        {"auto", {}},
        // A line break is kept, so nothing has it.
        {"en\n", {}},
    };
    for (const auto &[query, expected] : cases)
        EXPECT_EQ(names(filterLanguages(query)), expected) << query.toStdString();
    // A blank query means no filter: the whole table comes back in its own order.
    EXPECT_EQ(filterLanguages(QString()), TranslationLanguages::all());
    EXPECT_EQ(filterLanguages(QStringLiteral("   ")), TranslationLanguages::all());
}

TEST(LanguagePicker, AutoRowFollowsTheSideAndTheQuery)
{
    // The query has to lie within "auto" or within "detect": "tec" is inside the second, but "auto
    // detect" spans both and matches neither.
    for (const char *query : {"", "a", "au", "to", "de", "tec", "detect", " AUTO "})
        EXPECT_TRUE(LanguagePicker::showAuto(true, query)) << query;
    for (const char *query : {"auto detect", "ger", "xyz"})
        EXPECT_FALSE(LanguagePicker::showAuto(true, query)) << query;
    EXPECT_FALSE(LanguagePicker::showAuto(false, ""));
}

TEST(LanguagePicker, Rows)
{
    const auto all = LanguagePicker::rowsFor(true, QStringLiteral("German"), {});
    // The Auto row comes on top of the 109 languages.
    ASSERT_EQ(all.size(), 110);
    EXPECT_EQ(all.first(), (LanguagePicker::Row{"*auto", "Auto", "detect", false}));
    EXPECT_EQ(LanguagePicker::rowsFor(false, "German", {}).size(), 109);

    struct Case {
        bool includeAuto;
        QString query;
        QStringList names;
    };
    // "de" finds German by its code and Auto by "detect". Auto stays in front of the languages,
    // which keep their name order.
    const QList<Case> cases = {
        {true, "de", {"Auto", "German"}},
        {true, "to", {"Auto", "Esperanto", "Estonian", "Pashto"}},
        {true, "tec", {"Auto"}},
        {true, "Ger", {"German"}},
        {true, "xyz", {}},
        {false, "xyz", {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(names(LanguagePicker::rowsFor(c.includeAuto, "German", c.query)), c.names) << c.query.toStdString();

    // The chosen row is marked; the others show their code. The first match is primed.
    const auto german = LanguagePicker::rowsFor(false, "German", "ger");
    // The first "de" is the row's id and the second is the text shown beside the name. The two
    // flags are selected and primed.
    EXPECT_EQ(german, (QList<LanguagePicker::Row>{{"de", "German", "de", true, true}}));
    EXPECT_FALSE(LanguagePicker::rowsFor(false, "German", "geo").first().selected);
    const auto withAuto = LanguagePicker::rowsFor(true, "Auto", "a");
    EXPECT_TRUE(withAuto.first().selected);

    LanguagePicker picker;
    picker.setIncludeAuto(false);
    picker.setQuery(QStringLiteral("xyz"));
    EXPECT_TRUE(picker.noMatch());
    picker.setIncludeAuto(true);
    // "tec" is in no language name or code, so the Auto row alone decides noMatch() here.
    picker.setQuery(QStringLiteral("tec"));
    EXPECT_FALSE(picker.noMatch()) << "the Auto row is a match";
}

// Return picks the first row listed once something is typed: that row alone is primed.
TEST(LanguagePicker, ReturnPicksTheFirstMatchOfATypedQuery)
{
    // An empty pick means Return takes no row. Two spaces count as nothing typed. With Auto
    // included, "de" picks Auto, because it is listed before German.
    const struct {
        bool includeAuto;
        const char *query;
        const char *pick;
    } cases[] = {
        {true, "", ""},       {false, "", ""},         {false, "  ", ""}, {false, "fre", "French"},
        {true, "de", "Auto"}, {false, "de", "German"}, {true, "xyz", ""}, {false, " SPA", "Spanish"},
    };
    for (const auto &c : cases) {
        LanguagePicker picker;
        picker.setIncludeAuto(c.includeAuto);
        picker.setCurrent(QStringLiteral("German"));
        picker.setQuery(QString::fromLatin1(c.query));
        EXPECT_EQ(picker.returnPick(), c.pick) << c.query;
        // For an empty pick, *c.pick is the terminating zero, so even row 0 must then be unprimed.
        const auto rows = LanguagePicker::rowsFor(c.includeAuto, "German", c.query);
        for (qsizetype i = 0; i < rows.size(); ++i)
            EXPECT_EQ(rows.at(i).primed, i == 0 && *c.pick) << c.query << " row " << i;
    }
}
}
