#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

// The agent's settings file as the hook installers read and write it. Everything in it but the
// entries they add or remove belongs to the user and is written back unchanged in value.
class AgentSettingsFile {
public:
    AgentSettingsFile(QString path, QString backupPath, QString madeHereMark);

    enum class State { missing, object, unusable };
    // A larger file (or one that is no regular file) is unusable, and never rewritten.
    static constexpr qint64 sizeLimit = 16 << 20;
    // Reads the file: a missing file is an empty object; one that is not a JSON object (or
    // cannot be read) is unusable and must never be rewritten. Changes no file.
    State read();
    // The mark that we made the file is there, the file is not (as last read).
    bool markOutlivedFile() const { return m_markOutlivedFile; }
    // After read(): a mark that outlived the file goes, as a file found here later is the
    // user's; true when none is left.
    bool forgetGoneFile(QString *error = nullptr);
    // read(), then forgetGoneFile(): where the file is about to be changed (off the main thread).
    State load();
    State state() const { return m_state; }
    QJsonObject &root() { return m_root; }

    // Writes the object back, pretty-printed with sorted keys, atomically, keeping the file's
    // mode; a symbolic link stays a link and its target is written. The first change of an
    // existing file leaves a backup beside it (never refreshed); a file this class made (noted
    // in the mark) is never backed up, as all it held was ours.
    bool save();
    // Writes back what is left once our entries went. Where that is all the file held before we
    // first wrote it, the file is put back as it was: the backup's bytes (the backup then goes),
    // or, for a file we made, no file at all, and no agent folder when we made that and it is
    // left empty.
    bool restoreOrSave();

    // `object[key]` as an object ("hooks"): true and the value when absent or an object,
    // false when it has another shape.
    static bool objectAt(const QJsonObject &object, const QString &key, QJsonObject &out);
    // `object[key]` as a list of objects (an event's entries), by the same rule.
    static bool objectListAt(const QJsonObject &object, const QString &key, QJsonArray &out);
    // Whether `entry` has a hook whose "command" contains `marker`.
    static bool entryHasMarker(const QJsonValue &entry, const QString &marker);
    // Whether the event's entries (a list of objects under "hooks") carry `marker`.
    bool hasMarkedEntry(const QString &event, const QString &marker) const;

private:
    QString m_path;
    QString m_backupPath;
    QString m_madeHereMark;
    State m_state = State::missing;
    bool m_markOutlivedFile = false;
    QJsonObject m_root;
};
