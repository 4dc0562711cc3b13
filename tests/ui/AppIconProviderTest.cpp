#include "AppIconImages.h"
#include "AppIconProvider.h"
#include "FeatureRegistry.h"
#include "QmlRegistration.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QStandardPaths>
#include <QThreadPool>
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
    QDir().mkpath(QFileInfo(path).absolutePath());
    QImage image(side, side, QImage::Format_ARGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(path, "PNG"));
}

void write(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// A red square drawn as a vector, filling its 48-unit view.
const QByteArray vectorSquare = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"48\" height=\"48\" "
                                "viewBox=\"0 0 48 48\"><rect width=\"48\" height=\"48\" fill=\"#ff0000\"/></svg>";

// Where the program looks for themes: icons/ in this test's own XDG data folder.
QString userIcons()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/icons";
}

// Lets the reads under way end and their answers reach the items.
void settle()
{
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::sendPostedEvents();
}
}

// Desktop entries name icons by theme name or absolute path; nothing else is read. A theme icon
// that exists only as SVG is drawn at the size asked for.
TEST(AppIconProvider, ThemeNamesAndRegularImageFilesLoadAndNothingElseDoes)
{
    QTemporaryDir dir;
    writePng(dir.filePath("player.png"), 32);
    QFile::link(dir.filePath("player.png"), dir.filePath("link.png"));
    QFile big(dir.filePath("big.png"));
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    big.resize(AppIconProvider::maxFileBytes + 1);
    big.close();
    write(dir.filePath("notes.png"), "not an image");

    // A theme of our own, so the lookup does not depend on what the machine has installed.
    write(userIcons() + "/halyntest/index.theme",
          "[Icon Theme]\nName=halyntest\nDirectories=48x48/apps,scalable/apps\n\n[48x48/apps]\nSize=48\nType=Fixed\n\n"
          "[scalable/apps]\nSize=48\nMinSize=8\nMaxSize=512\nType=Scalable\n");
    writePng(userIcons() + "/halyntest/48x48/apps/org.example.Player.png", 48);
    write(userIcons() + "/halyntest/scalable/apps/org.example.Vector.svg", vectorSquare);

    struct Case {
        QString name;
        bool loads;
    };
    const Case cases[] = {
        {dir.filePath("player.png"), true},
        {dir.filePath("link.png"), true},
        {"org.example.Player", true},
        {"org.example.Vector", true},
        {"", false},
        {dir.path(), false},
        {dir.filePath("big.png"), false},
        {dir.filePath("notes.png"), false},
        {dir.filePath("missing.png"), false},
        {"icons/halyntest/48x48/apps/org.example.Player.png", false},
        {"../org.example.Player", false},
        {"halyn-no-such-icon", false},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(AppIconProvider::source(c.name).isEmpty(), c.name.isEmpty()) << c.name.toStdString();
        const QImage image = AppIconProvider::load(c.name, QSize(16, 16), "halyntest");
        EXPECT_EQ(!image.isNull(), c.loads) << c.name.toStdString();
        if (c.loads)
            EXPECT_EQ(image.size(), QSize(16, 16)) << c.name.toStdString();
    }
    // Sharp at any size: drawn there, not scaled from another.
    for (const int side : {16, 44, 96, 256}) {
        const QImage vector = AppIconProvider::load("org.example.Vector", QSize(side, side), "halyntest");
        ASSERT_EQ(vector.size(), QSize(side, side)) << "Qt's SVG image plugin (Debian: libqt6svg6) is missing";
        EXPECT_EQ(vector.pixelColor(0, 0), QColor(Qt::red)) << side;
        EXPECT_EQ(vector.pixelColor(side - 1, side - 1), QColor(Qt::red)) << side;
    }
    // Without a size asked for, a picture keeps its own size up to a bound; a theme icon is 64.
    writePng(dir.filePath("huge.png"), 600);
    EXPECT_EQ(AppIconProvider::load(dir.filePath("huge.png"), QSize(), "halyntest").size(), QSize(256, 256));
    EXPECT_EQ(AppIconProvider::load(dir.filePath("player.png"), QSize(), "halyntest").size(), QSize(32, 32));
    EXPECT_EQ(AppIconProvider::load("org.example.Vector", QSize(), "halyntest").size(), QSize(64, 64));
    QDir(userIcons() + "/halyntest").removeRecursively();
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

// The badge, launch buttons and launcher tiles draw icons rounded, at their own size in device
// pixels, read off the GUI thread; a name the desktop does not know leaves the item empty (and
// warns nothing, which an Image would). The XTerm case: a theme icon only as SVG, in hicolor.
TEST(AppIconProvider, ARoundedImageDrawsTheIconAtItsSizeOrNothing)
{
    QTemporaryDir dir;
    writePng(dir.filePath("player.png"), 64);
    write(userIcons() + "/hicolor/scalable/apps/org.example.OnlySvg.svg", vectorSquare);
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
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown->property("hasImage").toBool(); }, 10000));
    const int side = qRound(9 * qApp->devicePixelRatio());
    EXPECT_EQ(shown->property("image").value<QImage>().size(), QSize(side, side));
    shown->setSize(QSizeF(20, 20));
    const int larger = qRound(20 * qApp->devicePixelRatio());
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return shown->property("image").value<QImage>().size().width() == larger; }, 10000));

    auto vector = make("org.example.OnlySvg");
    ASSERT_TRUE(vector);
    vector->setSize(QSizeF(40, 40));
    ASSERT_TRUE(QTest::qWaitFor([&] { return vector->property("hasImage").toBool(); }, 10000))
        << "a theme icon only as SVG stayed blank";
    const QImage drawn = vector->property("image").value<QImage>();
    const int tile = qRound(40 * qApp->devicePixelRatio());
    EXPECT_EQ(drawn.size(), QSize(tile, tile));
    EXPECT_EQ(drawn.pixelColor(tile / 2, tile / 2), QColor(Qt::red));

    for (const QString &none : {QStringLiteral("halyn-no-such-icon"), dir.filePath("missing.png"), QString()}) {
        auto empty = make(none);
        ASSERT_TRUE(empty);
        settle();
        EXPECT_FALSE(empty->property("hasImage").toBool()) << none.toStdString();
    }
    QFile::remove(userIcons() + "/hicolor/scalable/apps/org.example.OnlySvg.svg");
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
    EXPECT_EQ(AppIconProvider::inMemory(&engine, name, QSize(16, 16)).size(), QSize(16, 16));
    EXPECT_EQ(AppIconProvider::inMemory(&engine, name, QSize()).size(), QSize(32, 32));
    EXPECT_TRUE(AppIconProvider::inMemory(&engine, "window-icon/nobody", QSize(16, 16)).isNull());
    EXPECT_TRUE(AppIconProvider::inMemory(&without, name, QSize(16, 16)).isNull());
    EXPECT_TRUE(AppIconProvider::load(name, QSize(16, 16), "hicolor").isNull());

    QQmlComponent component(&engine);
    const QByteArray item = "import QtQuick\nimport Halyn\nRoundedImageItem { required property string iconName\n"
                            "    width: 16; height: 16; radius: 0; source: AppIcons.source(iconName) }";
    component.setData(item, QUrl("qrc:/test/Row.qml"));
    std::unique_ptr<QObject> shown(component.createWithInitialProperties(QVariantMap{{"iconName", name}}));
    ASSERT_TRUE(shown) << component.errorString().toStdString();
    EXPECT_TRUE(shown->property("hasImage").toBool());
    QQmlComponent elsewhere(&without);
    elsewhere.setData(item, QUrl("qrc:/test/Row.qml"));
    std::unique_ptr<QObject> empty(elsewhere.createWithInitialProperties(QVariantMap{{"iconName", name}}));
    ASSERT_TRUE(empty) << elsewhere.errorString().toStdString();
    EXPECT_FALSE(empty->property("hasImage").toBool());

    // An Image asks the provider on Qt Quick's loading thread; the picture is taken on this one.
    QQmlComponent image(&engine);
    image.setData("import QtQuick\nimport Halyn\nImage { required property string iconName\n"
                  "    sourceSize.width: 16; sourceSize.height: 16; source: AppIcons.source(iconName) }",
                  QUrl("qrc:/test/Picture.qml"));
    std::unique_ptr<QObject> viewed(image.createWithInitialProperties(QVariantMap{{"iconName", name}}));
    ASSERT_TRUE(viewed) << image.errorString().toStdString();
    EXPECT_TRUE(QTest::qWaitFor([&] { return viewed->property("status").toInt() != 2; }, 5000)); // not Loading
    EXPECT_EQ(viewed->property("status").toInt(), 1); // Ready
    EXPECT_EQ(viewed->property("implicitWidth").toReal(), 16);
}
