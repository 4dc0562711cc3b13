/*
 * Checks the reading, stepping and showing of a time of day, first as plain functions and then
 * through the model that binds them to an edit field. The functions take a full date and time, so
 * typed text replaces only the time while a step may carry into another day. The model holds a
 * date and a text: the text follows the date until the field has focus, and losing focus or an
 * explicit commit turns the text back into a date.
 */
#include "design/TimeFieldModel.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

namespace {
QDateTime local(int y, int m, int d, int h, int min, int s = 0)
{
    return QDateTime(QDate(y, m, d), QTime(h, min, s));
}
// Fixed so that the expected texts do not depend on the locale of the machine running the tests.
const QLocale us(QLocale::English, QLocale::UnitedStates);
}

TEST(HalynTimeField, ReadsItsFiveFormsStrictly)
{
    struct {
        const char *typed;
        QTime time;
    } cases[] = {
        {"9:30 pm", {21, 30}},  {"9:30pm", {21, 30}}, {"9 pm", {21, 0}},     {"9pm", {21, 0}},   {"12 am", {0, 0}},
        {"12 pm", {12, 0}},     {"12:15", {12, 15}},  {"9:30", {9, 30}},     {"21:05", {21, 5}}, {" 7:45 AM ", {7, 45}},
        {"\t07:45am", {7, 45}}, {"0:00", {0, 0}},     {"12:30 AM", {0, 30}},
    };
    // With a suffix, 12 am is 0:00 and 12 pm is 12:00; letter case and outer spaces or tabs do not
    // matter.
    for (auto c : cases) {
        const auto parsed = HalynTimeField::parse(QString::fromUtf8(c.typed));
        ASSERT_TRUE(parsed) << c.typed;
        EXPECT_EQ(*parsed, c.time) << c.typed;
    }
    // A bare number needs a colon or a suffix, a suffix limits the hour to 1 to 12, and minutes
    // take two digits. A trailing newline is refused although outer spaces are accepted.
    for (const char *typed : {"noon", "930", "", "  ", "24:00", "13 pm", "0 am", "9:5 pm", "9:30 p", "9:60", "9:30 pm!",
                              "9.30", "9:30\n", "9 :30"})
        EXPECT_FALSE(HalynTimeField::parse(QString::fromUtf8(typed))) << typed;
}

TEST(HalynTimeField, CommitKeepsTheDayAndZeroesSeconds)
{
    const QDateTime date = local(2026, 3, 3, 14, 37, 45);
    EXPECT_EQ(HalynTimeField::commit("2:00 PM", date), local(2026, 3, 3, 14, 0));
    EXPECT_EQ(HalynTimeField::commit("11:59pm", date), local(2026, 3, 3, 23, 59));
    // Text that cannot be read returns the date as it was, its 45 seconds included.
    EXPECT_EQ(HalynTimeField::commit("noon", date), date);
}

TEST(HalynTimeField, QuarterHourStepsCarryTheDayAcrossMidnight)
{
    EXPECT_EQ(HalynTimeField::step(local(2026, 3, 3, 0, 10), -15), local(2026, 3, 2, 23, 55));
    EXPECT_EQ(HalynTimeField::step(local(2026, 3, 3, 23, 50), 15), local(2026, 3, 4, 0, 5));
    EXPECT_EQ(HalynTimeField::step(local(2026, 12, 31, 23, 50), 15), local(2027, 1, 1, 0, 5));
}

TEST(HalynTimeField, DisplaysTheLocaleShortTimeWithoutSeconds)
{
    const QDateTime date = local(2026, 3, 3, 21, 5, 30);
    EXPECT_EQ(HalynTimeField::display(date, us), "9:05 PM");
    EXPECT_EQ(HalynTimeField::display(date, QLocale::c()), "21:05");
    EXPECT_EQ(HalynTimeField::display(date, QLocale(QLocale::German, QLocale::Germany)), "21:05");
    // What the field shows reads back.
    EXPECT_EQ(HalynTimeField::parse(HalynTimeField::display(date, us)), QTime(21, 5));
}

TEST(TimeFieldModel, TextFollowsTheDateUnlessFocused)
{
    TimeFieldModel field(us);
    QSignalSpy edited(&field, &TimeFieldModel::edited);
    field.setDate(local(2026, 3, 3, 21, 30));
    EXPECT_EQ(field.text(), HalynTimeField::display(local(2026, 3, 3, 21, 30), us));
    EXPECT_EQ(edited.count(), 0); // the host's own writes are not edits

    field.setFocused(true);
    field.setText("7:45 am");
    field.step(15); // a step while focused changes the date but not the typed text
    EXPECT_EQ(field.date(), local(2026, 3, 3, 21, 45));
    EXPECT_EQ(field.text(), "7:45 am");
    field.setFocused(false); // losing focus commits onto the stepped date's day
    EXPECT_EQ(field.date(), local(2026, 3, 3, 7, 45));
    EXPECT_EQ(field.text(), HalynTimeField::display(field.date(), us));
    // Two date changes, two signals: the step to 21:45 and the commit to 7:45.
    EXPECT_EQ(edited.count(), 2);
}

TEST(TimeFieldModel, UnreadableTextPutsTheBoundTimeBack)
{
    TimeFieldModel field(us);
    field.setDate(local(2026, 3, 3, 9, 5, 30));
    const QString shown = field.text();
    for (const char *typed : {"noon", "930", ""}) {
        field.setText(QString::fromUtf8(typed));
        field.commit();
        // The 30 seconds survive, which shows that a failed commit does not rewrite the date.
        EXPECT_EQ(field.date(), local(2026, 3, 3, 9, 5, 30)) << typed;
        EXPECT_EQ(field.text(), shown) << typed;
    }
    // The locale's own text reads back (seconds are zeroed by the commit).
    field.commit();
    EXPECT_EQ(field.date(), local(2026, 3, 3, 9, 5, 0));
}
