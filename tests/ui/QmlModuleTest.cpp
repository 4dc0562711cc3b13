#include <gtest/gtest.h>

#include <QQmlComponent>
#include <QQmlEngine>

TEST(QmlModule, ViewsLoadFromTheCompiledModule)
{
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    QQmlComponent component(&engine);
    component.setData("import Halyn.Ui\nHalynText { text: \"x\" }", QUrl());
    std::unique_ptr<QObject> object(component.create());
    ASSERT_TRUE(object) << component.errorString().toStdString();
}
