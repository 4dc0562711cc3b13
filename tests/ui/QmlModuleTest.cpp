/*
 * Compiles a two-line QML document that imports Halyn.Ui and creates its HalynText, failing with
 * the component's error text if either step fails.
 */
#include "QmlRegistration.h"

#include <gtest/gtest.h>

#include <QQmlComponent>
#include <QQmlEngine>

TEST(QmlModule, ViewsLoadFromTheCompiledModule)
{
    registerHalynQmlTypes();
    QQmlEngine engine;
    addHalynImportPaths(engine);
    QQmlComponent component(&engine);
    component.setData("import Halyn.Ui\nHalynText { text: \"x\" }", QUrl());
    std::unique_ptr<QObject> object(component.create());
    ASSERT_TRUE(object) << component.errorString().toStdString();
}
