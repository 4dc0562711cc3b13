/*
 * Checks at which step Qt Quick Controls become registered in the process: not when views with
 * menus are compiled, not when a PanelMenu is created, but when that menu is opened. The type
 * lookup is repeated after each of these steps, so a failure tells which one brought the controls
 * in.
 */
#include "QmlRegistration.h"
#include "Views.h"
#include "design/PanelMenu.h"

#include <gtest/gtest.h>

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtQml/qqml.h>

// Alone in its process: Qt Quick Controls' types, once registered, stay for the process's life.
// The views with menus compile without a Controls type (which would load the controls'
// libraries for good); the first popup of a menu is what brings them.
TEST(ControlsUnloaded, UntilAMenuFirstShows)
{
    // qmlTypeId returns -1 for a type that is not registered; Menu stands for the whole set here.
    const auto controlsLoaded = [] { return qmlTypeId("QtQuick.Templates", 2, 0, "Menu") != -1; };
    ASSERT_FALSE(controlsLoaded()) << "something before the test loaded the controls";

    registerHalynQmlTypes();
    QQmlEngine engine;
    addHalynImportPaths(engine);
    for (const QUrl &view : {Views::url(QStringLiteral("notes"), QStringLiteral("CategoryMenu")),
                             Views::url(QStringLiteral("notes"), QStringLiteral("NoteRow")),
                             Views::url(QStringLiteral("notes"), QStringLiteral("NoteExpandedEditor")),
                             Views::url(QStringLiteral("notes"), QStringLiteral("NotesSegment")),
                             Views::url(QStringLiteral("todo"), QStringLiteral("TasksSegment")),
                             Views::url(QStringLiteral("calendar"), QStringLiteral("AddMeetingForm")),
                             Views::url(QStringLiteral("nowplaying"), QStringLiteral("OutputMenuButton"))}) {
        // The view is compiled but not created, which is enough to resolve the types its file
        // names.
        QQmlComponent component(&engine, view);
        EXPECT_TRUE(component.isReady()) << view.toString().toStdString() << component.errorString().toStdString();
    }
    EXPECT_FALSE(controlsLoaded()) << "a view with a menu names a Controls type";

    QQmlComponent scene(&engine);
    scene.setData("import QtQuick\nimport Halyn\n"
                  "Item { width: 200; height: 100\n"
                  "  PanelMenu { objectName: 'menu'; rows: [{text: 'Copy'}] } }",
                  QUrl());
    std::unique_ptr<QQuickItem> root(qobject_cast<QQuickItem *>(scene.create()));
    ASSERT_TRUE(root) << scene.errorString().toStdString();
    QQuickWindow window;
    // This sets the visual parent and leaves ownership with the unique_ptr. It also gives the menu
    // a window to open in.
    root->setParentItem(window.contentItem());
    auto *menu = root->findChild<PanelMenu *>(QStringLiteral("menu"));
    ASSERT_TRUE(menu);
    EXPECT_FALSE(controlsLoaded()) << "a menu made but never shown";

    menu->open();
    EXPECT_TRUE(controlsLoaded());
    EXPECT_TRUE(menu->isVisible());
    // The window is declared after root and would be destroyed before it; the reset deletes the
    // items while the window still exists.
    root.reset();
}
