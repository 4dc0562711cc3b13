#pragma once

#include <QObject>
#include <QQmlEngine>
#include <QString>

#include <type_traits>
#include <typeindex>
#include <unordered_map>

// The features one QML engine's views can reach, by type. The composition root installs each
// model once; a view reaches it as a QML singleton whose create() asks this registry:
//
//     static ClipboardManager *create(QQmlEngine *e, QJSEngine *)
//     { return FeatureRegistry::singleton<ClipboardManager>(e); }
//
// Qt 6.4 builds a default-constructible QML_SINGLETON with its own constructor and never calls
// create(), so such a class declares its QML face in a QML_FOREIGN wrapper whose create() calls
// foreignSingleton<T>() (see SettingsStoreQml); singleton<T>() refuses those classes at compile time.
//
// The registry owns nothing; installed objects stay in C++ ownership and must outlive the
// engine's use of them. Asking for a type that was never installed logs which one is missing
// and gives null; it never crashes.
class FeatureRegistry : public QObject {
    Q_OBJECT
public:
    // The registry of this engine, created on first use and deleted with the engine.
    static FeatureRegistry &of(QQmlEngine *engine);

    template <typename T>
    void install(T *feature)
    {
        static_assert(std::is_base_of_v<QObject, T>, "a feature views reach is a QObject");
        if (feature)
            QJSEngine::setObjectOwnership(feature, QJSEngine::CppOwnership);
        put(std::type_index(typeid(T)), feature);
    }

    template <typename T>
    T *get() const
    {
        return static_cast<T *>(find(std::type_index(typeid(T)), T::staticMetaObject.className()));
    }

    // What was installed for that type, or null; logs nothing.
    QObject *installed(std::type_index type) const
    {
        const auto it = m_features.find(type);
        return it == m_features.end() ? nullptr : it->second;
    }
    template <typename T>
    bool has() const
    {
        return m_features.count(std::type_index(typeid(T))) != 0;
    }

    // For a singleton's create(): the instance installed in that engine, or null.
    template <typename T>
    static T *singleton(QQmlEngine *engine)
    {
        static_assert(!std::is_default_constructible_v<T>,
                      "QML would construct this class itself: declare its QML face in a QML_FOREIGN wrapper");
        return foreignSingleton<T>(engine);
    }

    // For the create() of a QML_FOREIGN wrapper.
    template <typename T>
    static T *foreignSingleton(QQmlEngine *engine)
    {
        if (!engine) {
            missing(T::staticMetaObject.className(), true);
            return nullptr;
        }
        return of(engine).get<T>();
    }

private:
    explicit FeatureRegistry(QQmlEngine *engine);
    void put(std::type_index type, QObject *feature);
    QObject *find(std::type_index type, const char *name) const;
    static void missing(const char *name, bool noEngine);

    std::unordered_map<std::type_index, QObject *> m_features;
};
