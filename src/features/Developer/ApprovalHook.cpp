/*
 * Adds and removes the program's entries in the agent's hook settings, and writes the scripts
 * those entries run. Each operation builds its own AgentSettingsFile, reads it, edits a copy of
 * the "hooks" object and puts that copy back before saving. Entries are recognised by a marker
 * inside their command, so the user's other entries keep their place. The approval hooks and the
 * alerts hook share the helpers at the top and differ in events and markers.
 */
#include "ApprovalHook.h"

#include "AgentSettingsFile.h"
#include "AppPaths.h"
#include "AtomicFile.h"

#include <QFile>
#include <QJsonArray>

namespace {
const QString kHooks = QStringLiteral("hooks");
const QString kPre = QStringLiteral("PreToolUse");
const QString kPost = QStringLiteral("PostToolUse");
const QString kNotification = QStringLiteral("Notification");

AgentSettingsFile settingsOf(const AgentFiles &files)
{
    return AgentSettingsFile(files.settingsFile(), files.settingsBackup(), files.settingsMadeHere());
}

// Without a timeout the key is left out altogether, not written as null.
QJsonObject commandHook(const QString &command, std::optional<int> timeout)
{
    QJsonObject hook{{QStringLiteral("type"), QStringLiteral("command")}, {QStringLiteral("command"), command}};
    if (timeout)
        hook.insert(QStringLiteral("timeout"), *timeout);
    return hook;
}

// Gives {"hooks":[hook]}, plus "matcher" when one is passed. This is the shape that
// entryHasMarker() searches later.
QJsonObject entry(std::optional<QString> matcher, const QJsonObject &hook)
{
    QJsonObject e{{kHooks, QJsonArray{hook}}};
    if (matcher)
        e.insert(QStringLiteral("matcher"), *matcher);
    return e;
}

QJsonArray withoutMarked(const QJsonArray &entries, const QString &marker)
{
    QJsonArray kept;
    for (const QJsonValue &e : entries)
        if (!AgentSettingsFile::entryHasMarker(e, marker))
            kept.append(e);
    return kept;
}

// Removes the entries carrying each event's marker; emptied keys go. A file without them is left
// untouched; one left as it was before we first wrote it is put back byte for byte.
bool removeMarked(const AgentFiles &files, std::initializer_list<std::pair<QString, QString>> marked)
{
    AgentSettingsFile settings = settingsOf(files);
    // A missing file, or one without a "hooks" object, has nothing to take out, which counts as
    // success.
    if (settings.load() != AgentSettingsFile::State::object || !settings.root().value(kHooks).isObject())
        return true;
    QJsonObject hooks = settings.root().value(kHooks).toObject();
    bool changed = false;
    for (const auto &[event, marker] : marked) {
        QJsonArray entries;
        // The isArray() test comes first because objectListAt() accepts an absent key as an empty
        // list. An event of another shape is skipped and stays as it is.
        if (!hooks.value(event).isArray() || !AgentSettingsFile::objectListAt(hooks, event, entries))
            continue;
        const QJsonArray kept = withoutMarked(entries, marker);
        // withoutMarked() only ever drops entries, so an equal size means that none was ours.
        if (kept.size() == entries.size())
            continue;
        changed = true;
        // Empty lists and an empty "hooks" must go, or the root could not equal the backup again.
        // For a file we made with only our hooks in it, this leaves an empty root, and
        // restoreOrSave() then deletes the file.
        if (kept.isEmpty())
            hooks.remove(event);
        else
            hooks.insert(event, kept);
    }
    // Nothing of ours: the user's file stays exactly as it is.
    if (!changed)
        return true;
    if (hooks.isEmpty())
        settings.root().remove(kHooks);
    else
        settings.root().insert(kHooks, hooks);
    return settings.restoreOrSave();
}
}

bool ApprovalHook::isInstalled(const AgentFiles &files, bool *madeFileGone)
{
    AgentSettingsFile settings = settingsOf(files);
    // read() and not load(), because load() may remove the mark and this query must change no
    // file.
    settings.read();
    if (madeFileGone)
        *madeFileGone = settings.markOutlivedFile();
    return settings.hasMarkedEntry(kPre, preMarker);
}

bool ApprovalHook::forgetGoneSettings(const AgentFiles &files, QString *error)
{
    // The flag lives in the object, so a fresh one has to read() before forgetGoneFile() has
    // anything to act on.
    AgentSettingsFile settings = settingsOf(files);
    settings.read();
    QString why;
    if (settings.forgetGoneFile(&why))
        return true;
    if (error)
        *error = QStringLiteral("cannot remove %1: %2").arg(files.settingsMadeHere(), why);
    return false;
}

bool ApprovalHook::writeScript(const AgentFiles &files, const HookScripts::Limits &limits)
{
    AppPaths::ensurePrivateFolder(files.approvals());
    const bool pre = AtomicFile::write(files.preToolScript(), HookScripts::preToolUse(files.approvals(), limits));
    // Both writes run before their results are joined, so a failure of the first does not keep the
    // second from being tried.
    const bool post = AtomicFile::write(files.postToolScript(), HookScripts::postToolUse(files.approvals()));
    // The agent runs them through sh: like everything in the data folder they are the user's alone
    // (a script an earlier version left open is closed again).
    const auto privateFile = QFile::ReadOwner | QFile::WriteOwner;
    QFile::setPermissions(files.preToolScript(), privateFile);
    QFile::setPermissions(files.postToolScript(), privateFile);
    return pre && post;
}

bool ApprovalHook::install(const AgentFiles &files)
{
    AgentSettingsFile settings = settingsOf(files);
    if (settings.load() == AgentSettingsFile::State::unusable)
        return false;
    QJsonObject hooks;
    QJsonArray pre, post;
    // All shapes are checked before anything is written, so a refusal here leaves neither new
    // scripts nor changed settings.
    if (!AgentSettingsFile::objectAt(settings.root(), kHooks, hooks)
        || !AgentSettingsFile::objectListAt(hooks, kPre, pre) || !AgentSettingsFile::objectListAt(hooks, kPost, post))
        return false;
    // Scripts come before settings: if they cannot be written, the settings are not made to point
    // at them.
    if (!writeScript(files))
        return false;
    // Removing before appending makes a repeated install safe to run: [ours, user] becomes [user,
    // ours], with one entry carrying the current command and timeout.
    pre = withoutMarked(pre, preMarker);
    pre.append(entry(matcher, commandHook(HookScripts::scriptCommand(files.preToolScript()), 65)));
    post = withoutMarked(post, postMarker);
    // The second hook matches AskUserQuestion alone, while the first uses the wide matcher.
    post.append(
        entry(QStringLiteral("AskUserQuestion"), commandHook(HookScripts::scriptCommand(files.postToolScript()), 10)));
    hooks.insert(kPre, pre);
    hooks.insert(kPost, post);
    settings.root().insert(kHooks, hooks);
    return settings.save();
}

bool ApprovalHook::uninstall(const AgentFiles &files)
{
    return removeMarked(files, {{kPre, preMarker}, {kPost, postMarker}});
}

bool AgentAlertsSetup::isInstalled(const AgentFiles &files)
{
    AgentSettingsFile settings = settingsOf(files);
    settings.read();
    return settings.hasMarkedEntry(kNotification, marker);
}

bool AgentAlertsSetup::install(const AgentFiles &files)
{
    AgentSettingsFile settings = settingsOf(files);
    if (settings.load() == AgentSettingsFile::State::unusable)
        return false;
    // Unlike the approval install, an entry already present is kept as it is and nothing is
    // written.
    if (settings.hasMarkedEntry(kNotification, marker))
        return true;
    QJsonObject hooks;
    QJsonArray entries;
    // Still needed after the marker test, which also answers false for odd shapes. Inserting
    // without this check would overwrite a value of the user's.
    if (!AgentSettingsFile::objectAt(settings.root(), kHooks, hooks)
        || !AgentSettingsFile::objectListAt(hooks, kNotification, entries))
        return false;
    entries.append(entry(std::nullopt, commandHook(HookScripts::eventsCommand(files.support), std::nullopt)));
    hooks.insert(kNotification, entries);
    settings.root().insert(kHooks, hooks);
    return settings.save();
}

bool AgentAlertsSetup::uninstall(const AgentFiles &files)
{
    return removeMarked(files, {{kNotification, marker}});
}
