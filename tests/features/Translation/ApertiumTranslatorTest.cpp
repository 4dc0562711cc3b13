/*
 * Tests how a mode list is read, which mode and package a language pair gets, and how the
 * translator runs the command itself. The first test is plain string work. The fixture's tests
 * start a real child process found through PATH and steer it by environment variables, while
 * deadlines run on a scheduler moved by hand. Waiting therefore has two sides: the Qt event loop
 * must turn for the child's output, and the scheduler must be advanced before a time-out can fire.
 */
#include "ApertiumModes.h"
#include "ApertiumTranslator.h"

#include "ManualScheduler.h"
#include "ProcessRunner.h"

#include <QTest>
#include <gtest/gtest.h>

namespace {
TEST(ApertiumModes, ModeTable)
{
    // Lines are trimmed, blank ones and "not a mode" drop out, and the second eng-spa is left out
    // as a duplicate; the rest keep the order of first appearance. The tagger stays in the list:
    // passing over it is the job of modeFor.
    const QStringList modes = ApertiumModes::parseList(QStringLiteral(
        "eng-spa\n  spa-eng  \n\nspa-eng_US\nen-es\nhbs_HR-eng\neng-hbs_HR\ncat-spa-tagger\nnot a mode\neng-spa\n"));
    EXPECT_EQ(modes,
              (QStringList{"eng-spa", "spa-eng", "spa-eng_US", "en-es", "hbs_HR-eng", "eng-hbs_HR", "cat-spa-tagger"}));
    struct Case {
        QString source;
        QString target;
        QStringList installed;
        std::optional<QString> mode;
    };
    // An exact name wins wherever it stands in the list: spa-eng is second and still beats
    // spa-eng_US. With regional names alone, spa-eng_GB is chosen although spa-eng_US is listed
    // before it, so the pick does not simply follow list order.
    const QList<Case> cases = {
        {"en", "es", modes, QStringLiteral("eng-spa")},
        {"es", "en", {"spa-eng_US", "spa-eng"}, QStringLiteral("spa-eng")},
        {"es", "en", {"spa-eng_US", "spa-eng_GB"}, QStringLiteral("spa-eng_GB")},
        // Older two-letter modes.
        {"en", "es", {"en-es"}, QStringLiteral("en-es")},
        // Regional codes.
        {"hr", "en", modes, QStringLiteral("hbs_HR-eng")},
        {"en", "hr", modes, QStringLiteral("eng-hbs_HR")},
        // No pivot through a third language; a tagger is no translation.
        {"ca", "en", {"cat-spa", "spa-eng", "cat-spa-tagger"}, std::nullopt},
        {"ca", "es", {"cat-spa-tagger"}, std::nullopt},
        {"ja", "en", modes, std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ApertiumModes::modeFor(c.source, c.target, c.installed), c.mode)
            << c.source.toStdString() << "-" << c.target.toStdString();

    // Both directions of a pair share one package, so the order of the codes in its name says
    // nothing about the direction asked for.
    EXPECT_EQ(ApertiumModes::packageFor("en", "es"), QStringLiteral("apertium-eng-spa"));
    EXPECT_EQ(ApertiumModes::packageFor("es", "en"), QStringLiteral("apertium-eng-spa"));
    EXPECT_EQ(ApertiumModes::packageFor("sr", "en"), QStringLiteral("apertium-hbs-eng"));
    EXPECT_EQ(ApertiumModes::packageFor("en", "eo"), QStringLiteral("apertium-eo-en"));
    EXPECT_EQ(ApertiumModes::packageFor("eo", "en"), std::nullopt) << "that pair goes one way";
    EXPECT_EQ(ApertiumModes::packageFor("ja", "en"), std::nullopt);
}

// The real runner over a stand-in `apertium` on PATH.
class ApertiumTranslatorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // PATH is saved before it is changed, and the test directory goes in front so that its
        // apertium is found before an installed one.
        m_path = qgetenv("PATH");
        qputenv("PATH", QByteArray(HALYN_FAKE_APERTIUM_DIR) + ':' + m_path);
        qputenv("HALYN_FAKE_APERTIUM_MODES", "eng-spa spa-eng");
        qunsetenv("HALYN_FAKE_APERTIUM");
    }
    void TearDown() override
    {
        qputenv("PATH", m_path);
        qunsetenv("HALYN_FAKE_APERTIUM");
        qunsetenv("HALYN_FAKE_APERTIUM_MODES");
    }
    std::optional<QString> translate(const QString &text)
    {
        bool done = false;
        // An empty result looks the same as a callback that never ran; only the check on done
        // tells them apart.
        std::optional<QString> out;
        // Declared last and so destroyed first, before the locals that the callback writes to.
        QObject context;
        apertium.translate(QStringLiteral("eng-spa"), text, &context, [&](std::optional<QString> r) {
            out = std::move(r);
            done = true;
        });
        EXPECT_TRUE(QTest::qWaitFor([&] { return done; }, 10000));
        return out;
    }

    ManualScheduler time;
    // Each member holds on to the one above it, so this order of declaration matters for
    // construction and, in reverse, for destruction.
    ProcessRunner processes{time};
    ApertiumTranslator apertium{processes};
    QByteArray m_path;
};

TEST_F(ApertiumTranslatorTest, ListsModesAndTranslatesStandardInput)
{
    std::optional<QStringList> modes;
    bool done = false;
    QObject context;
    apertium.listModes(&context, [&](std::optional<QStringList> m) {
        modes = std::move(m);
        done = true;
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, 10000));
    EXPECT_EQ(modes, (QStringList{"eng-spa", "spa-eng"}));
    // The newline, semicolon and $HOME come back upper-cased but otherwise whole, which they would
    // not if a shell had read the text.
    EXPECT_EQ(translate(QStringLiteral("the cat\nsits; rm -rf $HOME")),
              QStringLiteral("eng-spa: THE CAT\nSITS; RM -RF $HOME"));
}

TEST_F(ApertiumTranslatorTest, AFailureOrTheTimeOutGivesNothing)
{
    qputenv("HALYN_FAKE_APERTIUM", "fail");
    EXPECT_EQ(translate(QStringLiteral("the cat")), std::nullopt);

    qputenv("HALYN_FAKE_APERTIUM", "hang");
    bool done = false;
    // Starts with a value, so that the nullopt checked below can only come from the callback.
    std::optional<QString> out = QStringLiteral("unset");
    QObject context;
    qint64 started = 0;
    ProcessRunner::setStartedHookForTesting([&](qint64 pid) { started = pid; });
    apertium.translate(QStringLiteral("eng-spa"), QStringLiteral("the cat"), &context, [&](std::optional<QString> r) {
        out = std::move(r);
        done = true;
    });
    // The time-out runs against a child that really hangs.
    ASSERT_TRUE(QTest::qWaitFor([&] { return started != 0; }, 10000));
    // The hook captures a local of this test and is cleared as soon as the child is known to run.
    ProcessRunner::setStartedHookForTesting({});
    // 29.9 seconds must not end the call; another 0.1 makes 30, and the grace period after it
    // covers a child that has to be killed.
    time.advance(29.9);
    EXPECT_FALSE(done);
    time.advance(0.1);
    time.advance(ProcessRunner::kKillGraceSeconds);
    ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, 10000));
    EXPECT_EQ(out, std::nullopt);
    // An answer alone does not prove that the child is gone, so the runner's own count must fall
    // to zero as well.
    EXPECT_TRUE(QTest::qWaitFor([] { return ProcessRunner::activeCount() == 0; }, 10000));
}
}
