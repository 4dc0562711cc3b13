#include "Changelog.h"
#include "FakeUpdaterController.h"
#include "FakeUrlOpener.h"
#include "FeatureRegistry.h"
#include "ManualScheduler.h"
#include "QmlRegistration.h"
#include "QuickTeardown.h"
#include "UpdateChecker.h"
#include "design/FrameTicker.h"
#include "design/HoverBus.h"
#include "QuickViewHarness.h"

#include <QQuickItem>
#include <QQuickView>
#include <QTimeZone>
#include <QTest>
#include <QtQuickTest/quicktest.h>
#include <gtest/gtest.h>

namespace {
// The update card and the release notes in a window of their own over the real checker and a
// controller the test drives.
class UpdateCardView : public ::testing::Test {
protected:
    void load(bool installs)
    {
        FrameTicker::setDefaultTimeSource(&clock, &clock);
        const QByteArray host = R"(
Item {
    width: 440
    height: 900
    property HoverBus hoverBus: HoverBus {}
    property alias reduceMotion: card.reduceMotion
    UpdateCard { id: card; objectName: "card"; width: 420 }
    ReleaseNotesView { objectName: "notes"; y: 80; width: 420 }
}
)";
        auto made = std::make_unique<FakeUpdaterController>();
        made->installs = installs;
        controller = made.get();
        checker = std::make_unique<UpdateChecker>(std::move(made), opener);
        ui.install(checker.get());
        ASSERT_TRUE(ui.loadHost(host));
        ui.settle();
    }

    void TearDown() override
    {
        ui.release();
        FrameTicker::setDefaultTimeSource(nullptr, nullptr);
    }

    QString shown(const QString &name)
    {
        return ui.item(name) ? ui.item(name)->property("text").toString() : QString();
    }
    // Which of the card's controls are on screen.
    QStringList controls()
    {
        QStringList on;
        for (const char *name : {"checkButton", "refreshButton", "gradientButton", "progressBar"})
            if (ui.item(QString::fromLatin1(name)))
                on << QString::fromLatin1(name);
        return on;
    }

    ManualScheduler clock;
    FakeUrlOpener opener;
    FakeUpdaterController *controller = nullptr;
    std::unique_ptr<UpdateChecker> checker;
    QuickViewHarness ui;
    QQuickView &view = ui.view;
};
}

// Through a whole round with a controller that installs: each state shows its one control and
// the control does what it says.
TEST_F(UpdateCardView, EachStateShowsItsControlAndTheControlActs)
{
    load(true);
    EXPECT_EQ(shown("title"), "Halyn 3.13.0");
    EXPECT_EQ(controls(), QStringList{"checkButton"});
    EXPECT_FALSE(ui.item("newBadge"));
    ui.click("checkButton");
    EXPECT_EQ(controller->checks, 1);
    EXPECT_EQ(shown("title"), "Checking for updates…");
    EXPECT_TRUE(controls().isEmpty());

    controller->reportNone();
    ui.settle();
    EXPECT_EQ(shown("subtitle"), "Version 3.13.0 · checked just now");
    EXPECT_EQ(controls(), QStringList{"refreshButton"});
    ui.click("refreshButton");
    EXPECT_EQ(controller->checks, 2);

    controller->reportFound(QStringLiteral("3.14.0"));
    ui.settle();
    EXPECT_TRUE(ui.item("newBadge"));
    EXPECT_EQ(controls(), QStringList{"gradientButton"});
    ui.click("gradientButton");
    EXPECT_EQ(checker->status(), UpdateChecker::Status::updating());
    EXPECT_EQ(controls(), QStringList{"progressBar"});
    EXPECT_EQ(shown("title"), "Downloading update…");
}

// The program's controller tells of a release and opens its page; it installs nothing.
TEST_F(UpdateCardView, APackagedReleaseOffersItsNotesNotAnInstall)
{
    load(false);
    controller->reportFound(QStringLiteral("3.14.0"), QUrl(QStringLiteral("https://halyn.example/3.14.0")));
    ui.settle();
    EXPECT_EQ(shown("subtitle"), "Version 3.14.0 · update with your package manager");
    // Beside the "Release Notes" button the line is too long for the card: it wraps, whole,
    // inside the card, never cut short with "…".
    QQuickItem *subtitle = ui.item("subtitle");
    QQuickItem *card = ui.item("card");
    EXPECT_FALSE(subtitle->property("truncated").toBool());
    EXPECT_GT(subtitle->property("lineCount").toInt(), 1);
    const QRectF text = subtitle->mapRectToItem(card, QRectF(0, 0, subtitle->width(), subtitle->height()));
    EXPECT_TRUE(QRectF(0, 0, card->width(), card->height()).contains(text));
    EXPECT_LE(text.right(), ui.item("gradientButton")->mapToItem(card, QPointF(0, 0)).x());
    ui.click("gradientButton");
    EXPECT_EQ(opener.web, QList<QUrl>{QUrl(QStringLiteral("https://halyn.example/3.14.0"))});
    EXPECT_EQ(checker->status().kind, UpdateStatus::Available);
    EXPECT_EQ(controller->checks, 0);
}

// The bar moves on the clock only while it shows, and stands still under reduce motion.
TEST_F(UpdateCardView, TheBarSweepsOnlyWhileShownAndStandsStillUnderReduceMotion)
{
    load(true);
    EXPECT_EQ(clock.pendingCount(), 0);
    controller->reportFound(QStringLiteral("3.14.0"));
    checker->updateNow();
    ui.settle();
    QQuickItem *segment = ui.item("segment");
    ASSERT_TRUE(segment);
    const double width = ui.item("progressBar")->width();
    EXPECT_NEAR(segment->width(), 0.4 * width, 1e-6);
    clock.advance(0.5);
    ui.settle();
    // At most one frame (1/30 s) behind the clock.
    const double t = QDateTime(QDate(2001, 1, 1), QTime(0, 0), QTimeZone::utc()).msecsTo(clock.now()) / 1000.0;
    EXPECT_NEAR(segment->x(), IndeterminateBar::offset(t, width), 0.6 * width * 1.7 / 30);
    const double before = segment->x();
    clock.advance(0.4);
    ui.settle();
    EXPECT_NE(segment->x(), before);
    EXPECT_GT(clock.pendingCount(), 0);

    view.rootObject()->setProperty("reduceMotion", true);
    ui.settle();
    EXPECT_EQ(segment->x(), 0);
    EXPECT_EQ(clock.pendingCount(), 0);

    view.rootObject()->setProperty("reduceMotion", false);
    controller->reportNone();
    ui.settle();
    EXPECT_EQ(clock.pendingCount(), 0);
}

TEST_F(UpdateCardView, TheReleaseNotesShowEveryReleaseAndMarkOnlyTheFirstLatest)
{
    load(true);
    QQuickItem *notes = ui.item("notes");
    ASSERT_TRUE(notes);
    QList<QQuickItem *> cards;
    for (QQuickItem *child : notes->childItems())
        if (child->property("isLatest").isValid())
            cards << child;
    ASSERT_EQ(cards.size(), Changelog::entries().size());
    for (qsizetype i = 0; i < cards.size(); ++i) {
        EXPECT_EQ(cards[i]->property("version").toString(), Changelog::entries()[i].version);
        EXPECT_EQ(bool(ui.item("latestBadge", cards[i])), i == 0) << i;
    }
    // Cards stack without overlapping, each as tall as its wrapped text.
    for (qsizetype i = 1; i < cards.size(); ++i)
        EXPECT_GE(cards[i]->y(), cards[i - 1]->y() + cards[i - 1]->height());
}
