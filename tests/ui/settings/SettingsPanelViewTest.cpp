#include "InlineRunner.h"
#include "CatalogFeatures.h"
#include "IntegrationsStore.h"
#include "ManualScheduler.h"
#include "QmlRegistration.h"
#include "QuickItems.h"
#include "QuickTeardown.h"
#include "SettingsCategory.h"
#include "QuickViewHarness.h"

#include <QQuickItem>
#include <QQuickView>
#include <QSignalSpy>
#include <QTest>
#include <QtQuickTest/quicktest.h>
#include <gtest/gtest.h>

#include <map>

namespace settingsview_tests {

// The Settings module at its size in the open panel, over the program's features on fake layers.
class SettingsPanelView : public ::testing::Test {
protected:
    void SetUp() override
    {
        features.features.installInto(view.engine());
        view.setResizeMode(QQuickView::SizeRootObjectToView);
        view.resize(560, 260);
        ASSERT_TRUE(ui.load(QStringLiteral("settings/SettingsPanelView")));
    }
    // The page scrolls: a row below the fold is brought up first, as a user would, then clicked.
    void click(QQuickItem *target, ClickAt at = {})
    {
        ASSERT_TRUE(target);
        scrollIntoView(target);
        ui.click(target, at);
    }
    void scrollIntoView(QQuickItem *target)
    {
        QQuickItem *scroller = ui.item(QStringLiteral("settingsScroller"));
        if (!scroller || !scroller->isAncestorOf(target))
            return;
        const QRectF inView = target->mapRectToItem(scroller, QRectF(0, 0, target->width(), target->height()));
        const qreal contentY = scroller->property("contentY").toReal();
        if (inView.bottom() > scroller->height())
            scroller->setProperty("contentY", contentY + inView.bottom() - scroller->height());
        else if (inView.top() < 0)
            scroller->setProperty("contentY", contentY + inView.top());
        ASSERT_TRUE(QQuickTest::qWaitForPolish(&view));
    }
    // A page change slides the pages for a moment; the next click waits until the new page has
    // fully come in, as a user's would.
    void click(const QString &name)
    {
        click(ui.item(name));
        const bool toPage = name.startsWith(QLatin1String("category-")) || name == QLatin1String("versionLine");
        const bool toList = name == QLatin1String("backHeader");
        if (toPage || toList)
            waitUntilIn(toPage ? QStringLiteral("detailPage") : QStringLiteral("listPage"));
    }
    void waitUntilIn(const QString &shown)
    {
        ASSERT_TRUE(QTest::qWaitFor([&] {
            QQuickItem *page = ui.item(shown);
            return page && page->opacity() == 1 && page->x() == 0;
        })) << qPrintable(shown);
    }
    bool onList() { return view.rootObject()->property("model").value<QObject *>()->property("onList").toBool(); }

    ManualScheduler time;
    // The keyring answers inside the call, so the Integrations page shows what is stored at once.
    CatalogFeatures features{
        time, [](FakePlatformLayers &layers) { layers.background = [] { return std::make_shared<InlineRunner>(); }; }};
    QuickViewHarness ui;
    QQuickView &view = ui.view;
};

// Every page opens from its row and is left by its header, without a warning; the version line
// opens What's New and the footer goes while a page shows.
TEST_F(SettingsPanelView, EveryPageOpensAndLeaves)
{
    for (const SettingsCategoryInfo &info : SettingsCategories::all()) {
        ASSERT_TRUE(onList());
        click(QStringLiteral("category-") + info.rawValue);
        EXPECT_FALSE(onList()) << qPrintable(info.rawValue);
        const QString page = info.rawValue == QLatin1String("integrations") ? QStringLiteral("integrationFields")
                             : info.rawValue == QLatin1String("whatsNew")   ? QStringLiteral("releaseNotes")
                                                                            : QStringLiteral("rows-") + info.rawValue;
        EXPECT_TRUE(ui.item(page)) << qPrintable(info.rawValue);
        // The whole header is the back button, its gap included.
        QQuickItem *header = ui.item("backHeader");
        click(header, QPointF(25, header->height() / 2));
        EXPECT_TRUE(onList()) << qPrintable(info.rawValue);
        waitUntilIn(QStringLiteral("listPage"));
    }
    click("versionLine");
    EXPECT_EQ(view.rootObject()->property("model").value<QObject *>()->property("category").toInt(),
              int(SettingsCategory::WhatsNew));
}

// Each switch writes its own key as a boolean, and the store's change signal sees the new value.
TEST_F(SettingsPanelView, EverySwitchWritesItsKey)
{
    struct Row {
        SettingsCategory category;
        const char *row;
        const char *key;
        bool before;
    };
    const Row rows[] = {
        {SettingsCategory::General, "keepAwakeRow", "keepAwake", false},
        {SettingsCategory::Display, "musicRow", "showMusicInNotch", false},
        {SettingsCategory::Display, "autoHideRow", "autoHidePausedMedia", true},
        {SettingsCategory::Display, "allDisplaysRow", "showOnAllDisplays", false},
        {SettingsCategory::Tools, "snappingRow", "windowSnapping", true},
        {SettingsCategory::Tools, "autoShelfRow", "autoShelfScreenshots", true},
        {SettingsCategory::Tools, "hotkeyRow", "screenshotHotkey", true},
        {SettingsCategory::Tools, "flashRow", "screenshotFlash", true},
    };
    UserDefaults &defaults = features.settings.defaults();
    for (const Row &row : rows) {
        const QString key = QString::fromLatin1(row.key);
        click(QStringLiteral("category-") + SettingsCategories::info(row.category).rawValue);
        QQuickItem *toggle = findItem(ui.item(QString::fromLatin1(row.row)), QStringLiteral("toggle"));
        ASSERT_TRUE(toggle) << row.row;
        EXPECT_EQ(toggle->property("on").toBool(), row.before) << row.row;
        std::optional<bool> seen;
        auto connection =
            QObject::connect(&features.settings, &SettingsStore::changed, [&] { seen = defaults.boolValue(key); });
        click(toggle);
        QObject::disconnect(connection);
        EXPECT_EQ(defaults.boolValue(key), !row.before) << row.row;
        EXPECT_EQ(seen, !row.before) << row.row;
        EXPECT_EQ(toggle->property("on").toBool(), !row.before) << row.row;
        click("backHeader");
    }

    // The picker writes the style's raw text; the clipboard's segment its number.
    click(QStringLiteral("category-display"));
    click("extCard-full");
    EXPECT_EQ(defaults.stringValue(QStringLiteral("externalNotchStyle")), QStringLiteral("full"));
    click("backHeader");
    click(QStringLiteral("category-tools"));
    QQuickItem *seg = findItem(ui.item("clipboardRow"), QStringLiteral("seg"));
    click(seg, QPointF(seg->width() - 12, seg->height() / 2));
    EXPECT_EQ(defaults.intValue(QStringLiteral("clipboardLimit")), 100);
    click("backHeader");
    click(QStringLiteral("category-general"));
    seg = findItem(ui.item("openOnRow"), QStringLiteral("seg"));
    click(seg, QPointF(seg->width() - 12, seg->height() / 2));
    EXPECT_EQ(defaults.boolValue(QStringLiteral("openOnHover")), false);
}

// Refused by every service, Keep Computer Awake shows off with the reason; a click asks again
// and leaves the stored setting as it was: it neither pretends nor flips the setting.
TEST_F(SettingsPanelView, ARefusedKeepAwakeShowsOffWithItsReasonAndAClickLeavesTheSetting)
{
    FakeKeepAwakeLock &lock = features.layers.keepAwake;
    lock.answerAtOnce = false;
    click(QStringLiteral("category-general"));
    QQuickItem *row = ui.item(QStringLiteral("keepAwakeRow"));
    QQuickItem *toggle = findItem(row, QStringLiteral("toggle"));
    for (int tap = 1; tap <= 2; ++tap) {
        click(toggle);
        lock.answer(false);
        EXPECT_EQ(lock.requests, tap);
        EXPECT_FALSE(features.settings.keepAwake()) << tap;
        EXPECT_FALSE(toggle->property("on").toBool()) << tap;
        EXPECT_EQ(row->property("subtitle").toString(),
                  "Unavailable: neither the desktop's screen saver nor logind allows it")
            << tap;
    }
}

// A press anywhere on an Integrations row, on its caption or its padding as on its entry, gives
// that row's entry the keys, its text selected as Tab leaves it: what is typed is saved there in
// place of what it held, and the entry focused before (a plain setting is saved at once) keeps
// what it held, also when the row pressed takes no typing.
TEST_F(SettingsPanelView, APressAnywhereOnAnIntegrationsRowTypesIntoItsEntry)
{
    using Spot = QPointF (*)(const QRectF &row, const QRectF &entry);
    const Spot caption = [](const QRectF &row, const QRectF &) { return QPointF(16, row.height() / 2); };
    const Spot above = [](const QRectF &, const QRectF &entry) { return QPointF(entry.center().x(), 2); };
    const Spot after = [](const QRectF &row, const QRectF &entry) {
        return QPointF(entry.right() + 4, row.height() / 2);
    };
    const struct {
        const char *from;
        const char *row;
        const char *where;
        Spot spot;
        QString typed;
    } cases[] = {
        {"modelField", "apiKeyField", "caption", caption, QStringLiteral("sk-typed")},
        {"apiKeyField", "modelField", "padding above the entry", above, QStringLiteral("llama3")},
        {"gitHubTokenField", "baseURLField", "gap after the entry", after,
         QStringLiteral("https://llm.example.com/v1")},
        {"baseURLField", "gitHubTokenField", "caption", caption, QStringLiteral("ghp-typed")},
    };
    const IntegrationsStore &store = features.get<IntegrationsStore>();
    const auto stored = [&] {
        const auto secret = [&](const char *account) {
            return features.layers.secrets.items.value(QString::fromLatin1(account)).toStdString();
        };
        return std::map<std::string, std::string>{{"baseURLField", store.llmBaseURL().toStdString()},
                                                  {"modelField", store.llmModel().toStdString()},
                                                  {"apiKeyField", secret("llmKey")},
                                                  {"gitHubTokenField", secret("githubToken")}};
    };
    click(QStringLiteral("category-integrations"));
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.row) + "'s " + c.where + ", from " + c.from);
        QQuickItem *row = ui.item(c.row);
        QQuickItem *entry = findItem(row, QStringLiteral("entry"));
        ASSERT_TRUE(row && entry);
        click(findItem(ui.item(c.from), QStringLiteral("entry")), ClickAt(0.1));
        const QRectF entryInRow = entry->mapRectToItem(row, QRectF(0, 0, entry->width(), entry->height()));
        const QPointF spot = c.spot(QRectF(0, 0, row->width(), row->height()), entryInRow);
        ASSERT_FALSE(entryInRow.contains(spot)) << "the press would land on the entry itself";
        click(row, ClickAt(spot));
        EXPECT_TRUE(entry->hasActiveFocus());
        auto expected = stored();
        expected[c.row] = c.typed.toStdString();
        for (const QChar ch : c.typed)
            QTest::keyClick(&view, ch.toLatin1());
        QTest::keyClick(&view, Qt::Key_Return);
        ui.settle();
        EXPECT_EQ(stored(), expected);
    }

    // A row that takes no typing (the keyring locked) still takes the keys from the entry before.
    features.layers.secrets.setLockedElsewhere(true);
    QQuickItem *locked = ui.item(QStringLiteral("apiKeyField"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !findItem(locked, QStringLiteral("entry"))->isEnabled(); }));
    QQuickItem *model = findItem(ui.item(QStringLiteral("modelField")), QStringLiteral("entry"));
    click(model, ClickAt(0.1));
    ASSERT_TRUE(model->hasActiveFocus());
    click(locked, ClickAt(QPointF(16, locked->height() / 2)));
    EXPECT_FALSE(model->hasActiveFocus());
    const auto before = stored();
    for (const QChar ch : QStringLiteral("sk-locked"))
        QTest::keyClick(&view, ch.toLatin1());
    QTest::keyClick(&view, Qt::Key_Return);
    ui.settle();
    EXPECT_EQ(stored(), before);
}

// Typing a key and pressing Return saves it into the keyring; the entry then empties.
TEST_F(SettingsPanelView, TheKeyFieldSavesOnReturn)
{
    click(QStringLiteral("category-integrations"));
    QQuickItem *entry = findItem(ui.item("apiKeyField"), QStringLiteral("entry"));
    ASSERT_TRUE(entry);
    click(entry);
    for (const QChar c : QStringLiteral("sk-typed"))
        QTest::keyClick(&view, c.toLatin1());
    EXPECT_TRUE(findItem(ui.item("apiKeyField"), QStringLiteral("saveButton"))->isVisible());
    QTest::keyClick(&view, Qt::Key_Return);
    EXPECT_EQ(features.layers.secrets.items.value(QStringLiteral("llmKey")), QByteArray("sk-typed"));
    EXPECT_EQ(entry->property("text").toString(), QString());
    EXPECT_TRUE(findItem(ui.item("apiKeyField"), QStringLiteral("removeButton"))->isVisible());
    click("backHeader");
}
}
