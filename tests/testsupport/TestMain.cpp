// Shared main of every test executable: an offscreen QGuiApplication, XDG folders in a fresh
// temporary directory, and any Qt warning turned into a test failure.
#include "TestEnvironment.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QTemporaryDir>

int main(int argc, char **argv)
{
    testing::InitGoogleTest(&argc, argv);

    QTemporaryDir home;
    TestEnvironment::isolate(home);
    qputenv("QT_QUICK_BACKEND", "software");

    QGuiApplication app(argc, argv);
    TestEnvironment::failOnQtWarnings();
    return RUN_ALL_TESTS();
}
