#include "AppIconImages.h"
#include "AppIconProvider.h"
#include "FeatureRegistry.h"
#include "QmlRegistration.h"

#include <QFile>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {
void writePng(const QString &path, int side)
{
    QImage image(side, side, QImage::Format_ARGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(path, "PNG"));
}
}

// Desktop entries name icons by theme name or absolute path; nothing else is read.
TEST(AppIconProvider, ThemeNamesAndRegularImageFilesLoadAndNothingElseDoes)
{
    QTemporaryDir dir;
    writePng(dir.filePath("player.png"), 32);
    QFile::link(dir.filePath("player.png"), dir.filePath("link.png"));
    QFile big(dir.filePath("big.png"));
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    big.resize(AppIconProvider::maxFileBytes + 1);
    big.close();
    QFile text(dir.filePath("notes.png"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("not an image");
    text.close();

    // A theme of our own, so the lookup does not depend on what the machine has installed.
    QDir(dir.path()).mkpath("icons/halyntest/48x48/apps");
    QFile index(dir.filePath("icons/halyntest/index.theme"));
    ASSERT_TRUE(index.open(QIODevice::WriteOnly));
    index.write("[Icon Theme]\nName=halyntest\nDirectories=48x48/apps\n\n[48x48/apps]\nSize=48\nType=Fixed\n");
    index.close();
    writePng(dir.filePath("icons/halyntest/48x48/apps/org.example.Player.png"), 48);
    const QStringList searchPaths = QIcon::themeSearchPaths();
    const QString themeName = QIcon::themeName();
    QIcon::setThemeSearchPaths({dir.filePath("icons")});
    QIcon::setThemeName("halyntest");

    struct Case {
        QString name;
        bool loads;
    };
    const Case cases[] = {
        {dir.filePath("player.png"), true},
        {dir.filePath("link.png"), true},
        {"org.example.Player", true},
        {"", false},
        {dir.path(), false},
        {dir.filePath("big.png"), false},
        {dir.filePath("notes.png"), false},
        {dir.filePath("missing.png"), false},
        {"icons/halyntest/48x48/apps/org.example.Player.png", false},
        {"../org.example.Player", false},
        {"halyn-no-such-icon", false},
    };
    AppIconProvider provider;
    for (const Case &c : cases) {
        const QUrl url = AppIconProvider::source(c.name);
        EXPECT_EQ(url.isEmpty(), c.name.isEmpty()) << c.name.toStdString();
        QSize size;
        const QPixmap pixmap = provider.requestPixmap(url.path().mid(1), &size, QSize(16, 16));
        EXPECT_EQ(!pixmap.isNull(), c.loads) << c.name.toStdString();
        EXPECT_EQ(size, c.loads ? QSize(16, 16) : QSize(0, 0)) << c.name.toStdString();
    }
    // Without a size asked for, a picture keeps its own size up to a bound.
    writePng(dir.filePath("huge.png"), 600);
    EXPECT_EQ(AppIconProvider::load(dir.filePath("huge.png"), QSize()).size(), QSize(256, 256));
    EXPECT_EQ(AppIconProvider::load(dir.filePath("player.png"), QSize()).size(), QSize(32, 32));
    QIcon::setThemeName(themeName);
    QIcon::setThemeSearchPaths(searchPaths);
}

// The views' engines have the provider, and a name with any characters reaches it intact.
TEST(AppIconProvider, AViewShowsTheIconOfAnyPath)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath("Spaß & Co #1");
    QDir().mkpath(folder);
    writePng(folder + "/icon?.png", 20);

    registerHalynQmlTypes();
    QQmlEngine engine;
    addHalynImportPaths(engine);
    QQmlComponent component(&engine);
    component.setData("import QtQuick\nimport Halyn\nImage { required property string iconName\n"
                      "    source: AppIcons.source(iconName) }",
                      QUrl("qrc:/test/Icon.qml"));
    std::unique_ptr<QObject> image(
        component.createWithInitialProperties(QVariantMap{{"iconName", QString(folder + "/icon?.png")}}));
    ASSERT_TRUE(image) << component.errorString().toStdString();
    EXPECT_TRUE(QTest::qWaitFor([&] { return image->property("status").toInt() != 2; }, 5000)); // not Loading
    EXPECT_EQ(image->property("status").toInt(), 1); // Ready
    EXPECT_EQ(image->property("implicitWidth").toReal(), 20);
}

// The badge and launch buttons draw icons rounded, at their own size in device pixels; a name
// the desktop does not know leaves the item empty (and warns nothing, which an Image would).
TEST(AppIconProvider, ARoundedImageDrawsTheIconAtItsSizeOrNothing)
{
    QTemporaryDir dir;
    writePng(dir.filePath("player.png"), 64);
    EXPECT_EQ(AppIconProvider::iconName(AppIconProvider::source(dir.filePath("player.png"))),
              dir.filePath("player.png"));
    EXPECT_EQ(AppIconProvider::iconName(QUrl("image://other/cGxheWVy")), QString());
    EXPECT_EQ(AppIconProvider::iconName(QUrl::fromLocalFile(dir.filePath("player.png"))), QString());

    registerHalynQmlTypes();
    QQmlEngine engine;
    addHalynImportPaths(engine);
    QQmlComponent component(&engine);
    component.setData("import QtQuick\nimport Halyn\nRoundedImageItem { required property string iconName\n"
                      "    width: 9; height: 9; radius: 2; source: AppIcons.source(iconName) }",
                      QUrl("qrc:/test/Badge.qml"));
    const auto make = [&](const QString &name) {
        return std::unique_ptr<QQuickItem>(
            qobject_cast<QQuickItem *>(component.createWithInitialProperties(QVariantMap{{"iconName", name}})));
    };
    auto shown = make(dir.filePath("player.png"));
    ASSERT_TRUE(shown) << component.errorString().toStdString();
    EXPECT_TRUE(shown->property("hasImage").toBool());
    const int side = qRound(9 * qApp->devicePixelRatio());
    EXPECT_EQ(shown->property("image").value<QImage>().size(), QSize(side, side));
    shown->setSize(QSizeF(20, 20));
    EXPECT_EQ(shown->property("image").value<QImage>().size().width(), qRound(20 * qApp->devicePixelRatio()));

    for (const QString &none : {QStringLiteral("halyn-no-such-icon"), dir.filePath("missing.png"), QString()}) {
        auto empty = make(none);
        ASSERT_TRUE(empty);
        EXPECT_FALSE(empty->property("hasImage").toBool()) << none.toStdString();
    }
}

// A window's own picture is found by its name in the engine's registry, fitted to the size
// asked for; the store keeps the newest `capacity` applications.
TEST(AppIconProvider, PicturesInMemoryComeFromTheEnginesRegistry)
{
    QImage picture(32, 32, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::blue);
    AppIconImages images;
    images.keep("XEyes", picture);
    const QString name = images.nameOf("XEyes");
    EXPECT_TRUE(AppIconImages::isMemoryName(name));
    EXPECT_TRUE(name.contains('/') && !name.startsWith('/')) << "never a theme name nor a path";
    EXPECT_EQ(images.image(name), picture);
    EXPECT_TRUE(images.nameOf("xeyes").isEmpty());
    EXPECT_TRUE(images.image("XEyes").isNull());

    for (int i = 0; i < AppIconImages::capacity; ++i)
        images.keep(QString("app%1").arg(i), picture);
    EXPECT_EQ(images.size(), AppIconImages::capacity);
    EXPECT_TRUE(images.nameOf("XEyes").isEmpty()) << "the oldest went";
    images.keep("app0", picture);
    images.keep("XEyes", picture);
    EXPECT_FALSE(images.nameOf("app0").isEmpty()) << "kept again, so newest";
    EXPECT_TRUE(images.nameOf("app1").isEmpty());
    images.keep("app0", QImage());
    EXPECT_TRUE(images.nameOf("app0").isEmpty());

    registerHalynQmlTypes();
    QQmlEngine engine;
    addHalynImportPaths(engine);
    QQmlEngine without;
    addHalynImportPaths(without);
    FeatureRegistry::of(&engine).install<AppIconImages>(&images);
    EXPECT_EQ(AppIconProvider::load(&engine, name, QSize(16, 16)).size(), QSize(16, 16));
    EXPECT_EQ(AppIconProvider::load(&engine, name, QSize()).size(), QSize(32, 32));
    EXPECT_TRUE(AppIconProvider::load(&engine, "window-icon/nobody", QSize(16, 16)).isNull());
    EXPECT_TRUE(AppIconProvider::load(&without, name, QSize(16, 16)).isNull());
    EXPECT_TRUE(AppIconProvider::load(name, QSize(16, 16)).isNull());

    QQmlComponent component(&engine);
    const QByteArray item = "import QtQuick\nimport Halyn\nRoundedImageItem { required property string iconName\n"
                            "    property url ifAny: AppIcons.sourceIfAny(iconName)\n"
                            "    width: 16; height: 16; radius: 0; source: AppIcons.source(iconName) }";
    component.setData(item, QUrl("qrc:/test/Row.qml"));
    std::unique_ptr<QObject> shown(component.createWithInitialProperties(QVariantMap{{"iconName", name}}));
    ASSERT_TRUE(shown) << component.errorString().toStdString();
    EXPECT_TRUE(shown->property("hasImage").toBool());
    EXPECT_FALSE(shown->property("ifAny").toUrl().isEmpty());
    QQmlComponent elsewhere(&without);
    elsewhere.setData(item, QUrl("qrc:/test/Row.qml"));
    std::unique_ptr<QObject> empty(elsewhere.createWithInitialProperties(QVariantMap{{"iconName", name}}));
    ASSERT_TRUE(empty) << elsewhere.errorString().toStdString();
    EXPECT_FALSE(empty->property("hasImage").toBool());
    EXPECT_TRUE(empty->property("ifAny").toUrl().isEmpty());
}
