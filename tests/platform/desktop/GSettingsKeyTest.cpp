// GIO first: its headers use names that Qt defines as macros.
#include <gio/gio.h>

#include "GSettingsKey.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {
const QString kInterface = QStringLiteral("org.gnome.desktop.interface");

// The memory backend keeps the tests off the user's own settings.
class GSettingsKeyTest : public testing::Test {
protected:
    // GIO chooses its default backend once per process, so the variable must be set before the
    // first settings object is made.
    static void SetUpTestSuite() { qputenv("GSETTINGS_BACKEND", "memory"); }
};
}

TEST_F(GSettingsKeyTest, ReadsEachTypeAndAnotherTypeGivesTheFallback)
{
    struct Case {
        const char *key;
        QVariant expected; // the schema's default
    };
    const Case cases[] = {
        {"enable-animations", true},           {"cursor-size", qint64(24)},
        {"scaling-factor", qint64(0)}, // uint32
        {"text-scaling-factor", 1.0},          {"clock-format", QStringLiteral("24h")}, // an enumeration, by its nick
        {"avatar-directories", QStringList()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.key);
        GSettingsKey key(kInterface, QString::fromLatin1(c.key));
        ASSERT_TRUE(key.isAvailable());
        EXPECT_EQ(key.value(), c.expected);
        // A getter answers with the value only when the key has exactly its type, without
        // converting. For cursor-size, intValue(-7) gives 24, while doubleValue(-0.5) gives -0.5
        // and stringValue gives "fallback".
        const auto type = c.expected.typeId();
        EXPECT_EQ(key.boolValue(false), type == QMetaType::Bool ? c.expected.toBool() : false);
        // Signed and unsigned integer keys both come out as qint64, so scaling-factor reads as 0
        // here and not as -7.
        EXPECT_EQ(key.intValue(-7), type == QMetaType::LongLong ? c.expected.toLongLong() : -7);
        EXPECT_EQ(key.doubleValue(-0.5), type == QMetaType::Double ? c.expected.toDouble() : -0.5);
        EXPECT_EQ(key.stringValue("fallback"), type == QMetaType::QString ? c.expected.toString() : "fallback");
        EXPECT_EQ(key.stringListValue({"fallback"}),
                  type == QMetaType::QStringList ? c.expected.toStringList() : QStringList{"fallback"});
    }
}

TEST_F(GSettingsKeyTest, FollowsChangesToItsOwnKeyOnly)
{
    GSettingsKey animations(kInterface, QStringLiteral("enable-animations"));
    QSignalSpy changed(&animations, &GSettingsKey::changed);
    // A second settings object on the same backend plays the part of another program changing the
    // settings.
    GSettings *writer = g_settings_new("org.gnome.desktop.interface");

    // Written before the key under test, so a signal wrongly raised for it would show up in the
    // count of 1 below.
    g_settings_set_int(writer, "cursor-size", 48); // another key
    g_settings_set_boolean(writer, "enable-animations", FALSE);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !changed.isEmpty(); }, 5000));
    // The fallback is the opposite of the value expected, so a read that fell back would fail the
    // check.
    EXPECT_FALSE(animations.boolValue(true));
    EXPECT_EQ(changed.count(), 1);

    // This also puts the key back to its default value, which leaves only cursor-size to be reset
    // at the end.
    g_settings_set_boolean(writer, "enable-animations", TRUE);
    ASSERT_TRUE(QTest::qWaitFor([&] { return changed.count() == 2; }, 5000));
    EXPECT_TRUE(animations.boolValue(false));
    g_settings_reset(writer, "cursor-size");
    g_object_unref(writer);
}

TEST_F(GSettingsKeyTest, AMissingSchemaOrKeyIsUnavailableAndReadsTheFallback)
{
    // The first pair lacks the schema, the second only the key within a schema that exists. GIO
    // ends the program when asked for either without a look-up beforehand, so getting as far as
    // the checks is part of the test.
    const std::pair<const char *, const char *> missing[] = {
        {"org.example.no-such-schema", "enable-animations"},
        {"org.gnome.desktop.interface", "no-such-key"},
    };
    for (auto [schema, name] : missing) {
        SCOPED_TRACE(name);
        GSettingsKey key(QString::fromLatin1(schema), QString::fromLatin1(name));
        EXPECT_FALSE(key.isAvailable());
        // An invalid QVariant tells a missing key from one that holds an empty or zero value.
        EXPECT_FALSE(key.value().isValid());
        EXPECT_TRUE(key.boolValue(true));
        EXPECT_EQ(key.stringValue("x"), "x");
    }
}

TEST_F(GSettingsKeyTest, WritesOnlyValuesOfTheKeysTypeAndRange)
{
    GSettingsKey scheme(kInterface, QStringLiteral("color-scheme"));
    GSettingsKey animations(kInterface, QStringLiteral("enable-animations"));
    ASSERT_TRUE(scheme.isWritable());
    struct Case {
        GSettingsKey *key;
        QVariant value;
        bool written;
    };
    // The rows run in order on the same two keys and build on each other: after the first,
    // "no-such-nick" must leave "prefer-dark" in place, not the schema's default.
    const Case cases[] = {
        {&scheme, QStringLiteral("prefer-dark"), true},
        {&scheme, QStringLiteral("no-such-nick"), false}, // out of the enumeration
        {&scheme, true, false},
        {&animations, false, true},
        {&animations, QStringLiteral("false"), false},
        {&animations, qint64(0), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value.toString().toStdString());
        // Read anew for each row, because the accepted writes of earlier rows have changed what a
        // refused one must preserve.
        const QVariant before = c.key->value();
        EXPECT_EQ(c.key->setValue(c.value), c.written);
        EXPECT_EQ(c.key->value(), c.written ? c.value : before);
    }
    // A key without a schema refuses even a value that the same name accepts in the real schema.
    GSettingsKey missing(QStringLiteral("org.example.no-such-schema"), QStringLiteral("color-scheme"));
    EXPECT_FALSE(missing.isWritable());
    EXPECT_FALSE(missing.setValue(QStringLiteral("prefer-dark")));
    // The memory backend lasts as long as the process and is shared by its tests. Without the
    // reset, enable-animations would stay false, and the test that expects the default of true
    // would fail if it ran afterwards.
    GSettings *writer = g_settings_new("org.gnome.desktop.interface");
    g_settings_reset(writer, "color-scheme");
    g_settings_reset(writer, "enable-animations");
    g_object_unref(writer);
}
