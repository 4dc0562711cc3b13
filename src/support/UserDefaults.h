#pragma once

#include "StoreDocument.h"

#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <QtGlobal>
#include <optional>

// The user's preferences: one JSON object in $XDG_CONFIG_HOME/Halyn/defaults.json. Values are
// bool, integer (64-bit, exact), double, string, string list and data (stored as
// {"$data": "<Base64>"}). A typed read of a value of another type reads as absent. The
// registration domain is in memory only and answers a typed read when the file lacks the key.
//
// Writes are coalesced and leave the main thread: the file is a StoreDocument saved once per
// event-loop turn, which encodes the values there (cheap) and hands the bytes to the thread
// pool for the atomic write and its fsync (about 4 ms on an SSD, far more on a busy disk). A
// slider dragged through sixty values so makes one write per event-loop turn at most, and the
// panel never waits for the disk; an older document never lands over a newer one. Reads always
// see the new value at once. synchronize(), QCoreApplication::aboutToQuit and the destructor
// write on the calling thread. A failed save is tried again after a while on `scheduler` (the
// program's timers unless given).
//
// Main thread only (the background save touches nothing but its own copy of the bytes).
class UserDefaults : public QObject {
    Q_OBJECT
public:
    explicit UserDefaults(const QString &filePath, QObject *parent = nullptr);
    UserDefaults(const QString &filePath, Scheduler &scheduler, QObject *parent = nullptr);
    ~UserDefaults() override;

    // The process-wide store at standardPath(), made on first use.
    static UserDefaults &standard();
    static QString standardPath();

    QString filePath() const;
    // The values a defaults file's bytes hold: its top-level object; nullopt when they are not
    // a JSON object (the file is then unreadable and set aside before the first save).
    static std::optional<QJsonObject> decode(const QByteArray &bytes);

    // Whether the file holds the key (the registration domain does not count).
    bool contains(const QString &key) const;
    // The stored JSON value, else the registered one, else undefined.
    QJsonValue value(const QString &key) const;

    std::optional<bool> boolValue(const QString &key) const;
    // Whole numbers within the 64-bit range only; 2.5 reads as absent.
    std::optional<qint64> intValue(const QString &key) const;
    // Any number.
    std::optional<double> doubleValue(const QString &key) const;
    std::optional<QString> stringValue(const QString &key) const;
    // Arrays whose every element is a string.
    std::optional<QStringList> stringListValue(const QString &key) const;
    std::optional<QByteArray> dataValue(const QString &key) const;

    // Every write emits changed(key), even when the value is the same.
    void setBool(const QString &key, bool value);
    void setInt(const QString &key, qint64 value);
    void setDouble(const QString &key, double value);
    void setString(const QString &key, const QString &value);
    void setStringList(const QString &key, const QStringList &value);
    void setData(const QString &key, const QByteArray &value);
    // Keeps a value of `key` that its reader could not read as the data value
    // "<key>.unreadable-<yyyyMMdd-HHmmss>" (local time of `now`), before a save replaces it, and
    // logs it; that key.
    QString setAside(const QString &key, const QByteArray &value, const QDateTime &now);
    // Emits changed(key) only when the key was there.
    void remove(const QString &key);

    // Adds to the in-memory registration domain (bool, integers, double, QString,
    // QStringList, QByteArray). Emits nothing and writes nothing.
    void registerDefaults(const QVariantMap &defaults);

    // Writes a pending change now. True when nothing is pending or the write succeeded. A change
    // whose save failed (here or in the background) stays pending: it is logged, and written
    // again with the next change, the next synchronize() and at quit.
    bool synchronize();
    // A change not yet on disk (waiting for its save, or its save failed).
    bool hasUnsavedChanges() const;
    // `done` is told on the main thread once the values as they are now are on disk (true) or
    // their save failed (false: they stay pending), without waiting: what a value keeps (a
    // trashed task) may then let its original go.
    void whenSaved(std::function<void(bool onDisk)> done);

Q_SIGNALS:
    void changed(const QString &key);

private:
    QJsonValue lookup(const QString &key) const;
    void store(const QString &key, const QJsonValue &value);
    void scheduleSave();

    QJsonObject m_values;
    QJsonObject m_registered;
    StoreDocument m_document;
    bool m_quitHooked = false;
};
