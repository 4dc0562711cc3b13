/*
 * Turns one download reading into the percentage, arc and wording that the wings draw. Percentage
 * and arc rest on the same test for a known total, so a missing or zero total never reaches the
 * division; the label then falls back to a byte count. The functions keep no state.
 */
#include "DownloadNotice.h"

#include <QCoreApplication>
#include <QLocale>

#include <algorithm>
#include <cmath>

namespace DownloadNotice {

bool hasKnownTotal(const std::optional<Download> &download)
{
    return download && download->totalBytes && *download->totalBytes >= 1;
}

double fraction(const std::optional<Download> &download)
{
    if (!hasKnownTotal(download))
        return 0;
    // More bytes than the total still give 1. With 150 of 400 bytes it is 0.375, which label
    // rounds to "38%".
    const double f = double(download->bytesSoFar) / double(*download->totalBytes);
    return std::clamp(f, 0.0, 1.0);
}

double ringArc(const std::optional<Download> &download)
{
    return std::max(fraction(download), 0.02);
}

QString label(const std::optional<Download> &download)
{
    if (!download)
        return {};
    if (hasKnownTotal(download))
        return QString::number(std::lround(fraction(download) * 100.0)) + u'%';
    return byteCount(std::max<qint64>(download->bytesSoFar, 0));
}

QString byteCount(qint64 bytes)
{
    const QLocale locale;
    const double b = double(std::max<qint64>(bytes, 0));
    // The unit follows the rounded value, so 999,999 bytes read "1.0 MB", not "1000 kB".
    if (std::round(b / 1e3) < 1000)
        return QCoreApplication::translate("DownloadNotice", "%1 kB").arg(locale.toString(std::round(b / 1e3), 'f', 0));
    // Tested in tenths of a megabyte, the precision shown: 999,949,999 bytes stay at 999.9 MB,
    // while 999,950,000 round to 10000 tenths and read as 1.00 GB.
    if (std::round(b / 1e5) < 10000)
        return QCoreApplication::translate("DownloadNotice", "%1 MB").arg(locale.toString(b / 1e6, 'f', 1));
    return QCoreApplication::translate("DownloadNotice", "%1 GB").arg(locale.toString(b / 1e9, 'f', 2));
}

QString doneText(const QString &name)
{
    if (name.isEmpty())
        return QCoreApplication::translate("DownloadNotice", "Downloaded");
    return QCoreApplication::translate("DownloadNotice", "Downloaded · %1").arg(name);
}

QString doneWord(const QString &name)
{
    if (name.isEmpty())
        return QCoreApplication::translate("DownloadNotice", "Downloaded");
    return QCoreApplication::translate("DownloadNotice", "Downloaded · ");
}
}
