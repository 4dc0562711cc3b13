/*
 * Keeps a user's JSON settings file in memory as one object, lets callers edit it through root(),
 * and writes it back whole. read() or load() must come first, because the state they set decides
 * whether save() and restoreOrSave() may write at all. Two side files remember how things stood
 * before the first write: a backup holding the old bytes, or a mark saying that no file was there.
 * save() creates them, restoreOrSave() uses them up, and a mark that has outlived its file is
 * dropped by forgetGoneFile().
 */
#include "AgentSettingsFile.h"

#include "AppPaths.h"
#include "AtomicFile.h"
#include "OutsideFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>

namespace {
// The mark's content when the agent's folder was made along with the file.
const QByteArray madeFolderNote = QByteArrayLiteral("folder");
}

AgentSettingsFile::AgentSettingsFile(QString path, QString backupPath, QString madeHereMark)
    : m_path(std::move(path)), m_backupPath(std::move(backupPath)), m_madeHereMark(std::move(madeHereMark))
{}

AgentSettingsFile::State AgentSettingsFile::load()
{
    read();
    forgetGoneFile();
    return m_state;
}

// Acts on the flag set by the last read(), not on the disk as it is now. When the removal fails
// the flag stays set, so a later call tries again.
bool AgentSettingsFile::forgetGoneFile(QString *error)
{
    // The file we made is gone: a file found here later is the user's.
    if (!m_markOutlivedFile)
        return true;
    if (!AtomicFile::remove(m_madeHereMark, error))
        return false;
    m_markOutlivedFile = false;
    return true;
}

AgentSettingsFile::State AgentSettingsFile::read()
{
    // Cleared first, so a missing or unusable file leaves an empty object and not what an earlier
    // read found.
    m_root = {};
    m_markOutlivedFile = false;
    // exists() follows links and is false for a dangling one. The extra link test keeps such a
    // link from passing as a missing file.
    if (!QFileInfo::exists(m_path) && !QFileInfo(m_path).isSymLink()) {
        m_markOutlivedFile = QFileInfo::exists(m_madeHereMark) || QFileInfo(m_madeHereMark).isSymLink();
        return m_state = State::missing;
    }
    // The agent's own file, which a user may link elsewhere; never a FIFO that would hang us.
    const OutsideFile::Read read = OutsideFile::whole(m_path, sizeLimit);
    if (!read.ok())
        return m_state = State::unusable;
    // A syntax error or an empty file gives a null document, so the isObject() test rejects these
    // as well as a top-level array.
    const QJsonDocument doc = QJsonDocument::fromJson(read.bytes);
    if (!doc.isObject())
        return m_state = State::unusable;
    m_root = doc.object();
    return m_state = State::object;
}

bool AgentSettingsFile::save()
{
    // Only unusable stops here: after a read that found no file, saving creates it from m_root.
    if (m_state == State::unusable)
        return false;
    const QFileInfo info(m_path);
    // Has to be asked before mkpath(), which would make the answer true in either case. The mark
    // records it further down.
    const bool folderExisted = QFileInfo(info.absolutePath()).isDir();
    QDir().mkpath(info.absolutePath());
    // Through a link, the file it names is the one to replace.
    QString target = m_path;
    if (info.isSymLink()) {
        target = info.symLinkTarget();
        if (target.isEmpty())
            return false;
    }
    const bool existed = QFileInfo::exists(target);
    // The backup is taken once, while the file still lacks our entries; copying again later would
    // capture them. A file with the mark began as ours, so there is no earlier content to keep.
    if (existed && !QFileInfo::exists(m_backupPath) && !QFileInfo::exists(m_madeHereMark)) {
        // Read again as it was loaded: what took its place meanwhile is not copied.
        const OutsideFile::Read original = OutsideFile::whole(target, sizeLimit);
        if (!original.ok())
            return false;
        AtomicFile::write(m_backupPath, original.bytes);
    }
    if (!AtomicFile::write(target, QJsonDocument(m_root).toJson(QJsonDocument::Indented)))
        return false;
    // Reached only once the settings were written, so a failed write leaves no mark behind. An
    // empty mark means that the folder was there already.
    if (!existed && !QFileInfo::exists(m_backupPath)) {
        AppPaths::ensurePrivateFolder(QFileInfo(m_madeHereMark).absolutePath());
        AtomicFile::write(m_madeHereMark, folderExisted ? QByteArray() : madeFolderNote);
    }
    return true;
}

// Tries three endings in turn: delete a file we made, put back the backup's bytes, or save what is
// left. If the backup held {"b":1,"a":2} and the root is again a=2, b=1, the old bytes return with
// their own spacing and key order.
bool AgentSettingsFile::restoreOrSave()
{
    if (m_state == State::unusable)
        return false;
    const QFileInfo info(m_path);
    // All three conditions matter: a key the user added keeps the file, a link is the user's own
    // and must not be deleted, and without the mark the file was not made here.
    if (m_root.isEmpty() && !info.isSymLink() && QFileInfo::exists(m_madeHereMark)) {
        const bool madeFolder = OutsideFile::whole(m_madeHereMark, 64).bytes == madeFolderNote;
        // A failed remove still counts as done when the file is already gone.
        if (!QFile::remove(m_path) && QFileInfo::exists(m_path))
            return false;
        QFile::remove(m_madeHereMark);
        // Fails, as it should, once anything else lives there.
        if (madeFolder)
            QDir().rmdir(info.absolutePath());
        return true;
    }
    if (QFileInfo::exists(m_backupPath)) {
        const OutsideFile::Read backup = OutsideFile::whole(m_backupPath, sizeLimit);
        const QJsonDocument before = QJsonDocument::fromJson(backup.bytes);
        // Objects compare by value, so key order and whitespace in the backup make no difference.
        if (backup.ok() && before.isObject() && before.object() == m_root) {
            const QString target = info.isSymLink() ? info.symLinkTarget() : m_path;
            if (target.isEmpty() || !AtomicFile::write(target, backup.bytes))
                return false;
            // Dropped only after the write succeeded. With it gone, the next save() of an existing
            // file takes a fresh backup.
            QFile::remove(m_backupPath);
            return true;
        }
    }
    // The settings differ from what they were before the first write, so they are saved as they
    // are and the backup stays.
    return save();
}

// On false, `out` is left untouched. A JSON null is a value of the wrong shape, not an absent key.
bool AgentSettingsFile::objectAt(const QJsonObject &object, const QString &key, QJsonObject &out)
{
    const QJsonValue v = object.value(key);
    if (v.isUndefined()) {
        out = {};
        return true;
    }
    if (!v.isObject())
        return false;
    out = v.toObject();
    return true;
}

// One entry that is not an object rejects the whole list, and `out` is set only after each entry
// has passed.
bool AgentSettingsFile::objectListAt(const QJsonObject &object, const QString &key, QJsonArray &out)
{
    const QJsonValue v = object.value(key);
    if (v.isUndefined()) {
        out = {};
        return true;
    }
    if (!v.isArray())
        return false;
    for (const QJsonValue &entry : v.toArray())
        if (!entry.isObject())
            return false;
    out = v.toArray();
    return true;
}

// A substring match, so the marker is found whatever else the command holds around it. An entry
// that is no object turns into an empty one and gives false.
bool AgentSettingsFile::entryHasMarker(const QJsonValue &entry, const QString &marker)
{
    const QJsonValue hooks = entry.toObject().value(QLatin1String("hooks"));
    if (!hooks.isArray())
        return false;
    for (const QJsonValue &hook : hooks.toArray()) {
        const QJsonValue command = hook.toObject().value(QLatin1String("command"));
        if (command.isString() && command.toString().contains(marker))
            return true;
    }
    return false;
}

// Needs a read() or load() before it: the state starts as missing, which answers false. Wrong
// shapes also answer false, so false does not mean that an entry may be added.
bool AgentSettingsFile::hasMarkedEntry(const QString &event, const QString &marker) const
{
    if (m_state != State::object)
        return false;
    QJsonObject hooks;
    QJsonArray entries;
    if (!m_root.value(QLatin1String("hooks")).isObject() || !objectAt(m_root, QStringLiteral("hooks"), hooks)
        || !hooks.value(event).isArray() || !objectListAt(hooks, event, entries))
        return false;
    for (const QJsonValue &entry : entries)
        if (entryHasMarker(entry, marker))
            return true;
    return false;
}
