#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QJsonDocument>
#include <QString>
#include <functional>
#include <optional>

class Clock;

// Whole-file writes that never leave a half-written file behind: the bytes go to a temporary
// file in the same folder, which then replaces the old one. An existing file keeps its mode;
// a new one is private to the user (0600). Missing parent folders are created 0700.
namespace AtomicFile {
bool write(const QString &path, const QByteArray &bytes, QString *error = nullptr);
// Writes a file that is not there yet (0600), whole or not at all (a temporary name, then
// renamed; false when the name is taken), without waiting for the disk: for files that a
// document saved later names, which has them synced first (StoreWriter::save's syncFirst).
bool writeNew(const QString &path, QByteArrayView bytes, QString *error = nullptr);
// Waits until the file's content is on the disk; false when it cannot be opened or synced.
bool syncToDisk(const QString &path);
// Removes the file (a link, not what it names); true when it is gone afterwards, also when it
// was gone before.
bool remove(const QString &path, QString *error = nullptr);
// Tests only: told of every write() and remove() with its path, on the thread that makes it
// (what must not run on the main thread is found this way). Empty: nobody is told.
void setObserverForTesting(std::function<void(const QString &path)> observer);
}

// One JSON document on disk, read whole and written whole. A file that exists but cannot be
// decoded is moved aside as "<name>.unreadable-<yyyyMMdd-HHmmss>" before the first save, so no
// save ever destroys data the program could not read. Not thread-safe: one owner at a time.
class JsonStoreFile {
public:
    explicit JsonStoreFile(QString path);
    JsonStoreFile(QString path, const Clock &clock);

    const QString &path() const { return m_path; }

    // No store file is read past this size: a larger one counts as unreadable.
    static constexpr qint64 sizeLimit = 64 * 1024 * 1024;

    // The file's bytes; nullopt when it does not exist. A file that exists but cannot be read
    // (no permission, not a regular file, over sizeLimit) counts as unreadable.
    std::optional<QByteArray> loadBytes();
    // The decoded document; nullopt when the file is missing or not JSON (then unreadable).
    std::optional<QJsonDocument> loadJson();
    // What loadJson makes of a file's bytes.
    static std::optional<QJsonDocument> decodeJson(const QByteArray &bytes);
    // For callers whose own decoding of loaded bytes failed. Logs the file and why it is not
    // used ("not JSON at byte N", "wrong type", or `reason`), once.
    void markUnreadable(const QString &reason = {});
    bool isUnreadable() const { return m_unreadable; }

    // Sets an unreadable file aside (once), then writes atomically.
    bool save(const QByteArray &bytes, QString *error = nullptr);
    bool saveJson(const QJsonDocument &document, QString *error = nullptr);

    // Renames `path` to its unreadable name for the local time `now`; a name already taken
    // gets "-2", "-3", … appended. Returns the new path, or an empty string on failure.
    static QString setAside(const QString &path, const QDateTime &now);

private:
    QString m_path;
    const Clock *m_clock;
    bool m_unreadable = false;
    QString m_unreadableReason;
};
