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
#include <optional>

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

// Runs a program to its end while this process keeps serving X (the clipboard is ours to hand
// out): its standard output, or nullopt when it did not start, did not end within 30 s or
// failed. A click is sent by such a program: one cut short, or never started, sends none, and
// the pick it was for would wait in vain.
std::optional<QByteArray> run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!waitFor([&] { return process.state() == QProcess::NotRunning; }, 30000)) {
        process.kill();
        process.waitForFinished();
        return std::nullopt;
    }
    // One that never started ends "normally" with code 0 too.
    if (process.error() == QProcess::FailedToStart || process.exitStatus() != QProcess::NormalExit
        || process.exitCode() != 0)
        return std::nullopt;
    return process.readAllStandardOutput();
}

class ColorPickerOnX11 : public testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(run("xsetroot", {"-solid", "#3366cc"})); }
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
    ASSERT_TRUE(run("xdotool", {"mousemove", "300", "200"}));
    startPick();
    ASSERT_TRUE(run("xdotool", {"click", "1"})) << "no click was sent";
    ASSERT_TRUE(waitFor([&] { return store.count() == 1; }))
        << (sampler.isPicking() ? "the overlay never took the click" : "the pick ended without a colour");
    const SampledColor color = store.history().first();
    EXPECT_DOUBLE_EQ(color.r, 0x33 / 255.0);
    EXPECT_DOUBLE_EQ(color.g, 0x66 / 255.0);
    EXPECT_DOUBLE_EQ(color.b, 0xcc / 255.0);
    EXPECT_EQ(color.hex(), "#3366CC");
    EXPECT_EQ(run("xclip", {"-o", "-selection", "clipboard"}).value_or("(xclip failed)"), "#3366CC");
    EXPECT_FALSE(sampler.isPicking());
}

TEST_F(ColorPickerOnX11, EscapeAndARightClickRecordNothingAndKeepTheClipboard)
{
    clipboard.writeText("kept");
    for (const QStringList &cancel : {QStringList{"key", "Escape"}, QStringList{"click", "3"}}) {
        startPick();
        ASSERT_TRUE(run("xdotool", cancel)) << cancel.join(' ').toStdString() << ": not sent";
        ASSERT_TRUE(waitFor([&] { return !sampler.isPicking(); })) << cancel.join(' ').toStdString();
        QCoreApplication::processEvents();
        EXPECT_EQ(store.count(), 0);
        EXPECT_EQ(run("xclip", {"-o", "-selection", "clipboard"}).value_or("(xclip failed)"), "kept");
    }
}
