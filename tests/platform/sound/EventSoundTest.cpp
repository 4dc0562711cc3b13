#include "EventSound.h"
#include "PulseDaemon.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(EventSound, PlaysOnTheSoundServer)
{
    PulseDaemon daemon;
    ASSERT_TRUE(daemon.start()) << daemon.log().toStdString();
    CanberraEventSound sound;
    sound.play("alarm-clock-elapsed");
    sound.waitForIdle();
    EXPECT_TRUE(sound.lastPlayed());
    // A name the sound theme lacks plays nothing and harms nothing.
    sound.play("no-such-event-sound");
    sound.waitForIdle();
    EXPECT_FALSE(sound.lastPlayed());
}

TEST(EventSound, WithoutAServerQuietlyNothing)
{
    QTemporaryDir dir;
    const QByteArray previous = qgetenv("PULSE_SERVER");
    qputenv("PULSE_SERVER", "unix:" + dir.filePath("no-server").toUtf8());
    {
        CanberraEventSound sound;
        sound.play("alarm-clock-elapsed");
        sound.waitForIdle();
        EXPECT_FALSE(sound.lastPlayed());
    }
    previous.isNull() ? qunsetenv("PULSE_SERVER") : qputenv("PULSE_SERVER", previous);
}

TEST(EventSound, SwitchedOffSilencesFeedbackButNotAnAlarm)
{
    PulseDaemon daemon;
    ASSERT_TRUE(daemon.start()) << daemon.log().toStdString();
    int asked = 0;
    CanberraEventSound sound([&asked] {
        ++asked;
        return false;
    });
    sound.play("alarm-clock-elapsed");
    sound.waitForIdle();
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(sound.lastPlayed());
    sound.playAlarm("alarm-clock-elapsed");
    sound.waitForIdle();
    EXPECT_TRUE(sound.lastPlayed()) << "an alarm rings with event sounds off";
}
