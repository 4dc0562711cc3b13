#include "AppDelegate.h"
#include "DS.h"
#include "GSettingsKey.h"
#include "Log.h"
#include "ScreenChangeWatcher.h"
#include "SingleInstance.h"
#include "SleepWakeEvents.h"
#include "StandardAppServices.h"
#include "TerminationSignals.h"
#include "TestHooks.h"
#include "TrayStatusItem.h"
#include "X11ConnectionLoss.h"
#include "X11KeyGrabber.h"
#ifdef HALYN_CRASH_CASES
#include "CrashSafetyHooks.h"
#endif

#include <QDBusConnection>
#include <QFont>
#include <QGuiApplication>
#include <QQuickWindow>
#include <QStandardPaths>
#include <QThreadPool>
#include <QTimer>
#include <csignal>
#include <cstdlib>
#include <malloc.h>
#include <memory>

int main(int argc, char **argv)
{
    // Before anything else, so a kill during start-up also ends in the orderly quit.
    TerminationSignals::install();

    // The software scene graph draws the panel's pixels at a fraction of OpenGL's cost here: no
    // GL driver or LLVM in memory, less CPU to the first frame (see src/app/README.md,
    // "Renderer"). QT_QUICK_BACKEND still chooses another.
    const QByteArray backend = qgetenv("QT_QUICK_BACKEND");
    if (backend.isEmpty())
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    // Nor is the X server's GL integration loaded then; only for the platform's set-up, so the
    // programs halyn starts keep theirs.
    const bool withoutGl =
        (backend.isEmpty() || backend == "software") && !qEnvironmentVariableIsSet("QT_XCB_GL_INTEGRATION");
    if (withoutGl)
        qputenv("QT_XCB_GL_INTEGRATION", "none");

    // The start-up burst of file reads fills every pool thread; each idle one still holds its stack
    // and its allocator arena, so they go soon after the burst rather than 30 s later, and the
    // threads share at most two arenas (the program's heap is small; per-thread arenas only
    // fragment it).
    mallopt(M_ARENA_MAX, 2);
    QThreadPool::globalInstance()->setExpiryTimeout(2000);

    Log::installMessageHandler();
    QGuiApplication app(argc, argv);
    if (withoutGl)
        qunsetenv("QT_XCB_GL_INTEGRATION");
    app.setApplicationName(QStringLiteral("Halyn"));
    // Text that names no family (a control's own, a painter's default) is in the panel's face
    // too, and the desktop's default face is never loaded beside it.
    QGuiApplication::setFont(QFont(DS::fontFamily()));
    app.setDesktopFileName(QStringLiteral("halyn"));
    // The panels and the tray menu are the only windows; none ever ends the program.
    app.setQuitOnLastWindowClosed(false);

    // Two copies would race on every file and on the hot keys: a later launch only asks the
    // running one for its panel.
    SingleInstance instance(QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation));
    if (instance.claim() == SingleInstance::Role::Secondary) {
        if (!instance.requestOpen(5000))
            Log::write(QStringLiteral("already running, but the running copy did not answer"));
        return 0;
    }

    // Views honour the desktop's reduce-motion switch, live.
    GSettingsKey animations(QStringLiteral("org.gnome.desktop.interface"), QStringLiteral("enable-animations"));
    const auto followMotion = [&animations] { DS::instance()->setReduceMotion(!animations.boolValue(true)); };
    followMotion();
    QObject::connect(&animations, &GSettingsKey::changed, followMotion);

    StandardAppServices services;
    X11KeyGrabber keys;
    TerminationSignals termination;
    DBusSleepWakeWatcher sleepWake(QDBusConnection::systemBus(), QDBusConnection::sessionBus());
    ScreenChangeWatcher screens(&app);
    AppDelegate delegate({services, QtScheduler::shared(), keys, termination, sleepWake, screens});

    QObject::connect(&delegate, &AppDelegate::terminateRequested, &app, &QCoreApplication::quit, Qt::QueuedConnection);
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &delegate, &AppDelegate::applicationWillTerminate);
    QObject::connect(&instance, &SingleInstance::openRequested, &delegate, &AppDelegate::reopen);
    QTimer::singleShot(0, &delegate, &AppDelegate::applicationDidFinishLaunching);

    // The X server ended first (a logout, a killed Xvfb): Qt would exit(1) as soon as it noticed,
    // without the quit's writes. Saved here first, then the program ends without going back to
    // Qt's loop or tearing down windows on a connection that is gone.
    const std::unique_ptr<X11ConnectionLoss> display = X11ConnectionLoss::forApplication();
    QObject::connect(display.get(), &X11ConnectionLoss::lost, &delegate, [&delegate] {
        Log::write(QStringLiteral("the X server went away; saving and quitting"));
        // A request still going out meets a closed socket: an error for xcb, not the end.
        std::signal(SIGPIPE, SIG_IGN);
        delegate.displayLost();
        std::_Exit(0);
    });

    std::unique_ptr<TestHooks> hooks;
    if (TestHooks::enabled()) {
        hooks = std::make_unique<TestHooks>(delegate, [&services] { return services.tray(); });
#ifdef HALYN_CRASH_CASES
        // The test program halyn-crashtest only (tests/app): the kill -9 test's commands.
        hooks->addCommands(crashSafetyCommands(delegate.features(), hooks.get()));
#endif
    }
    const int status = app.exec();
    // What the pool's jobs use (the features' layers: the keyring look's secret store) ends with
    // the delegate and the services. A job the shutdown could not wait for (a look-up on a stuck
    // bus, a sound on a hung server) still uses them, and ~QCoreApplication would wait for a pool
    // job without end: everything is on disk, so the program ends here, destroying nothing.
    if (delegate.leftBackgroundWork()) {
        Log::write(QStringLiteral("quitting with background work still under way"));
        std::_Exit(status);
    }
    return status;
}
