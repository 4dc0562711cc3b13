/*
 * Runs the GoogleTest suite under a QApplication, handing a temporary directory to the isolation
 * step before Qt starts up.
 */
#include "TestEnvironment.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>

int main(int argc, char **argv)
{
    testing::InitGoogleTest(&argc, argv);

    QTemporaryDir home;
    TestEnvironment::isolate(home);

    QApplication app(argc, argv);
    TestEnvironment::failOnQtWarnings();
    return RUN_ALL_TESTS();
}
