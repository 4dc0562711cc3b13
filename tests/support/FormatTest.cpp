#include "Format.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <limits>
#include <thread>
#include <vector>

TEST(PlaybackTime, FormatsMinutesAndHoursAndRefusesNonsense)
{
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double seconds;
        const char *text;
    };
    const Case cases[] = {
        {0, "0:00"},
        {-0.0, "0:00"},
        {59.9, "0:59"},
        {61, "1:01"},
        {3599, "59:59"},
        {3600, "1:00:00"},
        {36000, "10:00:00"},
        {86399, "23:59:59"},
        {-1, "0:00"},
        {-1e300, "0:00"},
        {inf, "0:00"},
        {-inf, "0:00"},
        {std::nan(""), "0:00"},
        // Beyond 2^63 the value is clamped instead of overflowing the integer conversion.
        {1e19, "2562047788015215:30:07"},
        {1e300, "2562047788015215:30:07"},
        {9223372036854775807.0, "2562047788015215:30:07"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Format::asPlaybackTime(c.seconds), QString(c.text)) << c.seconds;
}

TEST(RelativeDescription, SaysNowWithinAMinuteEitherSideAndShortUnitsBeyond)
{
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    const QDateTime now(QDate(2026, 3, 2), QTime(9, 0), Qt::LocalTime);
    struct Case {
        qint64 seconds; // offset of the date from now
        const char *text;
    };
    const Case cases[] = {
        {0, "now"},
        {-59, "now"},
        {59, "now"},
        {-60, "1 min. ago"},
        {60, "in 1 min."},
        {-5 * 60, "5 min. ago"},
        {-(2 * 3600 + 59 * 60), "2 hr. ago"},
        {3 * 3600, "in 3 hr."},
        {86400, "in 1 day"},
        {2 * 86400, "in 2 days"},
        {-2 * 86400, "2 days ago"},
        {7 * 86400, "in 1 wk."},
        {-15 * 86400, "2 wk. ago"},
        {40 * 86400, "in 1 mo."},
        {-400 * 86400, "1 yr. ago"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Format::relativeDescription(now.addSecs(c.seconds), now, english), QString(c.text)) << c.seconds;
}

TEST(RelativeDescription, SpeaksTheGivenLanguage)
{
    const QDateTime now(QDate(2026, 3, 2), QTime(9, 0), Qt::UTC);
    const QString german =
        Format::relativeDescription(now.addDays(-3), now, QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(german, QString("vor 3 Tagen"));
}

TEST(HexData, DecodesPairsOfDigitsAndSkipsEverythingElse)
{
    struct Case {
        QString text;
        std::optional<QByteArray> bytes;
    };
    const Case cases[] = {
        {"1f", QByteArray("\x1f")},
        {"1F 2e-3", QByteArray("\x1f\x2e")},
        {"0x1f", QByteArray("\x01")},
        {"ABC", QByteArray("\xab")},
        {"00ff", QByteArray("\x00\xff", 2)},
        {"1", std::nullopt},
        {"", std::nullopt},
        {"xyz!", std::nullopt},
        {QString::fromUtf16(u"\uFF11\uFF26"), std::nullopt}, // full-width digits are kept, then refused
        {QString::fromUtf16(u"1f\uFF11"), QByteArray("\x1f")}, // an odd full-width last digit is ignored
        {QString::fromUtf16(u"\u0661\u0662ab"), QByteArray("\xab")}, // other scripts' digits are dropped
    };
    for (const Case &c : cases)
        EXPECT_EQ(hexData(c.text), c.bytes) << c.text.toStdString();
}

TEST(DateFormats, SkeletonsAndShortTimesFollowTheLocale)
{
    const QTimeZone berlin("Europe/Berlin");
    const QDateTime at(QDate(2026, 3, 3), QTime(14, 30), berlin); // a Tuesday
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    const QLocale de(QLocale::German, QLocale::Germany);
    EXPECT_EQ(Format::withSkeleton(at, "EEEMMMd", berlin, us), "Tue, Mar 3");
    EXPECT_EQ(Format::withSkeleton(at, "EEEMMMd", berlin, de), QString::fromUtf8("Di., 3. März"));
    EXPECT_EQ(Format::shortTime(at, berlin, us), QString::fromUtf8("2:30\u00A0PM"));
    EXPECT_EQ(Format::shortTime(at, berlin, de), "14:30");
    // The zone decides the wall time.
    EXPECT_EQ(Format::shortTime(at, QTimeZone::utc(), de), "13:30");
}

// Patterns are kept per locale and skeleton: a kept answer must never leak into another locale
// or skeleton, and clocks on several threads ask at once.
TEST(DateFormats, KeptPatternsStayApartAcrossLocalesSkeletonsAndThreads)
{
    const QTimeZone berlin("Europe/Berlin");
    const QDateTime at(QDate(2026, 3, 3), QTime(14, 30), berlin);
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    const QLocale de(QLocale::German, QLocale::Germany);
    struct Case {
        QLocale locale;
        const char *skeleton;
        QString text;
    };
    const std::vector<Case> cases{
        {us, "EEEMMMd", "Tue, Mar 3"}, {de, "EEEMMMd", QString::fromUtf8("Di., 3. März")},
        {us, "MMMd", "Mar 3"},         {de, "MMMd", "3. März"},
        {us, "Hm", "14:30"},           {de, "yMMMM", QString::fromUtf8("März 2026")},
    };
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 60; ++i) {
                const Case &c = cases[(i + t) % cases.size()];
                if (Format::withSkeleton(at, QString::fromLatin1(c.skeleton), berlin, c.locale) != c.text)
                    ++wrong;
            }
        });
    }
    for (std::thread &thread : threads)
        thread.join();
    EXPECT_EQ(wrong.load(), 0);
    for (const Case &c : cases)
        EXPECT_EQ(Format::withSkeleton(at, QString::fromLatin1(c.skeleton), berlin, c.locale), c.text) << c.skeleton;
}
