#include "IconTheme.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {
void write(const QString &path, const QByteArray &bytes = "icon")
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Two folders of themes (as ~/.icons and /usr/share/icons) and one of unthemed icons.
struct Desktop {
    QTemporaryDir dir;
    QString home = dir.filePath("home-icons"), system = dir.filePath("system-icons"), pixmaps = dir.filePath("pixmaps");
    IconThemes themes{{{home, system}, {pixmaps}}};

    Desktop()
    {
        write(home + "/mine/index.theme", "[Icon Theme]\nName=Mine\nInherits=parent\n"
                                          "Directories=16x16/apps,48x48/apps,scalable/apps\n"
                                          "ScaledDirectories=32x32@2/apps\n\n"
                                          "[16x16/apps]\nSize=16\nType=Fixed\n\n"
                                          "[48x48/apps]\nSize=48\nContext=Applications\nType=Threshold\n\n"
                                          "[scalable/apps]\nSize=48\nMinSize=8\nMaxSize=256\nType=Scalable\n\n"
                                          "[32x32@2/apps]\nSize=32\nScale=2\n");
        // The parent inherits its child again: a loop the look-up leaves.
        write(system + "/parent/index.theme",
              "[Icon Theme]\nInherits=mine\nDirectories=48x48/apps\n[48x48/apps]\nSize=48\nType=Fixed\n");
        write(system + "/hicolor/index.theme",
              "[Icon Theme]\nDirectories=48x48/apps\n[48x48/apps]\nSize=48\nType=Threshold\n");
        for (const char *file : {"16x16/apps/app.png", "48x48/apps/app.png", "scalable/apps/vector.svg",
                                 "48x48/apps/mixed.png", "scalable/apps/mixed.svg", "32x32@2/apps/sharp.png",
                                 "16x16/apps/sharp.png", "48x48/apps/order.svg", "48x48/apps/order.png"})
            write(home + "/mine/" + file);
        // In the theme's second folder, which has no index of its own.
        write(system + "/mine/48x48/apps/second.png");
        write(system + "/parent/48x48/apps/inherited.png");
        write(system + "/hicolor/48x48/apps/fallback.png");
        write(system + "/hicolor/48x48/apps/app.png");
        write(pixmaps + "/plain.xpm");
    }
};
}

// The freedesktop rules: the first folder meant for the size, else the closest; PNG before SVG
// before XPM; the theme's parents, then hicolor, then the unthemed folder.
TEST(IconThemes, FindsTheClosestFolderInTheThemeItsParentsHicolorThenTheUnthemed)
{
    Desktop desktop;
    struct Case {
        QString theme, name;
        int pixels;
        QString found; // under the fixture's folder; empty for none
    };
    const Case cases[] = {
        {"mine", "app", 16, "home-icons/mine/16x16/apps/app.png"},
        {"mine", "app", 48, "home-icons/mine/48x48/apps/app.png"},
        {"mine", "app", 50, "home-icons/mine/48x48/apps/app.png"}, // within the threshold
        {"mine", "app", 24, "home-icons/mine/16x16/apps/app.png"}, // 8 from 16, 22 from 46
        {"mine", "app", 40, "home-icons/mine/48x48/apps/app.png"},
        {"mine", "app", 400, "home-icons/mine/48x48/apps/app.png"},
        {"mine", "vector", 200, "home-icons/mine/scalable/apps/vector.svg"},
        {"mine", "vector", 4, "home-icons/mine/scalable/apps/vector.svg"},
        {"mine", "mixed", 48, "home-icons/mine/48x48/apps/mixed.png"},
        {"mine", "mixed", 128, "home-icons/mine/scalable/apps/mixed.svg"},
        {"mine", "sharp", 64, "home-icons/mine/32x32@2/apps/sharp.png"},
        {"mine", "sharp", 16, "home-icons/mine/16x16/apps/sharp.png"},
        {"mine", "order", 48, "home-icons/mine/48x48/apps/order.png"},
        {"mine", "second", 48, "system-icons/mine/48x48/apps/second.png"},
        {"mine", "inherited", 48, "system-icons/parent/48x48/apps/inherited.png"},
        {"mine", "fallback", 48, "system-icons/hicolor/48x48/apps/fallback.png"},
        {"mine", "plain", 48, "pixmaps/plain.xpm"},
        {"", "app", 48, "system-icons/hicolor/48x48/apps/app.png"},
        {"no-such-theme", "app", 48, "system-icons/hicolor/48x48/apps/app.png"},
        {"../mine", "vector", 48, ""},
        {"mine", "none", 48, ""},
        {"mine", "48x48/apps/app", 48, ""},
        {"mine", "..", 48, ""},
        {"mine", "", 48, ""},
        {"mine", "app", 0, ""},
    };
    for (const Case &c : cases) {
        const QString found = desktop.themes.find(c.theme, c.name, c.pixels);
        EXPECT_EQ(found, c.found.isEmpty() ? QString() : desktop.dir.filePath(c.found))
            << c.theme.toStdString() << " " << c.name.toStdString() << " at " << c.pixels;
    }

    // An index edited (a theme upgraded) is read again.
    write(desktop.home + "/mine/index.theme",
          "[Icon Theme]\nDirectories=scalable/apps\n[scalable/apps]\nSize=48\nMinSize=8\nMaxSize=256\nType=Scalable\n");
    EXPECT_EQ(desktop.themes.find("mine", "mixed", 48),
              desktop.dir.filePath("home-icons/mine/scalable/apps/mixed.svg"));
}

// Whatever lies where an index or an icon should be is only looked at, never waited on: a FIFO,
// a folder or an oversized file as the index is no theme; in an icon's place it is named for
// the reader, which refuses it (IconFile).
TEST(IconThemes, WhatIsInTheWayOfAnIndexIsNoTheme)
{
    for (const char *obstacle : {"fifo", "folder", "huge"}) {
        SCOPED_TRACE(obstacle);
        Desktop desktop;
        const QString index = desktop.home + "/mine/index.theme";
        ASSERT_TRUE(QFile::remove(index));
        const QByteArray obstacleName(obstacle);
        if (obstacleName == "fifo") {
            ASSERT_EQ(::mkfifo(QFile::encodeName(index).constData(), 0600), 0);
        } else if (obstacleName == "folder") {
            ASSERT_TRUE(QDir().mkpath(index));
        } else {
            QFile huge(index);
            ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
            ASSERT_TRUE(huge.resize(IconThemes::maxIndexBytes + 1));
        }
        EXPECT_EQ(desktop.themes.find("mine", "vector", 48), QString());
        EXPECT_EQ(desktop.themes.find("mine", "app", 48),
                  desktop.dir.filePath("system-icons/hicolor/48x48/apps/app.png"));
    }
    Desktop desktop;
    const QString icon = desktop.home + "/mine/48x48/apps/stuck.png";
    ASSERT_EQ(::mkfifo(QFile::encodeName(icon).constData(), 0600), 0);
    EXPECT_EQ(desktop.themes.find("mine", "stuck", 48), icon);
}

// index.theme as themes write it, and as no theme should: unreadable lines are skipped, sizes
// and scales are bounded, a folder outside the theme is not one of its folders.
TEST(IconThemes, ReadsAnIndexLeniently)
{
    const IconThemes::Index index = IconThemes::parseIndex("# a comment\n"
                                                           "[Icon Theme]\n"
                                                           "Name=Odd\n"
                                                           "Name[de]=Seltsam\n"
                                                           "garbage line\n"
                                                           "Inherits= Adwaita , hicolor,../up,,\n"
                                                           "Directories=a,b,c,../d,/e,missing,f\n"
                                                           "[a]\r\nSize=22\r\n"
                                                           "[b]\nSize=64\nType=Fixed\nScale=2\n"
                                                           "[c]\nSize=99999999\nMaxSize=-5\nType=Scalable\nScale=900\n"
                                                           "[../d]\nSize=16\n[/e]\nSize=16\n"
                                                           "[f]\nSize=zero\n");
    EXPECT_EQ(index.parents, QStringList({"Adwaita", "hicolor"}));
    ASSERT_EQ(index.directories.size(), 3);
    const IconThemes::Directory &a = index.directories[0], &b = index.directories[1], &c = index.directories[2];
    EXPECT_EQ(a.path, "a");
    EXPECT_EQ(a.type, IconThemes::Directory::Type::threshold);
    EXPECT_TRUE(a.matches(20) && a.matches(24) && !a.matches(25));
    EXPECT_EQ(a.distance(30), 6);
    EXPECT_EQ(b.type, IconThemes::Directory::Type::fixed);
    EXPECT_TRUE(b.matches(128) && !b.matches(64));
    EXPECT_EQ(b.distance(100), 28);
    EXPECT_EQ(c.type, IconThemes::Directory::Type::scalable);
    EXPECT_EQ(c.scale, 16);
    EXPECT_EQ(c.size, 1 << 16);
    EXPECT_EQ(c.maxSize, 0);
    EXPECT_GE(c.distance(INT_MAX / 2), 0);
    EXPECT_TRUE(IconThemes::parseIndex("").directories.isEmpty());
}
