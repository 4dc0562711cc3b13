// Shared main of every test executable: an offscreen QGuiApplication, XDG folders in a fresh
// temporary directory, and any Qt warning turned into a test failure.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QString>
#include <cstdlib>

namespace {
// Null until main installs failOnWarning, and also afterwards if no handler was returned.
QtMessageHandler previousHandler = nullptr;

// Passes the message on first, so it is still printed, then records the failure without stopping
// the test. Debug and info messages do not count.
void failOnWarning(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (previousHandler)
        previousHandler(type, context, message);
    if (type == QtWarningMsg || type == QtCriticalMsg || type == QtFatalMsg)
        ADD_FAILURE() << "Qt warning: " << message.toStdString();
}
}

int main(int argc, char **argv)
{
    testing::InitGoogleTest(&argc, argv);

    // Declared before the application object, so the folder is removed only after that object is
    // gone.
    QTemporaryDir home;
    const QByteArray root = home.path().toUtf8();
    for (const char *name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"}) {
        const QByteArray dir = root + "/" + QByteArray(name).toLower();
        qputenv(name, dir);
    }
    qputenv("HOME", root);
    const QByteArray runtime = root + "/runtime";
    QDir().mkpath(QString::fromUtf8(runtime));
    // The XDG rules want the runtime folder open to its owner alone, mode 0700.
    QFile::setPermissions(QString::fromUtf8(runtime), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", runtime);
    // A platform already chosen in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_QUICK_BACKEND", "software");

    // The platform plugin is picked during construction, so the environment must be complete by
    // now.
    QGuiApplication app(argc, argv);
    previousHandler = qInstallMessageHandler(failOnWarning);
    return RUN_ALL_TESTS();
}
