// e2e-mpris-player TITLE: a fake MPRIS player on the session bus, playing one track called
// TITLE. It prints "ready" once its name is on the bus, then one line per call it receives
// ("PlayPause", "Next", …); PlayPause, Play and Pause change its playback status as a player's
// would. Runs until it is stopped.
#include "FakeMprisPlayer.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QString title = app.arguments().value(1, QStringLiteral("Test Track"));
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return 1;
    FakeMprisPlayer player(bus, QStringLiteral("e2eplayer"));
    player.setTrack(QStringLiteral("/e2e/track/1"), title, {QStringLiteral("End To End")}, QStringLiteral("Fixtures"),
                    240'000'000);
    player.m_status = QStringLiteral("Playing");
    QObject::connect(&player, &FakeMprisPlayer::called, [&player](const QString &call) {
        if (call == QLatin1String("PlayPause"))
            player.setPlaybackStatus(player.m_status == QLatin1String("Playing") ? QStringLiteral("Paused")
                                                                                 : QStringLiteral("Playing"));
        else if (call == QLatin1String("Pause"))
            player.setPlaybackStatus(QStringLiteral("Paused"));
        else if (call == QLatin1String("Play"))
            player.setPlaybackStatus(QStringLiteral("Playing"));
        std::printf("%s\n", qPrintable(call));
        std::fflush(stdout);
    });
    if (!player.appear())
        return 1;
    std::puts("ready");
    std::fflush(stdout);
    return app.exec();
}
