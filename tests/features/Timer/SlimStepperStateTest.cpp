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

// Keys as a time field takes them: focus selects the field's text (the view does), so the first
// key replaces it; later keys land at the end ("⌫" erases). Each case: the value the field held,
// whether the focus selected its text, the keys, then what it holds.
TEST(SlimStepperState, TypedDigitsMeanWhatWasTyped)
{
    struct Case {
        int start;
        bool selected;
        QString keys;
        int value;
        QString focusedText;
        QString blurredText;
    } cases[] = {
        {0, true, "12", 12, "12", "12"}, // tabbed into a field of "00"
        {12, true, "45", 45, "45", "45"},
        {30, true, "7", 7, "7", "07"},
        {0, false, "12", 12, "12", "12"}, // the cursor after "00": each digit shifts in
        {12, false, "45", 45, "45", "45"},
        {12, false, "4", 24, "24", "24"},
        {0, true, "123", 23, "23", "23"},
        {0, true, "75", 59, "75", "59"}, // clamped; the typed text stays until the focus goes
        {30, true, "5a", 5, "5", "05"},
        {30, true, "⌫", 0, "", "00"}, // erased
        {30, true, "٣", 0, "٣", "00"}, // Arabic-Indic three: numeric, but not a 0–9 digit
        {30, true, "𝟓", 0, "𝟓", "00"}, // mathematical bold five, outside the basic plane
        {30, true, "x𝟓𝟓9", 0, "𝟓9", "00"},
        {30, true, "½", 0, "½", "00"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 then %2").arg(c.start).arg(c.keys).toStdString());
        Stepper s(0, 59, c.start);
        s.state.setFocused(true);
        bool selected = c.selected;
        for (const char32_t key : c.keys.toUcs4()) {
            QString text = selected ? QString() : s.state.text();
            if (key == U'⌫')
                text.chop(selected ? 0 : 1);
            else
                text += QString::fromUcs4(&key, 1);
            s.state.setText(text);
            selected = false;
        }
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
    EXPECT_EQ(s.state.text(), "09");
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
