/*
 * Checks how JsonCoding turns dates, UUIDs, 64-bit integers and optional values into JSON and
 * back. Values are encoded, and dates and integers also go through toBytes and QJsonDocument,
 * because a value that survives in memory can still lose precision as text. The decoders return an
 * optional, so a value of the wrong type, form or range comes back as std::nullopt, never as a
 * nearby guess.
 */
#include "JsonCoding.h"

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <limits>

TEST(JsonCoding, DatesAreSecondsSinceTheStartOf2001)
{
    struct Case {
        QDateTime date;
        double seconds;
    };
    // The third case worked through: 1 January 2001 to 2 March 2026 is 9191 days, 9191 × 86400 =
    // 794102400, and nine hours add 32400. The fractions .5 and .25 are exact in binary, so the
    // doubles can be compared with EXPECT_EQ.
    const Case cases[] = {
        {QDateTime(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC), 0.0},
        {QDateTime(QDate(2000, 12, 31), QTime(23, 59, 59, 500), Qt::UTC), -0.5},
        {QDateTime(QDate(2026, 3, 2), QTime(9, 0, 0, 250), Qt::UTC), 794134800.25},
        {QDateTime::fromSecsSinceEpoch(0, Qt::UTC), -978307200.0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.date.toString(Qt::ISODateWithMs).toStdString());
        EXPECT_EQ(JsonCoding::encode(c.date).toDouble(), c.seconds);
        // Through the text form and back.
        const QJsonObject object{{"d", JsonCoding::encode(c.date)}};
        const QJsonObject back = QJsonDocument::fromJson(JsonCoding::toBytes(object)).object();
        EXPECT_EQ(JsonCoding::decodeDate(back.value("d")), c.date);
    }
    // A local time is the same instant.
    const QDateTime local(QDate(2026, 7, 1), QTime(12, 0), Qt::LocalTime);
    EXPECT_EQ(JsonCoding::decodeDate(JsonCoding::encode(local))->toMSecsSinceEpoch(), local.toMSecsSinceEpoch());
    for (const QJsonValue &bad : {QJsonValue("0"), QJsonValue(), QJsonValue(1e300), QJsonValue(true)})
        EXPECT_EQ(JsonCoding::decodeDate(bad), std::nullopt);
    // Far enough out that seconds no longer hold milliseconds exactly: refused, not read as a
    // date that would be written back as another one.
    EXPECT_EQ(JsonCoding::decodeDate(QJsonValue(4.4474634746883e12)), std::nullopt);
    // This is 3999999999999.5 s, below 2^42, where neighbouring doubles are 2^-11 s apart. That is
    // finer than a millisecond, so the date must come back unchanged when it is encoded again.
    const auto farthest = JsonCoding::decodeDate(QJsonValue(3.9999999999995e12));
    ASSERT_TRUE(farthest);
    EXPECT_EQ(JsonCoding::decodeDate(JsonCoding::encode(*farthest)), farthest);
}

TEST(JsonCoding, UuidsAreWrittenUpperCaseAndReadInAnyCase)
{
    const QUuid id = QUuid::fromString(QStringLiteral("{6ba7b810-9dad-11d1-80b4-00c04fd430c8}"));
    EXPECT_EQ(JsonCoding::encode(id).toString(), "6BA7B810-9DAD-11D1-80B4-00C04FD430C8");
    for (const char *text : {"6BA7B810-9DAD-11D1-80B4-00C04FD430C8", "6ba7b810-9dad-11d1-80b4-00c04fd430c8",
                             "6Ba7B810-9dAd-11D1-80b4-00C04fd430C8"})
        EXPECT_EQ(JsonCoding::decodeUuid(QJsonValue(text)), id) << text;
    // QUuid's own parser takes the braced form, so the decoder has to be stricter: 36 characters
    // with hyphens in place, hex digits only, and no newline at either end.
    for (const char *text : {"{6ba7b810-9dad-11d1-80b4-00c04fd430c8}", "6ba7b8109dad11d180b400c04fd430c8",
                             "6ba7b810-9dad-11d1-80b4-00c04fd430c", "6ba7b810-9dad-11d1-80b4-00c04fd430cg", "",
                             "6ba7b810-9dad-11d1-80b4-00c04fd430c8\n", "\n6ba7b810-9dad-11d1-80b4-00c04fd430c8"})
        EXPECT_EQ(JsonCoding::decodeUuid(QJsonValue(text)), std::nullopt) << text;
    EXPECT_EQ(JsonCoding::decodeUuid(QJsonValue(42)), std::nullopt);
}

TEST(JsonCoding, IntegersStayExactThroughTheTextForm)
{
    // 9007199254740993 is 2^53 + 1, the first positive integer a double cannot hold. It would come
    // back as ...992 if the value went through a double on the way.
    const qint64 values[] = {0, -1, 9007199254740993LL, std::numeric_limits<qint64>::max(),
                             std::numeric_limits<qint64>::min()};
    QJsonObject object;
    for (qint64 v : values)
        object.insert(QString::number(v), JsonCoding::encode(v));
    const QByteArray text = JsonCoding::toBytes(object);
    EXPECT_TRUE(text.contains("9223372036854775807")) << text.toStdString();
    const QJsonObject back = QJsonDocument::fromJson(text).object();
    for (qint64 v : values)
        EXPECT_EQ(JsonCoding::decodeInt(back.value(QString::number(v))), v) << v;
    EXPECT_EQ(JsonCoding::decodeInt(QJsonValue(2.5)), std::nullopt);
    // A number written with a fraction part of zero is still an integer; 2.5 is refused instead of
    // rounded.
    EXPECT_EQ(JsonCoding::decodeInt(QJsonValue(4.0)), 4);
    EXPECT_EQ(JsonCoding::decodeInt(QJsonValue("4")), std::nullopt);
}

TEST(JsonCoding, AbsentOptionalsAreLeftOut)
{
    // Both keys exist beforehand, so an empty optional has to remove the old value and not merely
    // skip the insert. "done" was never there and must not appear as null.
    QJsonObject object{{"title", "old"}, {"due", 5.0}};
    JsonCoding::insertOptional(object, "title", std::optional<QString>());
    JsonCoding::insertOptional(object, "due", std::optional<QDateTime>());
    JsonCoding::insertOptional(object, "count", std::optional<qint64>(3));
    JsonCoding::insertOptional(object, "done", std::optional<bool>());
    EXPECT_EQ(JsonCoding::toBytes(object), R"({"count":3})");
}
