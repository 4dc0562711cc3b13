#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// Apertium's side of the language table, apart from the process (fuzzed in memory): which mode
// codes stand for a language, which installed mode translates a pair, and which Debian 12
// package brings a pair that is missing.
namespace ApertiumModes {
// The mode codes of a language code of the table, preferred first: the three-letter code, the
// older two-letter one, a regional variant ("hbs_HR"). Empty: Apertium has no such language.
QStringList codesFor(const QString &languageCode);
// The modes `apertium -l` lists: one per line, white space trimmed, blank lines and anything
// that is no mode name dropped, each once.
QStringList parseList(const QString &output);
// The installed mode that translates the pair directly: "<src>-<tgt>" for the first codes that
// have one, else a variant of it ("spa-eng_US"); nothing without a direct mode (no pivot).
std::optional<QString> modeFor(const QString &sourceCode, const QString &targetCode, const QStringList &modes);
// The Debian package that provides the pair, when one does.
std::optional<QString> packageFor(const QString &sourceCode, const QString &targetCode);
}
