#include "CatalogFeatures.h"
#include "DayProgressModel.h"
#include "ManualScheduler.h"
#include "QuickItems.h"
#include "QuickViewHarness.h"
#include "design/FrameTicker.h"

#include <QQuickItem>
#include <QtQuickTest/quicktest.h>
#include <gtest/gtest.h>

namespace {
// The day-progress module at the open panel's size over the program's features, in a locale
// the test sets before the view makes its model.
class DayProgressView : public ::testing::Test {
protected:
    void SetUp() override { FrameTicker::setDefaultTimeSource(&time, &time); }
    void TearDown() override
    {
        FrameTicker::setDefaultTimeSource(nullptr, nullptr);
        QLocale::setDefault(before);
    }

    const QLocale before;
    ManualScheduler time;
    CatalogFeatures features{time};
};
}

// Today's weekday and date are never cut: every weekday and every month (on its 30th, or the
// 28th) fits the summary's column, in English and the locales with long names.
TEST_F(DayProgressView, TodaysDateFitsTheColumnOnEveryDayOfTheYear)
{
    QList<QDate> days;
    for (int day = 28; day <= 30; ++day)
        days.append(QDate(2026, 9, day)); // Monday to Wednesday
    for (int day = 1; day <= 4; ++day)
        days.append(QDate(2026, 10, day)); // Thursday to Sunday
    for (int month = 1; month <= 12; ++month)
        days.append(QDate(2026, month, month == 2 ? 28 : 30));

    const QLocale locales[] = {
        {QLocale::English, QLocale::UnitedStates}, {QLocale::English, QLocale::UnitedKingdom},
        {QLocale::German, QLocale::Germany},       {QLocale::French, QLocale::France},
        {QLocale::Spanish, QLocale::Spain},        {QLocale::Portuguese, QLocale::Brazil},
        {QLocale::Italian, QLocale::Italy},        {QLocale::Dutch, QLocale::Netherlands},
        {QLocale::Polish, QLocale::Poland},        {QLocale::Swedish, QLocale::Sweden},
    };
    for (const QLocale &locale : locales) {
        QLocale::setDefault(locale);
        time.setNow(QDateTime(days.first(), QTime(9, 0)));
        QuickViewHarness ui;
        features.features.installInto(ui.view.engine());
        ui.view.setResizeMode(QQuickView::SizeRootObjectToView);
        ui.view.resize(547, 220);
        ASSERT_TRUE(ui.load(QStringLiteral("dayprogress/DayProgressView")));
        auto *model = ui.view.rootObject()->findChild<DayProgressModel *>();
        ASSERT_TRUE(model);
        QQuickItem *weekday = ui.item(QStringLiteral("dayProgressWeekday"));
        QQuickItem *date = ui.item(QStringLiteral("dayProgressDate"));
        ASSERT_TRUE(weekday && date);
        for (const QDate &day : days) {
            time.setNow(QDateTime(day, QTime(9, 0)));
            model->update();
            ASSERT_TRUE(QQuickTest::qWaitForPolish(&ui.view));
            for (QQuickItem *line : {weekday, date}) {
                EXPECT_FALSE(line->property("truncated").toBool())
                    << locale.name().toStdString() << ": " << line->property("text").toString().toStdString();
            }
        }
        ui.release();
    }
}
