// GIO first: its headers use names that Qt defines as macros.
#include <gio/gio.h>

#include "DesktopAppearance.h"
#include "DisplayTuning.h"
#include "FakeDesktopPortal.h"
#include "FakePaneLauncher.h"
#include "FakeProcessRunner.h"
#include "FakeSystemLevels.h"
#include "GlancesToggles.h"
#include "KWinNightColor.h"
#include "ManualScheduler.h"
#include "PrivateBus.h"
#include "QuickToggles.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {
constexpr int waitMs = 5000;
const QString kAppearance = QStringLiteral("org.freedesktop.appearance");
const QString kScheme = QStringLiteral("color-scheme");

// The dark-mode switch of the toggles card on a desktop whose portal is the appearance's source:
// a change is written to the GNOME key and counts as done when the portal reports it (or after
// the time-out), so the test says when the desktop answers.
class GlancesTogglesOnPortal : public testing::Test {
protected:
    static void SetUpTestSuite() { qputenv("GSETTINGS_BACKEND", "memory"); }
    void SetUp() override
    {
        ASSERT_TRUE(bus.isRunning());
        portal.hold(kAppearance, kScheme, 0u);
        ASSERT_TRUE(QTest::qWaitFor([&] { return appearance.source() == DesktopAppearance::Source::Portal; }, waitMs));
    }
    void TearDown() override
    {
        GSettings *settings = g_settings_new("org.gnome.desktop.interface");
        g_settings_reset(settings, "color-scheme");
        g_object_unref(settings);
        QTest::qWait(0);
    }
    // The portal reports a scheme and the appearance has taken it.
    void desktopSays(bool dark)
    {
        portal.set(kAppearance, kScheme, dark ? 1u : 0u);
        ASSERT_TRUE(QTest::qWaitFor([&] { return appearance.isDarkMode() == dark; }, waitMs));
    }

    PrivateBus bus;
    FakeDesktopPortal portal{bus.connect(QStringLiteral("portal"))};
    ManualScheduler time;
    FakeSystemLevels levels;
    FakeProcessRunner runner;
    FakePaneLauncher panes;
    DesktopAppearance appearance{bus.connect(QStringLiteral("client")), time};
    DesktopIcons icons{QList<DesktopIcons::Candidate>{}};
    QuickToggles toggles{{appearance, levels, runner, icons, panes, QStringLiteral("GNOME")}};
    DisplayTuning tuning{DisplayTuning::standardSchema()};
    GlancesToggles card{toggles, tuning};
};
}

TEST_F(GlancesTogglesOnPortal, AChangeHoldsTheAskedValueUntilTheDesktopAnswers)
{
    EXPECT_FALSE(card.darkMode());
    QSignalSpy dark(&card, &GlancesToggles::darkModeChanged);
    QSignalSpy flipping(&card, &GlancesToggles::darkModeFlippingChanged);

    card.write(GlancesToggles::DarkMode, true);
    EXPECT_TRUE(card.darkMode());
    EXPECT_TRUE(card.darkModeFlipping());
    EXPECT_EQ(dark.count(), 1);
    EXPECT_EQ(flipping.count(), 1);

    // Not answered yet (the portal here answers only when told): the 2 s refresh leaves the
    // asked value alone.
    QCoreApplication::processEvents();
    ASSERT_FALSE(appearance.isDarkMode());
    card.refresh();
    EXPECT_TRUE(card.darkMode());
    EXPECT_TRUE(card.darkModeFlipping());

    // The answer reads the truth again and lifts the hold.
    desktopSays(true);
    EXPECT_TRUE(card.darkMode());
    EXPECT_FALSE(card.darkModeFlipping());

    // A change the desktop never makes ends at the time-out and springs back to the truth.
    card.write(GlancesToggles::DarkMode, false);
    EXPECT_FALSE(card.darkMode());
    time.advance(DesktopAppearance::settleTimeout);
    EXPECT_TRUE(card.darkMode());
    EXPECT_FALSE(card.darkModeFlipping());
}

TEST_F(GlancesTogglesOnPortal, TheThemeNoticeOverwritesTheHeldValue)
{
    card.write(GlancesToggles::DarkMode, true);
    ASSERT_TRUE(card.darkModeFlipping());

    // The notice is handled on a later turn; deliver that alone, before the desktop answers.
    Q_EMIT appearance.changed();
    EXPECT_TRUE(card.darkMode());
    QCoreApplication::sendPostedEvents(&card, QEvent::MetaCall);
    EXPECT_FALSE(card.darkMode());
    EXPECT_TRUE(card.darkModeFlipping());
    // The refresh still holds off while the change is under way.
    card.refresh();
    EXPECT_FALSE(card.darkMode());

    desktopSays(true);
    EXPECT_TRUE(card.darkMode());
    EXPECT_FALSE(card.darkModeFlipping());
}

TEST_F(GlancesTogglesOnPortal, TwoQuickChangesEachReadTheTruthAndTheFirstAnswerLiftsTheHold)
{
    QSignalSpy flipping(&card, &GlancesToggles::darkModeFlippingChanged);
    card.write(GlancesToggles::DarkMode, true);
    card.write(GlancesToggles::DarkMode, false);
    // Light already holds, so the second change's answer comes first and lifts the hold while
    // the first is still under way.
    EXPECT_FALSE(card.darkModeFlipping());
    EXPECT_FALSE(card.darkMode());
    EXPECT_EQ(flipping.count(), 2);
    EXPECT_EQ(time.pendingCount(), 1);

    // The first change's own answer reads the truth again, whatever the desktop settled on.
    desktopSays(true);
    EXPECT_TRUE(card.darkMode());
    EXPECT_FALSE(card.darkModeFlipping());
    EXPECT_EQ(flipping.count(), 2);
    EXPECT_EQ(time.pendingCount(), 0);
}

namespace {
// KWin's Night Color on a test bus, as Plasma 5 offers it at /ColorCorrect: its properties, a
// PropertiesChanged for each change, and inhibit/uninhibit as KWin counts them.
class FakeKWinNightColor : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.kwin.ColorCorrect")
    Q_PROPERTY(bool enabled READ isEnabled)
    Q_PROPERTY(bool running READ isRunning)

public:
    explicit FakeKWinNightColor(QDBusConnection bus, bool enabled) : m_bus(std::move(bus)), m_enabled(enabled)
    {
        m_bus.registerObject(QStringLiteral("/ColorCorrect"), this,
                             QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllProperties);
        m_bus.registerService(QStringLiteral("org.kde.KWin"));
    }
    ~FakeKWinNightColor() override { m_bus.unregisterService(QStringLiteral("org.kde.KWin")); }
    bool isEnabled() const { return m_enabled; }
    bool isRunning() const { return m_enabled && m_inhibitors.isEmpty(); }
    QList<uint> m_inhibitors;
    int calls = 0;

public Q_SLOTS:
    uint inhibit()
    {
        ++calls;
        m_inhibitors << ++m_last;
        announce();
        return m_last;
    }
    void uninhibit(uint cookie)
    {
        ++calls;
        m_inhibitors.removeAll(cookie);
        announce();
    }

private:
    void announce()
    {
        QDBusMessage signal = QDBusMessage::createSignal(QStringLiteral("/ColorCorrect"),
                                                         QStringLiteral("org.freedesktop.DBus.Properties"),
                                                         QStringLiteral("PropertiesChanged"));
        signal << QStringLiteral("org.kde.kwin.ColorCorrect") << QVariantMap{{QStringLiteral("running"), isRunning()}}
               << QStringList();
        m_bus.send(signal);
    }
    QDBusConnection m_bus;
    bool m_enabled;
    uint m_last = 0;
};
}

// Under KDE the night-light row is KWin's Night Color: on while it filters, off by KWin's own
// inhibition and on again by letting go of it; off in KDE's settings, the row is left out and
// the note says where it is switched.
TEST(GlancesTogglesOnKDE, NightLightIsKWinsNightColor)
{
    qputenv("GSETTINGS_BACKEND", "memory");
    PrivateBus bus;
    ASSERT_TRUE(bus.isRunning());
    auto kwin = std::make_unique<FakeKWinNightColor>(bus.connect(QStringLiteral("kwin")), true);
    ManualScheduler time;
    FakeSystemLevels levels;
    FakeProcessRunner runner;
    FakePaneLauncher panes;
    DesktopAppearance appearance{bus.connect(QStringLiteral("client")), time};
    DesktopIcons icons{QList<DesktopIcons::Candidate>{}};
    QuickToggles toggles{{appearance, levels, runner, icons, panes, QStringLiteral("KDE")}};
    DisplayTuning tuning{DisplayTuning::standardSchema(), &appearance};
    GlancesToggles card{toggles, tuning};
    using R = GlancesToggles::Row;
    ASSERT_TRUE(QTest::qWaitFor([&] { return card.rows().contains(R::NightLight); }, waitMs));
    ASSERT_TRUE(QTest::qWaitFor([&] { return appearance.services().kwin; }, waitMs));
    EXPECT_TRUE(card.nightLight());

    card.write(R::NightLight, false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !card.nightLight(); }, waitMs));
    EXPECT_EQ(kwin->m_inhibitors.size(), 1);
    const int callsWhenHeld = kwin->calls;
    card.write(R::NightLight, false);
    card.write(R::NightLight, true);
    // The card's calls reach KWin in order: a second hold would have landed before the release.
    ASSERT_TRUE(QTest::qWaitFor([&] { return card.nightLight(); }, waitMs));
    EXPECT_TRUE(kwin->m_inhibitors.isEmpty());
    EXPECT_EQ(kwin->calls, callsWhenHeld + 1) << "held once";

    // Off in KDE's settings: nothing here can switch it on.
    kwin.reset();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !card.rows().contains(R::NightLight); }, waitMs));
    kwin = std::make_unique<FakeKWinNightColor>(bus.connect(QStringLiteral("kwin2")), false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return appearance.nightColor()->isPresent(); }, waitMs));
    EXPECT_FALSE(card.rows().contains(R::NightLight));
    EXPECT_EQ(tuning.nightLightNote(), "Night Color is off in KDE's settings");
    EXPECT_FALSE(tuning.setNightLight(true));
    EXPECT_EQ(kwin->calls, 0);
}

#include "GlancesTogglesOnPortalTest.moc"
