// Runs under tests/testsupport/with-xvfb.sh: the root window painted one colour (xsetroot), a
// pick through the real sampler, clicks and keys from xdotool, the clipboard read by xclip.
#include "Clock.h"
#include "ColorPickerStore.h"
#include "QtSystemClipboard.h"
#include "X11ColorSampler.h"

#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThreadPool>

#include <gtest/gtest.h>

namespace {
template <typename Condition>
bool waitFor(Condition condition, int ms = 10000)
{
    QDeadlineTimer deadline(ms);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

// Runs a program while this process keeps serving X (the clipboard is ours to hand out).
QByteArray run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForStarted(5000))
        return "(" + program.toUtf8() + " did not start)";
    waitFor([&] { return process.state() == QProcess::NotRunning; });
    return process.readAllStandardOutput();
}

class ColorPickerOnX11 : public testing::Test {
protected:
    static void SetUpTestSuite() { run("xsetroot", {"-solid", "#3366cc"}); }
    ~ColorPickerOnX11() override { QThreadPool::globalInstance()->waitForDone(); }

    // Starts a pick and waits until the overlay holds the grabs.
    void startPick()
    {
        QSignalSpy grabbed(&sampler, &X11ColorSampler::grabbed);
        store.pick();
        ASSERT_TRUE(grabbed.count() > 0 || grabbed.wait(10000)) << "the sampler never held its grabs";
    }

    QTemporaryDir dir;
    X11ColorSampler sampler;
    QtSystemClipboard clipboard{QGuiApplication::clipboard()};
    ColorPickerStore store{sampler, clipboard, QtScheduler::shared(), Clock::system(),
                           dir.filePath("colorPickerHistory.json")};
};
}

TEST_F(ColorPickerOnX11, AClickRecordsThePixelAndCopiesItsHex)
{
    ASSERT_TRUE(sampler.canPick());
    run("xdotool", {"mousemove", "300", "200"});
    startPick();
    run("xdotool", {"click", "1"});
    ASSERT_TRUE(waitFor([&] { return store.count() == 1; }));
    const SampledColor color = store.history().first();
    EXPECT_DOUBLE_EQ(color.r, 0x33 / 255.0);
    EXPECT_DOUBLE_EQ(color.g, 0x66 / 255.0);
    EXPECT_DOUBLE_EQ(color.b, 0xcc / 255.0);
    EXPECT_EQ(color.hex(), "#3366CC");
    EXPECT_EQ(run("xclip", {"-o", "-selection", "clipboard"}), "#3366CC");
    EXPECT_FALSE(sampler.isPicking());
}

TEST_F(ColorPickerOnX11, EscapeAndARightClickRecordNothingAndKeepTheClipboard)
{
    clipboard.writeText("kept");
    for (const QStringList &cancel : {QStringList{"key", "Escape"}, QStringList{"click", "3"}}) {
        startPick();
        run("xdotool", cancel);
        ASSERT_TRUE(waitFor([&] { return !sampler.isPicking(); })) << cancel.join(' ').toStdString();
        QCoreApplication::processEvents();
        EXPECT_EQ(store.count(), 0);
        EXPECT_EQ(run("xclip", {"-o", "-selection", "clipboard"}), "kept");
    }
}
