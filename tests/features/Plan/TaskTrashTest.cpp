#include "TaskTrash.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

namespace {
TrashedTask record(int n, qsizetype itemSize)
{
    return {QString("ID-%1").arg(n), QString("t%1").arg(n), "L", std::nullopt,
            KeptReminder{"l", QString("%1.ics").arg(n), QByteArray(itemSize, 'x')}};
}

QByteArray oneRecord(const QByteArray &members)
{
    return R"([{"id":"x","title":"t","listName":"l")" + members + "}]";
}
}

// An item is kept byte for byte, whatever its bytes; only what a record has is written, compactly.
TEST(TaskTrash, KeepsTheWholeItemAndWritesOnlyWhatThereIs)
{
    const QByteArray item("BEGIN:VCALENDAR\r\nX-A;P=\"q\":\xff\xfe\0v\r\n  folded\r\nEND:VCALENDAR\r\n", 55);
    const QList<TrashedTask> trash{
        {"ID-1", "no date", "L", std::nullopt, {}},
        {"ID-2", "dated", "Work", QDateTime(QDate(2001, 1, 1), QTime(0, 1), Qt::UTC), {"work", "a.ics", item}},
        {"ID-3", "under way", "Work", std::nullopt, {"work", "b.ics", item}, true},
    };
    const QByteArray bytes = TaskTrash::encode(trash);
    const QJsonArray array = QJsonDocument::fromJson(bytes).array();
    EXPECT_EQ(array[0].toObject().keys(), QStringList({"id", "listName", "title"}));
    EXPECT_EQ(array[1].toObject().value("due").toDouble(), 60.0);
    EXPECT_FALSE(array[1].toObject().contains("removing"));
    EXPECT_EQ(array[2].toObject().value("removing"), QJsonValue(true));
    EXPECT_FALSE(bytes.contains('\n'));
    EXPECT_FALSE(bytes.contains(": "));
    EXPECT_EQ(TaskTrash::decode(bytes), trash);
}

// Records as older versions wrote them read (no item: restored as best they can be); a record
// whose parts are of another shape, or whose item is more than the trash keeps, makes the
// whole text unreadable (the store sets it aside).
TEST(TaskTrash, ReadsOlderRecordsAndRefusesMalformedOnes)
{
    const QByteArray largest = QByteArray(TaskTrash::itemLimit, 'x').toBase64();
    const QByteArray tooLarge = QByteArray(TaskTrash::itemLimit + 1, 'x').toBase64();
    const struct {
        QByteArray text;
        bool readable;
    } cases[] = {
        {oneRecord(""), true},
        {oneRecord(R"(,"due":null,"more":1)"), true},
        {oneRecord(R"(,"list":"work","name":"a.ics","item":"QkVHSU4=")"), true},
        {oneRecord(R"(,"item":")" + largest + "\""), true},
        {oneRecord(R"(,"item":")" + tooLarge + "\""), false},
        {oneRecord(R"(,"item":5)"), false},
        {oneRecord(R"(,"item":"not base64!")"), false},
        {oneRecord(R"(,"item":"QkVHSU4=\u0141")"), false},
        {oneRecord(R"(,"list":1)"), false},
        {oneRecord(R"(,"name":null)"), false},
        {oneRecord(R"(,"due":"tomorrow")"), false},
        {oneRecord(R"(,"removing":false)"), true},
        {oneRecord(R"(,"removing":"yes")"), false},
        {oneRecord(R"(,"removing":1)"), false},
        {R"([{"id":"x","listName":"l"}])", false},
        {"[1]", false},
        {R"({"id":"x"})", false},
        {"not json", false},
    };
    for (const auto &c : cases) {
        QString why;
        const auto decoded = TaskTrash::decode(c.text, &why);
        EXPECT_EQ(decoded.has_value(), c.readable) << c.text.left(120).toStdString();
        EXPECT_EQ(why.isEmpty(), c.readable) << c.text.left(120).toStdString();
    }
    EXPECT_EQ(TaskTrash::decode(oneRecord(""))->first().kept, KeptReminder{});
    EXPECT_EQ(TaskTrash::decode(oneRecord(R"(,"list":"work","name":"a.ics","item":"QkVHSU4=")"))->first().kept,
              (KeptReminder{"work", "a.ics", "BEGIN"}));
}

// The newest records stay: at most fifty, holding at most the text limit together; a stored
// trash beyond either reads as a save would leave it.
TEST(TaskTrash, KeepsTheNewestWithinItsLimits)
{
    QList<TrashedTask> many;
    for (int i = 0; i < 60; ++i)
        many.append(record(i, 10));
    const auto fifty = TaskTrash::bounded(many);
    ASSERT_EQ(fifty.size(), TaskTrash::countLimit);
    EXPECT_EQ(fifty.last().id, "ID-49");
    EXPECT_EQ(TaskTrash::decode(TaskTrash::encode(many)), fifty);

    QList<TrashedTask> large;
    for (int i = 0; i < 10; ++i)
        large.append(record(i, TaskTrash::itemLimit));
    const auto within = TaskTrash::bounded(large);
    EXPECT_EQ(within.size(), TaskTrash::textLimit / TaskTrash::itemLimit);
    EXPECT_EQ(TaskTrash::decode(TaskTrash::encode(large)), within);
}
