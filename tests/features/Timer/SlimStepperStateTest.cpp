#include "SlimStepperState.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

// A stepper as the view holds it: the host's value written back on every edit.
struct Stepper {
    explicit Stepper(int lower = 0, int upper = 59, int start = 0)
    {
        state.setLower(lower);
        state.setUpper(upper);
        state.setValue(start);
        QObject::connect(&state, &SlimStepperState::edited, [this](int v) {
            host = v;
            state.setValue(v);
        });
        host = start;
        state.appear();
    }
    void type(const QString &text)
    {
        state.setFocused(true);
        state.setText(text);
    }
    SlimStepperState state;
    int host = 0;
};

TEST(SlimStepperState, TypingKeepsTwoDigitsAndClampsTheValue)
{
    struct Case {
        QString typed;
        int value;
        QString focusedText;
        QString blurredText;
    } cases[] = {
        {"7", 7, "7", "07"},     {"75", 59, "75", "59"}, {"123", 12, "12", "12"}, {"5a", 5, "5", "05"},
        {"", 0, "", "00"},       {"٣", 0, "٣", "00"}, // Arabic-Indic three: numeric, but not a 0–9 digit
        {"𝟓", 0, "𝟓", "00"}, // mathematical bold five, outside the basic plane
        {"x𝟓𝟓9", 0, "𝟓𝟓", "00"}, {"½", 0, "½", "00"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        Stepper s(0, 59, 30);
        s.type(c.typed);
        EXPECT_EQ(s.state.value(), c.value);
        EXPECT_EQ(s.host, c.value);
        EXPECT_EQ(s.state.text(), c.focusedText);
        s.state.setFocused(false);
        EXPECT_EQ(s.state.text(), c.blurredText);
    }
}

TEST(SlimStepperState, ChevronsStepAndStopAtTheEnds)
{
    Stepper s(0, 59, 8);
    EXPECT_EQ(s.state.text(), "08");
    s.state.bump(1);
    EXPECT_EQ(s.host, 9);
    EXPECT_EQ(s.state.text(), "09");
    s.state.setFocused(true);
    EXPECT_EQ(s.state.text(), "9");
    s.state.bump(1);
    EXPECT_EQ(s.state.text(), "10");
    s.state.setFocused(false);

    Stepper top(0, 59, 59);
    QSignalSpy edits(&top.state, &SlimStepperState::edited);
    top.state.bump(1);
    EXPECT_EQ(top.state.value(), 59);
    Stepper bottom(0, 23, 0);
    bottom.state.bump(-1);
    EXPECT_EQ(bottom.state.value(), 0);
    EXPECT_EQ(bottom.state.text(), "00");
    EXPECT_EQ(edits.count(), 0);
}

TEST(SlimStepperState, TheCallersValueShowsOnlyInAFieldNotBeingEdited)
{
    Stepper s(0, 59, 5);
    s.state.setValue(25); // a preset
    EXPECT_EQ(s.state.text(), "25");
    s.type("3");
    s.state.setValue(10);
    EXPECT_EQ(s.state.text(), "3");
    s.state.setFocused(false);
    EXPECT_EQ(s.state.text(), "10");
}
}
