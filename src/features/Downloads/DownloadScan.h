#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

// One download as the notch shows it.
struct Download {
    // The final file name: the partial file's name without its last extension.
    QString name;
    qint64 bytesSoFar = 0;
    // Known only where a download tool records it; none for browsers' partial files here.
    std::optional<qint64> totalBytes;

    bool operator==(const Download &) const = default;
};

// One look at a downloads folder: which partial files exist, which tracked ones became their
// finished file, and which download is the newest. Reads the file system only; runs off the
// main thread.
namespace DownloadScan {
// Full path of a partial file → its display name, as one scan leaves it for the next.
using Tracked = QMap<QString, QString>;

struct Result {
    // Display names of tracked downloads whose finished file now stands in their place, in the
    // tracked map's order.
    QStringList finished;
    Tracked tracked;
    // The partial file modified last (ties: the first by name).
    std::optional<Download> active;
    bool anyPartial = false;
};

// Browsers' partial-file extensions, compared in lower case: "download", "crdownload", "part",
// "partial".
bool isPartialName(const QString &fileName);
// The name without its last extension ("report.pdf" for "report.pdf.crdownload").
QString displayName(const QString &fileName);
// A file's size, or the sum of a folder's files (hidden ones too, links not followed);
// unreadable sizes count 0.
qint64 sizeOf(const QString &path);
Download makeDownload(const QString &path);

// Lists `folder` (one level, hidden entries skipped; an unreadable folder is empty).
Result scan(const QString &folder, const Tracked &tracked);
}
