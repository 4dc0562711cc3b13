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

// The field as the view's TextInput holds it: a key replaces what is selected or lands at the
// cursor ("⌫" erases before it); text the state answers with shows with the cursor at its end,
// as a TextInput's does when its text is set.
struct Field {
    explicit Field(Stepper &stepper) : s(stepper), text(stepper.state.text()), cursor(text.size()) {}
    void key(char32_t k)
    {
        if (selected) {
            text.clear();
            cursor = 0;
            selected = false;
        }
        if (k == U'⌫') {
            if (cursor > 0)
                text.remove(--cursor, 1);
        } else {
            const QString typed = QString::fromUcs4(&k, 1);
            text.insert(cursor, typed);
            cursor += typed.size();
        }
        s.state.setText(text);
        if (s.state.text() != text) {
            text = s.state.text();
            cursor = text.size();
        }
    }
    Stepper &s;
    QString text;
    qsizetype cursor;
    bool selected = false;
};

// Typed digits mean what was typed, however the field was reached: Tab (its text selected), a
// click into it (the cursor where the click fell, before, between or after the digits; the
// focus taken then or held already), a chevron. Digits typed on shift in from the right. Each
// case: the value the field held, how it was reached, the keys, then what it holds.
TEST(SlimStepperState, TypedDigitsMeanWhatWasTyped)
{
    enum class Reached { tab, click, clickFocused, chevronUp };
    struct Case {
        int start;
        Reached reached;
        int cursor; // where a click left it
        QString keys;
        int value;
        QString focusedText;
        QString blurredText;
    } cases[] = {
        {0, Reached::tab, 0, "12", 12, "12", "12"},
        {12, Reached::tab, 0, "45", 45, "45", "45"},
        {30, Reached::tab, 0, "7", 7, "7", "07"},
        {0, Reached::click, 2, "12", 12, "12", "12"},
        {12, Reached::click, 2, "45", 45, "45", "45"},
        {12, Reached::click, 2, "4", 4, "4", "04"},
        {12, Reached::click, 0, "45", 45, "45", "45"},
        {45, Reached::clickFocused, 0, "30", 30, "30", "30"},
        {45, Reached::clickFocused, 1, "30", 30, "30", "30"},
        {45, Reached::clickFocused, 2, "30", 30, "30", "30"},
        {45, Reached::clickFocused, 1, "7", 7, "7", "07"},
        {45, Reached::clickFocused, 2, "⌫3", 43, "43", "43"}, // an edit of what it held
        {8, Reached::chevronUp, 0, "7", 7, "7", "07"},
        {8, Reached::chevronUp, 0, "30", 30, "30", "30"},
        {0, Reached::tab, 0, "123", 23, "23", "23"},
        {0, Reached::clickFocused, 1, "123", 23, "23", "23"},
        {0, Reached::tab, 0, "75", 59, "75", "59"}, // clamped; the typed text stays until the focus goes
        {30, Reached::tab, 0, "5a", 5, "5", "05"},
        {30, Reached::tab, 0, "⌫", 0, "", "00"}, // erased
        {30, Reached::tab, 0, "٣", 0, "٣", "00"}, // Arabic-Indic three: numeric, but not a 0–9 digit
        {30, Reached::tab, 0, "𝟓", 0, "𝟓", "00"}, // mathematical bold five, outside the basic plane
        {30, Reached::clickFocused, 0, "𝟓", 0, "𝟓", "00"},
        {30, Reached::tab, 0, "x𝟓𝟓9", 0, "𝟓9", "00"},
        {30, Reached::tab, 0, "½", 0, "½", "00"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1, reached %2 at %3, then %4")
                         .arg(c.start)
                         .arg(int(c.reached))
                         .arg(c.cursor)
                         .arg(c.keys)
                         .toStdString());
        Stepper s(0, 59, c.start);
        Field field(s);
        switch (c.reached) {
        case Reached::tab:
            s.state.setFocused(true);
            field.selected = true;
            break;
        case Reached::click:
            s.state.setFocused(true);
            s.state.reach();
            field.cursor = c.cursor;
            break;
        case Reached::clickFocused: // Tab, its digits typed over, then a click
            s.state.setFocused(true);
            field.selected = true;
            for (const QChar digit : SlimStepperState::padded(c.start))
                field.key(digit.unicode());
            s.state.reach();
            field.cursor = c.cursor;
            break;
        case Reached::chevronUp:
            s.state.setFocused(true);
            s.state.bump(1);
            field.text = s.state.text();
            field.cursor = field.text.size();
            break;
        }
        for (const char32_t key : c.keys.toUcs4())
            field.key(key);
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
