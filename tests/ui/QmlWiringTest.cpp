#include "PanelWorld.h"

#include <gtest/gtest.h>

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>

// An object a view creates takes the features it needs from its engine (TakesFeatures); a view
// that hands one in (`store: RemindersStore`) wires by hand again. Fails on any such line.
namespace {

// The class names of every object the program's features share, so the list grows by itself.
QSet<QString> sharedFeatureNames()
{
    PanelWorld world;
    world.buildFeatures();
    QSet<QString> names;
    for (const FeatureSet::Shared &shared : world.features.shared())
        names.insert(QString::fromLatin1(shared.object->metaObject()->className()));
    return names;
}

// "<file>:<line>: <text>" for each binding of a shared feature to a property, in `root`'s QML.
QStringList featureAssignments(const QString &root, const QSet<QString> &features)
{
    static const QRegularExpression binding(QStringLiteral(R"re(\b([a-z]\w*)\s*:\s*([A-Z]\w*)\s*(?:[;},]|//|$))re"));
    // A watcher or Connections follows its target; it holds no model of its own.
    static const QSet<QString> allowedProperties{QStringLiteral("target")};

    QStringList found;
    QDirIterator it(root, {QStringLiteral("*.qml")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString relative = path.mid(root.size());
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
        for (qsizetype i = 0; i < lines.size(); ++i) {
            auto matches = binding.globalMatch(lines.at(i));
            while (matches.hasNext()) {
                const QRegularExpressionMatch m = matches.next();
                if (features.contains(m.captured(2)) && !allowedProperties.contains(m.captured(1)))
                    found << QStringLiteral("%1:%2: %3").arg(relative).arg(i + 1).arg(lines.at(i).trimmed());
            }
        }
    }
    return found;
}

}

TEST(QmlWiring, NoFeatureModelAssignedInViews)
{
    const QSet<QString> features = sharedFeatureNames();
    // The list is the program's: a catalog that shares nothing would pass anything.
    ASSERT_TRUE(features.contains(QStringLiteral("RemindersStore")));
    ASSERT_TRUE(features.contains(QStringLiteral("SettingsStore")));

    const QStringList found = featureAssignments(QStringLiteral(HALYN_SOURCE_DIR "/src/ui/"), features);
    EXPECT_TRUE(found.isEmpty()) << "take these from the engine (TakesFeatures) instead:\n"
                                 << found.join(u'\n').toStdString();
}

TEST(QmlWiring, TheCheckFindsAHandedInModel)
{
    QTemporaryDir views;
    QFile file(views.filePath(QStringLiteral("Probe.qml")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("Item {\n"
               "    TodosTileSource {\n"
               "        reminders: RemindersStore\n"
               "    }\n"
               "    WatchWhileShown { target: SystemMonitor; active: true }\n"
               "    NotesTileSource { notes: QuickNotesStore }\n"
               "    readonly property bool shown: RemindersStore.loaded\n"
               "}\n");
    file.close();
    const QSet<QString> features{QStringLiteral("RemindersStore"), QStringLiteral("QuickNotesStore"),
                                 QStringLiteral("SystemMonitor")};
    EXPECT_EQ(featureAssignments(views.path() + QLatin1Char('/'), features),
              (QStringList{QStringLiteral("Probe.qml:3: reminders: RemindersStore"),
                           QStringLiteral("Probe.qml:6: NotesTileSource { notes: QuickNotesStore }")}));
}
