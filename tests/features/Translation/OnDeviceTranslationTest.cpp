/*
 * Takes one temporary file through three states, not executable, executable and removed, and
 * checks after each whether on-device translation counts as available.
 */
#include "OnDeviceTranslation.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// PATH for the test's duration.
class PathGuard {
public:
    // Replaces PATH as a whole, so an apertium installed on the machine cannot be found. The
    // destructor puts the old value back even when an ASSERT leaves the test early.
    explicit PathGuard(const QByteArray &path) : m_old(qgetenv("PATH")) { qputenv("PATH", path); }
    ~PathGuard() { qputenv("PATH", m_old); }

private:
    QByteArray m_old;
};

TEST(OnDeviceTranslation, IsAvailableExactlyWhenAnExecutableApertiumIsOnPath)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile tool(dir.filePath(QStringLiteral("apertium")));
    ASSERT_TRUE(tool.open(QIODevice::WriteOnly));
    tool.write("#!/bin/sh\n");
    tool.close();

    PathGuard path(QFile::encodeName(dir.path()));
    EXPECT_FALSE(OnDeviceTranslation::isAvailable()) << "a file that cannot be run is no translator";

    tool.setPermissions(tool.permissions() | QFileDevice::ExeOwner);
    EXPECT_TRUE(OnDeviceTranslation::isAvailable());

    // Installed or removed while the program runs: asked anew each time.
    ASSERT_TRUE(tool.remove());
    EXPECT_FALSE(OnDeviceTranslation::isAvailable());
}

} // namespace
