/*
 * Matches this program's language codes with Apertium's mode names and package names, by lookups
 * in two fixed tables and without starting a process. The text Apertium prints becomes a list of
 * mode names, and that list is what the mode search for a language pair works on. The search tries
 * the codes of both languages in table order, so the tables decide which mode wins. The package
 * lookup is separate: it uses the program's own codes and knows nothing of what is installed.
 */
#include "ApertiumModes.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>

namespace {
// The order inside each list is a ranking, because modeFor returns the first hit. For "hr" the
// list is hbs_HR, hbs, hr, so a mode made for that variant is found before the general one.
// Reordering a list changes which installed mode is chosen.
const QHash<QString, QStringList> &codeTable()
{
    static const QHash<QString, QStringList> table = {
        {QStringLiteral("af"), {QStringLiteral("afr"), QStringLiteral("af")}},
        {QStringLiteral("be"), {QStringLiteral("bel"), QStringLiteral("be")}},
        {QStringLiteral("bg"), {QStringLiteral("bul"), QStringLiteral("bg")}},
        {QStringLiteral("bs"), {QStringLiteral("hbs_BS"), QStringLiteral("hbs"), QStringLiteral("bs")}},
        {QStringLiteral("ca"), {QStringLiteral("cat"), QStringLiteral("ca")}},
        {QStringLiteral("da"), {QStringLiteral("dan"), QStringLiteral("da")}},
        {QStringLiteral("de"), {QStringLiteral("deu"), QStringLiteral("de")}},
        {QStringLiteral("en"), {QStringLiteral("eng"), QStringLiteral("en")}},
        {QStringLiteral("eo"), {QStringLiteral("epo"), QStringLiteral("eo")}},
        {QStringLiteral("es"), {QStringLiteral("spa"), QStringLiteral("es")}},
        {QStringLiteral("eu"), {QStringLiteral("eus"), QStringLiteral("eu")}},
        {QStringLiteral("fr"), {QStringLiteral("fra"), QStringLiteral("fr")}},
        {QStringLiteral("gl"), {QStringLiteral("glg"), QStringLiteral("gl")}},
        {QStringLiteral("hi"), {QStringLiteral("hin"), QStringLiteral("hi")}},
        {QStringLiteral("hr"), {QStringLiteral("hbs_HR"), QStringLiteral("hbs"), QStringLiteral("hr")}},
        {QStringLiteral("id"), {QStringLiteral("ind"), QStringLiteral("id")}},
        {QStringLiteral("is"), {QStringLiteral("isl"), QStringLiteral("is")}},
        {QStringLiteral("it"), {QStringLiteral("ita"), QStringLiteral("it")}},
        {QStringLiteral("mk"), {QStringLiteral("mkd"), QStringLiteral("mk")}},
        {QStringLiteral("ms"), {QStringLiteral("zlm"), QStringLiteral("msa"), QStringLiteral("ms")}},
        {QStringLiteral("nl"), {QStringLiteral("nld"), QStringLiteral("nl")}},
        {QStringLiteral("no"), {QStringLiteral("nor"), QStringLiteral("nob"), QStringLiteral("no")}},
        {QStringLiteral("pl"), {QStringLiteral("pol"), QStringLiteral("pl")}},
        {QStringLiteral("pt"), {QStringLiteral("por"), QStringLiteral("pt")}},
        {QStringLiteral("ro"), {QStringLiteral("ron"), QStringLiteral("ro")}},
        {QStringLiteral("ru"), {QStringLiteral("rus"), QStringLiteral("ru")}},
        {QStringLiteral("sl"), {QStringLiteral("slv"), QStringLiteral("sl")}},
        {QStringLiteral("sr"), {QStringLiteral("hbs_SR"), QStringLiteral("hbs"), QStringLiteral("sr")}},
        {QStringLiteral("sv"), {QStringLiteral("swe"), QStringLiteral("sv")}},
        {QStringLiteral("uk"), {QStringLiteral("ukr"), QStringLiteral("uk")}},
        {QStringLiteral("ur"), {QStringLiteral("urd"), QStringLiteral("ur")}},
    };
    return table;
}

// One package and the languages on its two sides, written in the program's codes ("en"), not in
// mode codes ("eng"). A side is a list because one package can serve several languages.
struct PairPackage {
    const char *package;
    QStringList first;
    QStringList second;
    // Both directions, or only first → second.
    bool both;
};

const QList<PairPackage> &packageTable()
{
    // Three language codes share the hbs packages, so each such package needs one row rather than
    // three.
    const QStringList hbs = {QStringLiteral("hr"), QStringLiteral("sr"), QStringLiteral("bs")};
    const auto one = [](const char *code) { return QStringList{QString::fromLatin1(code)}; };
    static const QList<PairPackage> table = {
        {"apertium-afr-nld", one("af"), one("nl"), true},  {"apertium-bel-rus", one("be"), one("ru"), true},
        {"apertium-cat-ita", one("ca"), one("it"), true},  {"apertium-dan-nor", one("da"), one("no"), true},
        {"apertium-en-gl", one("en"), one("gl"), true},    {"apertium-eng-cat", one("en"), one("ca"), true},
        {"apertium-eng-spa", one("en"), one("es"), true},  {"apertium-eo-ca", one("ca"), one("eo"), false},
        {"apertium-eo-en", one("en"), one("eo"), false},   {"apertium-eo-es", one("es"), one("eo"), false},
        {"apertium-eo-fr", one("fr"), one("eo"), false},   {"apertium-es-gl", one("es"), one("gl"), true},
        {"apertium-es-pt", one("es"), one("pt"), true},    {"apertium-es-ro", one("es"), one("ro"), true},
        {"apertium-eu-en", one("eu"), one("en"), false},   {"apertium-eu-es", one("eu"), one("es"), false},
        {"apertium-fr-es", one("fr"), one("es"), true},    {"apertium-fra-cat", one("fr"), one("ca"), true},
        {"apertium-hbs-eng", hbs, one("en"), true},        {"apertium-hbs-mkd", hbs, one("mk"), true},
        {"apertium-hbs-slv", hbs, one("sl"), true},        {"apertium-ind-zlm", one("id"), one("ms"), true},
        {"apertium-isl-eng", one("is"), one("en"), false}, {"apertium-isl-swe", one("is"), one("sv"), true},
        {"apertium-mkd-bul", one("mk"), one("bg"), true},  {"apertium-mkd-eng", one("mk"), one("en"), true},
        {"apertium-por-cat", one("pt"), one("ca"), true},  {"apertium-pt-gl", one("pt"), one("gl"), true},
        {"apertium-rus-ukr", one("ru"), one("uk"), true},  {"apertium-spa-cat", one("es"), one("ca"), true},
        {"apertium-spa-ita", one("es"), one("it"), true},  {"apertium-swe-dan", one("sv"), one("da"), true},
        {"apertium-swe-nor", one("sv"), one("no"), true},  {"apertium-urd-hin", one("ur"), one("hi"), true},
    };
    return table;
}
}

QStringList ApertiumModes::codesFor(const QString &languageCode)
{
    // An unknown code yields an empty list, which makes the loops in modeFor run zero times and
    // end in no mode.
    return codeTable().value(languageCode);
}

QStringList ApertiumModes::parseList(const QString &output)
{
    // At least one hyphen is required, so a lone word such as "eng" is dropped. More than two
    // parts are let through: "eng-spa-x" stays in the list, but modeFor does not pick it for eng
    // to spa.
    static const QRegularExpression modeName(QStringLiteral("^[A-Za-z0-9_]+(-[A-Za-z0-9_]+)+$"));
    QStringList modes;
    // The set only answers whether a name was seen; the list keeps the order in which the names
    // were printed.
    QSet<QString> seen;
    for (const QString &line : output.split(u'\n')) {
        const QString mode = line.trimmed();
        if (mode.isEmpty() || !modeName.match(mode).hasMatch() || seen.contains(mode))
            continue;
        seen.insert(mode);
        modes.append(mode);
    }
    return modes;
}

// For en to es the pairs are tried as eng-spa, eng-es, en-spa, en-es. Each pair is checked for an
// exact name and then for variants before the next pair is tried. So for es to en, with "es-en"
// and "spa-eng_US" installed, the result is "spa-eng_US": the variant of an earlier pair beats the
// exact name of a later one.
std::optional<QString> ApertiumModes::modeFor(const QString &sourceCode, const QString &targetCode,
                                              const QStringList &modes)
{
    const QStringList sources = codesFor(sourceCode);
    const QStringList targets = codesFor(targetCode);
    for (const QString &s : sources)
        for (const QString &t : targets) {
            const QString plain = s + u'-' + t;
            if (modes.contains(plain))
                return plain;
            // A variant is the plain name, an underscore and a rest without a hyphen. "spa-eng_US"
            // counts for spa-eng; "spa-eng_US-x" does not, since its further part makes it another
            // kind of name.
            QStringList variants;
            for (const QString &mode : modes)
                if (mode.startsWith(plain + u'_') && !mode.mid(plain.size() + 1).contains(u'-'))
                    variants.append(mode);
            if (!variants.isEmpty()) {
                // Sorting makes the choice among several variants independent of the order in
                // which the modes were listed.
                std::sort(variants.begin(), variants.end());
                return variants.first();
            }
        }
    return std::nullopt;
}

// The first matching row wins. From en to hr, the apertium-hbs-eng row matches in reverse, which
// its flag allows. From en to eu nothing is found, because apertium-eu-en is marked as one-way
// from eu.
std::optional<QString> ApertiumModes::packageFor(const QString &sourceCode, const QString &targetCode)
{
    for (const PairPackage &pair : packageTable()) {
        if (pair.first.contains(sourceCode) && pair.second.contains(targetCode))
            return QString::fromLatin1(pair.package);
        if (pair.both && pair.second.contains(sourceCode) && pair.first.contains(targetCode))
            return QString::fromLatin1(pair.package);
    }
    return std::nullopt;
}
