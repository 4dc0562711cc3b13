/*
 * Runs the installers of the approval and alert hooks on a settings file in a temporary folder,
 * then reads back what they left. A test usually writes a starting file, installs or uninstalls,
 * and compares the entries, the raw bytes, the backup or the file modes. Both installers edit the
 * same file, so several tests check that they keep each other's entries and the user's own. The
 * last test also runs an installed command in a shell.
 */
#include "AgentFakes.h"
#include "ApprovalHook.h"
#include "TestFiles.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
class ApprovalHookTest : public testing::Test {
protected:
    // Reads the disk on each call, so it reflects the latest install. A missing or malformed file
    // gives an empty object; tests that care about exact content compare the bytes instead.
    QJsonObject settings() const { return QJsonDocument::fromJson(TestFiles::readAll(files.settingsFile())).object(); }
    QJsonArray entries(const char *event) const
    {
        return settings().value(QStringLiteral("hooks")).toObject().value(QLatin1String(event)).toArray();
    }
    // Looks only at the first inner hook. A missing level gives an empty string rather than a
    // crash, so an entry of the wrong shape fails the comparison that uses it.
    static QString commandOf(const QJsonValue &entry)
    {
        return entry.toObject()
            .value(QStringLiteral("hooks"))
            .toArray()
            .first()
            .toObject()
            .value(QStringLiteral("command"))
            .toString();
    }
    void writeSettings(const QByteArray &bytes) { AgentTestFiles::write(files.settingsFile(), bytes); }

    // Must stay above files, whose initializer takes its paths from it; members are built in the
    // order they are declared.
    QTemporaryDir dir;
    AgentFiles files{dir.filePath(QStringLiteral("home")), dir.filePath(QStringLiteral("data/Halyn"))};
};
}

TEST_F(ApprovalHookTest, InstallsIntoAMissingFileWithoutABackup)
{
    EXPECT_FALSE(ApprovalHook::isInstalled(files));
    ASSERT_TRUE(ApprovalHook::install(files));
    EXPECT_FALSE(QFile::exists(files.settingsBackup())) << "nothing to back up";
    ASSERT_TRUE(AgentAlertsSetup::install(files));
    EXPECT_TRUE(ApprovalHook::isInstalled(files));
    EXPECT_TRUE(AgentAlertsSetup::isInstalled(files));
    // The file we made holds only our entries: later changes back nothing up either.
    ASSERT_TRUE(ApprovalHook::uninstall(files));
    ASSERT_TRUE(ApprovalHook::install(files));
    EXPECT_FALSE(QFile::exists(files.settingsBackup())) << "a backup of our own entries";

    const QJsonObject pre = entries("PreToolUse").first().toObject();
    EXPECT_EQ(pre.value(QStringLiteral("matcher")).toString(), ApprovalHook::matcher);
    EXPECT_EQ(pre.value(QStringLiteral("hooks")).toArray().first().toObject(),
              (QJsonObject{{QStringLiteral("type"), QStringLiteral("command")},
                           {QStringLiteral("command"), QStringLiteral("sh '%1'").arg(files.preToolScript())},
                           {QStringLiteral("timeout"), 65}}));
    const QJsonObject post = entries("PostToolUse").first().toObject();
    EXPECT_EQ(post.value(QStringLiteral("matcher")).toString(), QStringLiteral("AskUserQuestion"));
    EXPECT_EQ(post.value(QStringLiteral("hooks")).toArray().first().toObject().value(QStringLiteral("timeout")), 10);
    const QJsonObject notification = entries("Notification").first().toObject();
    EXPECT_FALSE(notification.contains(QStringLiteral("matcher")));
    EXPECT_TRUE(commandOf(notification).contains(AgentAlertsSetup::marker));
    // No execute bit is needed, since the settings run the script as an argument of sh.
    EXPECT_EQ(TestFiles::modeOf(files.preToolScript()), 0600);
    EXPECT_EQ(TestFiles::modeOf(files.postToolScript()), 0600);
    EXPECT_TRUE(TestFiles::readAll(files.postToolScript()).startsWith("#!/bin/sh\n"));
}

TEST_F(ApprovalHookTest, KeepsTheUsersEntriesAheadAndInstallsOnce)
{
    writeSettings(R"({"hooks":{"PreToolUse":[{"matcher":"Bash","hooks":[{"type":"command","command":"mine"}]}],
                      "Notification":[{"hooks":[{"type":"command","command":"notify-send hi"}]}]}})");
    // The second round meets the entries of the first and must add none: PreToolUse stays at two,
    // the user's and ours, and PostToolUse at one.
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(ApprovalHook::install(files));
        ASSERT_TRUE(AgentAlertsSetup::install(files));
    }
    const QJsonArray pre = entries("PreToolUse");
    ASSERT_EQ(pre.size(), 2);
    EXPECT_EQ(commandOf(pre[0]), QStringLiteral("mine"));
    EXPECT_TRUE(commandOf(pre[1]).contains(ApprovalHook::preMarker));
    EXPECT_EQ(entries("PostToolUse").size(), 1);
    const QJsonArray notification = entries("Notification");
    ASSERT_EQ(notification.size(), 2);
    EXPECT_EQ(commandOf(notification[0]), QStringLiteral("notify-send hi"));
}

TEST_F(ApprovalHookTest, UninstallDropsEmptiedKeysAndLeavesAFileWithoutOurHooksAlone)
{
    writeSettings(R"({"model":"x"})");
    ASSERT_TRUE(ApprovalHook::install(files));
    ASSERT_TRUE(ApprovalHook::uninstall(files));
    // Comparing the whole object shows that the "hooks" key added by install is gone too, not left
    // behind empty.
    EXPECT_EQ(settings(), (QJsonObject{{QStringLiteral("model"), QStringLiteral("x")}}));
    EXPECT_FALSE(ApprovalHook::isInstalled(files));

    // Our alert entry stays, so "hooks" stays with it.
    ASSERT_TRUE(ApprovalHook::install(files));
    ASSERT_TRUE(AgentAlertsSetup::install(files));
    ASSERT_TRUE(ApprovalHook::uninstall(files));
    EXPECT_EQ(settings().value(QStringLiteral("hooks")).toObject().keys(), QStringList{QStringLiteral("Notification")});

    // Here "hooks" is a number, so there is nothing of ours to remove and uninstall still reports
    // success. The odd spacing would expose a file that was parsed and written again.
    const QByteArray untouched = "{ \"model\" :\"x\",\n\"hooks\" : 3 }";
    writeSettings(untouched);
    EXPECT_TRUE(ApprovalHook::uninstall(files));
    EXPECT_EQ(TestFiles::readAll(files.settingsFile()), untouched);
    const QByteArray noHooks = "{ \"model\" :\"x\" }";
    writeSettings(noHooks);
    EXPECT_TRUE(ApprovalHook::uninstall(files));
    EXPECT_EQ(TestFiles::readAll(files.settingsFile()), noHooks);
}

TEST_F(ApprovalHookTest, KeepsOneBackupAndEveryUnknownValue)
{
    // The first number is 2^53 + 1, which a double cannot hold: passing through one would turn the
    // final 3 into a 2.
    const QByteArray original =
        R"({"big":9007199254740993,"neg":-9223372036854775807,"frac":0.5,)"
        R"("nested":{"a":[1,{"b":null}],"e":{}},"name":"Zoë ✓ 日本","hooks":{"Stop":[{"x":true}]}})";
    writeSettings(original);
    QFile::setPermissions(files.settingsFile(), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
    ASSERT_TRUE(ApprovalHook::install(files));
    ASSERT_TRUE(AgentAlertsSetup::install(files));
    // The alert installer ran on a file that already held the approval entries, yet the backup
    // must still be the user's original.
    EXPECT_EQ(TestFiles::readAll(files.settingsBackup()), original);
    EXPECT_EQ(TestFiles::modeOf(files.settingsFile()), 0640);

    // The big numbers are searched for as text, because reading them back as doubles would round
    // them and hide a loss.
    const QByteArray written = TestFiles::readAll(files.settingsFile());
    EXPECT_TRUE(written.contains("9007199254740993"));
    EXPECT_TRUE(written.contains("-9223372036854775807"));
    EXPECT_TRUE(written.contains("Zoë ✓ 日本"));
    const QJsonObject o = settings();
    EXPECT_EQ(o.value(QStringLiteral("nested")),
              QJsonDocument::fromJson(R"({"n":{"a":[1,{"b":null}],"e":{}}})").object().value(QStringLiteral("n")));
    EXPECT_EQ(o.value(QStringLiteral("frac")).toDouble(), 0.5);
    EXPECT_EQ(o.value(QStringLiteral("hooks")).toObject().value(QStringLiteral("Stop")),
              QJsonDocument::fromJson(R"([{"x":true}])").array());
}

TEST_F(ApprovalHookTest, RefusesShapesItCannotExtendAndWritesNothing)
{
    // Names which installer must refuse the shape. Approvals depend on PreToolUse and PostToolUse,
    // alerts on Notification, and a file without a usable top level or "hooks" object stops both.
    enum Refuses { both, approvals, alerts };
    // An empty file is refused, unlike a missing one, which install creates.
    const std::pair<QByteArray, Refuses> shapes[] = {
        {"", both},
        {"not json", both},
        {"[]", both},
        {"\"text\"", both},
        {R"({"hooks":[]})", both},
        {R"({"hooks":{"PreToolUse":{}}})", approvals},
        {R"({"hooks":{"PreToolUse":[1]}})", approvals},
        {R"({"hooks":{"PostToolUse":"x"}})", approvals},
        {R"({"hooks":{"Notification":[[]]}})", alerts},
        {R"({"hooks":{"Notification":{}}})", alerts},
    };
    for (const auto &[shape, refuses] : shapes) {
        SCOPED_TRACE(shape.toStdString());
        writeSettings(shape);
        // An installer that is not expected to refuse is left out: if it succeeded it would change
        // the file and break the byte comparison below.
        if (refuses != alerts) {
            EXPECT_FALSE(ApprovalHook::install(files));
        }
        if (refuses != approvals) {
            EXPECT_FALSE(AgentAlertsSetup::install(files));
        }
        EXPECT_EQ(TestFiles::readAll(files.settingsFile()), shape);
        // A refusal has to come before the backup is made. The shapes share one folder, so a
        // backup left by one would fail the later ones as well.
        EXPECT_FALSE(QFile::exists(files.settingsBackup()));
    }
}

TEST_F(ApprovalHookTest, ALinkedSettingsFileStaysALink)
{
    const QString target = dir.filePath(QStringLiteral("dotfiles/claude-settings.json"));
    AgentTestFiles::write(target, "{}");
    // QFile::link creates no parent folders, so the agent's folder must exist first.
    QDir().mkpath(files.agentFolder());
    ASSERT_TRUE(QFile::link(target, files.settingsFile()));
    ASSERT_TRUE(ApprovalHook::install(files));
    // Renaming a new file over the path would replace the link with a plain file and leave the
    // target without the hook.
    EXPECT_TRUE(QFileInfo(files.settingsFile()).isSymLink());
    EXPECT_TRUE(TestFiles::readAll(target).contains(ApprovalHook::preMarker.toUtf8()));
}

TEST_F(ApprovalHookTest, AQuoteInTheInstallPathStillRuns)
{
    // Set before install, because the script's path goes into the command between single quotes;
    // an unescaped quote in it would end the quoting early.
    files.support = dir.filePath(QStringLiteral("it's here/Halyn"));
    ASSERT_TRUE(ApprovalHook::install(files));
    const QString command = commandOf(entries("PostToolUse").first());
    EXPECT_TRUE(command.contains(ApprovalHook::postMarker));
    // The x in the file name matches the tool_use_id sent on standard input below, which is how
    // the script finds the file to remove.
    AgentTestFiles::write(files.approvals() + QStringLiteral("/pending-x.json"), "{}");
    QProcess sh;
    sh.start(QStringLiteral("dash"), {QStringLiteral("-c"), command});
    sh.write(R"({"tool_use_id":"x"})");
    // Ends the script's input once the JSON is written; a script that reads to the end would
    // otherwise wait until the timeout.
    sh.closeWriteChannel();
    ASSERT_TRUE(sh.waitForFinished(10000));
    EXPECT_EQ(sh.exitCode(), 0);
    // The removed file proves that the script ran and understood its input, which the exit code
    // alone would not show.
    EXPECT_FALSE(QFile::exists(files.approvals() + QStringLiteral("/pending-x.json")));
}
