#include "QmlRegistration.h"
#include "Views.h"
#include "panel/ModuleRoutes.h"

#include <gtest/gtest.h>

#include <QDirIterator>
#include <QFile>
#include <QMultiHash>
#include <QRegularExpression>

// C++ names QML views by folder and name; a renamed or moved file must fail here, not show an
// empty panel or a notice without wings at run time.
namespace {
const QString moduleRoot = QStringLiteral(":/qt/qml/Halyn/Ui/");

// Every file of the compiled views module by type name, as "<folder>/<name>.qml".
QMultiHash<QString, QString> compiledViews()
{
    registerHalynQmlTypes();
    QMultiHash<QString, QString> views;
    QDirIterator it(moduleRoot, {QStringLiteral("*.qml")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        views.insert(it.fileInfo().completeBaseName(), path.mid(moduleRoot.size()));
    }
    return views;
}

struct Call {
    QString where;
    QStringList literals;
};

// Every Views::url call in src/ with the string literals between its parentheses.
QList<Call> viewCalls()
{
    static const QRegularExpression literal(QStringLiteral(R"re("([^"\\]*)")re"));
    const QString root = QStringLiteral(HALYN_SOURCE_DIR "/src/");
    QList<Call> calls;
    QDirIterator it(root, {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString relative = path.mid(root.size());
        // The definition, and the routes, whose names the route test checks.
        if (relative.startsWith(QLatin1String("core/Views."))
            || relative == QLatin1String("core/panel/ModuleRoutes.cpp"))
            continue;
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QString text = QString::fromUtf8(file.readAll());
        const QString call = QStringLiteral("Views::url(");
        for (qsizetype at = text.indexOf(call); at >= 0; at = text.indexOf(call, at + 1)) {
            // Up to the parenthesis that closes the call.
            qsizetype end = at + call.size();
            for (int depth = 1; end < text.size() && depth > 0; ++end)
                depth += text.at(end) == u'(' ? 1 : text.at(end) == u')' ? -1 : 0;
            const QString arguments = text.mid(at + call.size(), end - at - call.size());
            Call found{relative + QLatin1Char(':') + QString::number(text.left(at).count(u'\n') + 1), {}};
            for (auto m = literal.globalMatch(arguments); m.hasNext();)
                found.literals << m.next().captured(1);
            calls << found;
        }
    }
    return calls;
}
}

TEST(ViewNames, EveryRouteNamesOneFileAndEveryBuiltModuleIsRouted)
{
    const auto views = compiledViews();
    ASSERT_FALSE(views.isEmpty());
    for (NotchTab tab : Tabs::allCases()) {
        const ModuleRoutes::Route route = ModuleRoutes::route(tab);
        SCOPED_TRACE(route.view.toStdString());
        const QStringList files = views.values(route.view);
        if (route.folder.isEmpty()) {
            // Not built yet: a file of that name would be a module the panel never shows.
            EXPECT_TRUE(files.isEmpty()) << files.join(u' ').toStdString();
            EXPECT_TRUE(ModuleRoutes::url(route).isEmpty());
            continue;
        }
        EXPECT_EQ(files, QStringList{route.folder + u'/' + route.view + QStringLiteral(".qml")});
        const QUrl url = ModuleRoutes::url(route);
        EXPECT_EQ(url.scheme(), QStringLiteral("qrc"));
        EXPECT_TRUE(QFile::exists(u':' + url.path())) << url.toString().toStdString();
    }
}

TEST(ViewNames, EveryViewNamedInCodeHasExactlyOneFile)
{
    const auto views = compiledViews();
    const QList<Call> calls = viewCalls();
    // The wings of capture, downloads, due alerts, the HUD, meetings, agents, and the root views.
    EXPECT_GE(calls.size(), 20);
    for (const Call &call : calls) {
        SCOPED_TRACE(call.where.toStdString());
        // Literal names only, so this test can read them.
        ASSERT_EQ(call.literals.size(), 2) << call.literals.join(u',').toStdString();
        const QString &folder = call.literals.at(0);
        const QString &name = call.literals.at(1);
        EXPECT_EQ(views.values(name), QStringList{folder + u'/' + name + QStringLiteral(".qml")});
        const QUrl url = Views::url(folder, name);
        EXPECT_TRUE(QFile::exists(u':' + url.path())) << url.toString().toStdString();
    }
}
