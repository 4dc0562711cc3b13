#pragma once

#include "DownloadScan.h"

#include <QString>

#include <optional>

// What the download notices show, decided here so the wing views only draw.
namespace DownloadNotice {
// A total is known when present and at least 1.
bool hasKnownTotal(const std::optional<Download> &download);
// bytesSoFar / total within 0…1; 0 without a known total.
double fraction(const std::optional<Download> &download);
// The drawn arc: the fraction, never below 0.02 so a short arc always shows.
double ringArc(const std::optional<Download> &download);
// "" without a download; "37%" with a known total (rounded half away from zero, 0–100%);
// else the bytes received so far.
QString label(const std::optional<Download> &download);
// A byte count in decimal units, never below kilobytes nor above gigabytes: "0 kB", "12 kB",
// "4.2 MB", "1.25 GB".
QString byteCount(qint64 bytes);
// "Downloaded · name", or "Downloaded" without a name.
QString doneText(const QString &name);
// The part of doneText before the name ("Downloaded · "), which the wing never elides.
QString doneWord(const QString &name);
}
