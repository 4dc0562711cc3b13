/*
 * Checks how C++ objects installed per QML engine reach QML as singletons. Probe is registered
 * once with QML; when a view first names it, the engine calls Probe::create, which asks the
 * registry of that engine for the installed instance. The tests read the result both from C++ and
 * through a small QML view, covering two engines side by side, a missing install, replacement and
 * removal.
 */
#include "FeatureRegistry.h"

#include "Log.h"

#include <gtest/gtest.h>

#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QStringList>
#include <memory>

namespace {

class Probe : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString label READ label CONSTANT)
public:
    explicit Probe(QString label) : m_label(std::move(label)) {}
    QString label() const { return m_label; }
    // The second parameter is there only because QML's singleton callback has this signature.
    static Probe *create(QQmlEngine *engine, QJSEngine *) { return FeatureRegistry::singleton<Probe>(engine); }

private:
    QString m_label;
};

class Unrelated : public QObject {
    Q_OBJECT
};

void registerProbe()
{
    // QML type registration holds for the whole process, and more than one test calls this, so the
    // static makes it run once.
    static const int once = qmlRegisterSingletonType<Probe>("FeatureRegistryTest", 1, 0, "Probe", &Probe::create);
    Q_UNUSED(once);
}

// What a small view reads of the singleton in this engine.
std::unique_ptr<QObject> view(QQmlEngine &engine)
{
    QQmlComponent component(&engine);
    component.setData("import QtQml\nimport FeatureRegistryTest\nQtObject { property var probe: Probe; "
                      "property string label: probe ? probe.label : \"none\" }",
                      QUrl(QStringLiteral("qrc:/FeatureRegistryTest/View.qml")));
    // A component that failed to compile is reported with its QML errors, and the null result lets
    // the caller stop.
    if (!component.isReady()) {
        ADD_FAILURE() << component.errorString().toStdString();
        return nullptr;
    }
    return std::unique_ptr<QObject>(component.create());
}

// Collects log lines for as long as it lives. The sink holds a pointer to this object, so the
// destructor must replace it before the list goes away.
struct CapturedLog {
    QStringList lines;
    CapturedLog()
    {
        Log::setSinkForTesting([this](const QString &line) { lines << line; });
    }
    ~CapturedLog() { Log::setSinkForTesting({}); }
};

}

TEST(FeatureRegistry, EachEngineViewSeesTheInstanceInstalledInItAndNeverOwnsIt)
{
    registerProbe();
    // Declared outside the engines' scope and on the stack: an engine that took ownership and
    // deleted one would break the test.
    Probe first(QStringLiteral("first")), second(QStringLiteral("second"));
    QPointer<Probe> watched(&first);
    {
        QQmlEngine a, b;
        FeatureRegistry::of(&a).install(&first);
        FeatureRegistry::of(&b).install(&second);
        EXPECT_EQ(&FeatureRegistry::of(&a), &FeatureRegistry::of(&a));
        EXPECT_EQ(FeatureRegistry::of(&a).get<Probe>(), &first);

        auto fromA = view(a), fromB = view(b);
        ASSERT_TRUE(fromA && fromB);
        EXPECT_EQ(fromA->property("label").toString(), "first");
        EXPECT_EQ(fromB->property("label").toString(), "second");
        EXPECT_EQ(fromA->property("probe").value<QObject *>(), &first);
        // The views go first, so that nothing in QML refers to the probe when garbage is
        // collected; an instance owned by JavaScript could be deleted at that point.
        fromA.reset();
        fromB.reset();
        a.collectGarbage();
    }
    // The engines are gone; the features they showed are not.
    EXPECT_FALSE(watched.isNull());
    EXPECT_EQ(QQmlEngine::objectOwnership(&first), QQmlEngine::CppOwnership);
}

TEST(FeatureRegistry, AMissingInstallIsNamedAndGivesNullInsteadOfACrash)
{
    registerProbe();
    CapturedLog log;
    QQmlEngine engine;
    engine.setOutputWarningsToStandardError(false);
    QStringList warnings;
    QObject::connect(&engine, &QQmlEngine::warnings, [&](const QList<QQmlError> &list) {
        for (const QQmlError &e : list)
            warnings << e.toString();
    });
    Unrelated other;
    // Another type is installed so that the registry is not empty: the lookup has to go by type.
    FeatureRegistry::of(&engine).install(&other);
    EXPECT_EQ(FeatureRegistry::of(&engine).get<Probe>(), nullptr);
    EXPECT_FALSE(FeatureRegistry::of(&engine).has<Probe>());
    EXPECT_TRUE(FeatureRegistry::of(&engine).has<Unrelated>());
    ASSERT_FALSE(log.lines.isEmpty());
    EXPECT_EQ(log.lines.last(), "Halyn: Probe was never installed in this QML engine");

    // The view must still load: its binding tests probe for null before reading the label.
    auto object = view(engine);
    ASSERT_TRUE(object);
    EXPECT_EQ(object->property("probe").value<QObject *>(), nullptr);
    EXPECT_TRUE(warnings.join('\n').contains("\"Probe\" is not available")) << warnings.join('\n').toStdString();
    EXPECT_EQ(FeatureRegistry::singleton<Probe>(nullptr), nullptr);
}

TEST(FeatureRegistry, ReinstallingReplacesAndNullRemoves)
{
    QQmlEngine engine;
    CapturedLog log;
    Probe one(QStringLiteral("one")), two(QStringLiteral("two"));
    auto &registry = FeatureRegistry::of(&engine);
    registry.install(&one);
    registry.install(&two);
    EXPECT_EQ(registry.get<Probe>(), &two);
    // The type is spelled out because nullptr gives the template nothing to deduce it from.
    registry.install<Probe>(nullptr);
    EXPECT_EQ(registry.get<Probe>(), nullptr);
}

#include "FeatureRegistryTest.moc"
