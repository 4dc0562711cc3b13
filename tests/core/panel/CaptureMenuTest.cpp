/*
 * Checks the capture menu as plain data: which rows it shows for a recording state, which ordered
 * steps a command expands to, and the help text of its button. The recording flag decides the last
 * row, and that row's command decides whether the panel closes.
 */
#include "panel/CaptureMenu.h"

#include <gtest/gtest.h>

using CaptureMenu::Command;
using CaptureMenu::Step;

TEST(CaptureMenu, LastRowFollowsTheRecordingState)
{
    const QList<CaptureMenu::Row> idle = CaptureMenu::rows(false);
    ASSERT_EQ(idle.size(), 3);
    EXPECT_EQ(idle[0].title, "Screenshot");
    EXPECT_EQ(idle[1].title, "Region Screenshot");
    EXPECT_EQ(idle[2].title, "Record Screen");
    EXPECT_EQ(idle[2].glyph, "record");
    EXPECT_TRUE(idle[2].dividerBefore);
    EXPECT_TRUE(idle[2].recordingTint);
    EXPECT_FALSE(idle[0].recordingTint);

    const QList<CaptureMenu::Row> recording = CaptureMenu::rows(true);
    ASSERT_EQ(recording.size(), 3);
    EXPECT_EQ(recording[2].command, Command::stopRecording);
    EXPECT_EQ(recording[2].title, "Stop Recording");
    EXPECT_EQ(recording[2].glyph, "stop");
    // Only the third row may differ between the two states; the first two are compared whole, not
    // just by title.
    EXPECT_EQ(recording.mid(0, 2), idle.mid(0, 2));
}

TEST(CaptureMenu, CapturesCloseMenuAndPanelBeforeTheServiceIsAsked)
{
    const struct {
        Command command;
        QList<Step> steps;
    } cases[] = {
        {Command::screenshot, {Step::closeMenu, Step::closePanel, Step::runScreenshot}},
        {Command::regionScreenshot, {Step::closeMenu, Step::closePanel, Step::runRegionScreenshot}},
        {Command::recordScreen, {Step::closeMenu, Step::closePanel, Step::toggleRecording}},
        // Stopping keeps the panel open.
        {Command::stopRecording, {Step::closeMenu, Step::stopRecording}},
    };
    // The list comparison checks order too: a capture step placed before the closing steps would
    // fail.
    for (const auto &c : cases)
        EXPECT_EQ(CaptureMenu::steps(c.command), c.steps) << int(c.command);
}

TEST(CaptureMenu, ButtonHelpFollowsTheRecordingState)
{
    EXPECT_EQ(CaptureMenu::buttonHelp(true), QString::fromUtf8("Recording… click to manage"));
    EXPECT_EQ(CaptureMenu::buttonHelp(false), "Screenshot & screen recording");
}
