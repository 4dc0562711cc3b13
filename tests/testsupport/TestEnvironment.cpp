/*
 * Moves a test process's home and XDG folders into a temporary directory and makes Qt warnings
 * fail tests. Messages pass through a chain built back to front: failOnWarning keeps the handler
 * installed before it, and Log's handler is installed last.
 */
#include "TestEnvironment.h"

#include "Log.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

namespace {
QtMessageHandler previousHandler = nullptr;

void failOnWarning(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (previousHandler)
        previousHandler(type, context, message);
    if (type == QtWarningMsg || type == QtCriticalMsg || type == QtFatalMsg)
        ADD_FAILURE() << "Qt warning: " << message.toStdString();
}
}

namespace TestEnvironment {

void isolate(const QTemporaryDir &home)
{
    const QByteArray root = home.path().toUtf8();
    // With home at /tmp/t, XDG_DATA_HOME becomes /tmp/t/xdg_data_home; unlike the runtime folder,
    // these are not created here.
    for (const char *name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"})
        qputenv(name, root + "/" + QByteArray(name).toLower());
    qputenv("HOME", root);
    const QByteArray runtime = root + "/runtime";
    QDir().mkpath(QString::fromUtf8(runtime));
    QFile::setPermissions(QString::fromUtf8(runtime), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", runtime);
    // A variable that is set but empty counts as no choice.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

void failOnQtWarnings()
{
    previousHandler = qInstallMessageHandler(failOnWarning);
    // In front, so "Halyn: " lines reach Log's sink and are no Qt warnings.
    Log::installMessageHandler();
}

}
