// Runs under tests/testsupport/with-xvfb.sh: in an X11 session an entry that asks for startup
// notification is started with an id of its own.
#include "DesktopEntries.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <gtest/gtest.h>

namespace {
void write(const QString &path, const QByteArray &text, bool executable = false)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
    file.close();
    if (executable)
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

QByteArray read(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
}

TEST(DesktopLauncherX11, AStartupNotifyEntrysChildSeesAStartupId)
{
    const QString data = qEnvironmentVariable("XDG_DATA_HOME");
    write(data + "/bin/record-startup",
          "#!/bin/sh\nprintf '%s' \"${DESKTOP_STARTUP_ID:-none}\" > \"$1.tmp\" && mv \"$1.tmp\" \"$1\"\n", true);
    const QString out = data + "/startup-";
    for (const char *id : {"first", "second"})
        write(data + "/applications/halyn-startup-" + id + ".desktop",
              "[Desktop Entry]\nType=Application\nName=Startup\nStartupNotify=true\nExec=" + data.toUtf8()
                  + "/bin/record-startup " + out.toUtf8() + id + "\n");
    DesktopLauncher launcher;
    ASSERT_TRUE(launcher.launch("halyn-startup-first"));
    ASSERT_TRUE(launcher.launch("halyn-startup-second"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(out + "first") && QFile::exists(out + "second"); }, 10000));
    const QByteArray first = read(out + "first");
    const QByteArray second = read(out + "second");
    EXPECT_TRUE(first.startsWith("halyn-")) << first.constData();
    EXPECT_TRUE(first.contains("halyn-startup-first")) << first.constData();
    EXPECT_TRUE(first.contains("_TIME")) << first.constData();
    EXPECT_NE(first, second);
}
