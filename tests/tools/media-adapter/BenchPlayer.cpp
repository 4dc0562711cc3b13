// bench-mpris-player SECONDS CHANGE_EVERY: a fake MPRIS player on the session bus that plays
// for SECONDS and changes track every CHANGE_EVERY seconds (each track with a cover file), for
// measuring what following it costs. Prints "ready" once its name is on the bus.
#include "FakeMprisPlayer.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QImage>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    const int seconds = arguments.value(1, QStringLiteral("60")).toInt();
    const int every = std::max(1, arguments.value(2, QStringLiteral("10")).toInt());
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return 1;
    QTemporaryDir covers;
    FakeMprisPlayer player(bus, QStringLiteral("benchplayer"));
    player.setDesktopEntry(QStringLiteral("benchplayer"));
    int track = 0;
    const auto next = [&] {
        ++track;
        QImage cover(300, 300, QImage::Format_RGB32);
        cover.fill(QColor::fromHsv((track * 47) % 360, 200, 200));
        const QString path = covers.filePath(QStringLiteral("cover%1.png").arg(track));
        cover.save(path, "PNG");
        player.setPosition(0);
        player.setTrack(QStringLiteral("/bench/track/%1").arg(track), QStringLiteral("Track %1").arg(track),
                        {QStringLiteral("Bench Band")}, QStringLiteral("Bench Album"), 240'000'000,
                        QUrl::fromLocalFile(path).toString());
    };
    next();
    player.m_status = QStringLiteral("Playing");
    if (!player.appear())
        return 1;
    std::puts("ready");
    std::fflush(stdout);
    QTimer changes;
    QObject::connect(&changes, &QTimer::timeout, next);
    changes.start(every * 1000);
    QTimer::singleShot(seconds * 1000, &app, &QCoreApplication::quit);
    return app.exec();
}
