#pragma once

#include "AppFeature.h"
#include "FeatureRegistry.h"

#include <QObject>
#include <QStringList>
#include <functional>
#include <memory>
#include <typeindex>
#include <unordered_map>
#include <vector>

class QQmlEngine;

// The program's features: owned here, kept in lifecycle order, found by type from C++ and
// installed by type into a QML engine. Built once by the composition root (FeatureCatalog);
// everything is deleted in the reverse order of its adding, so one built on another goes first.
class FeatureSet {
public:
    FeatureSet() = default;
    FeatureSet(const FeatureSet &) = delete;
    FeatureSet &operator=(const FeatureSet &) = delete;
    ~FeatureSet()
    {
        while (!m_owned.empty())
            m_owned.pop_back();
    }

    // Takes a layer several features share (the sound server, the levels); it is deleted after
    // every feature added later.
    template <typename T>
    T *keep(std::unique_ptr<T> layer)
    {
        T *raw = layer.get();
        m_owned.push_back(std::shared_ptr<void>(std::move(layer)));
        return raw;
    }

    // Takes the feature; it joins the lifecycle when it is an AppFeature.
    template <typename T>
    T *add(std::unique_ptr<T> feature)
    {
        T *raw = keep(std::move(feature));
        if constexpr (std::is_base_of_v<QObject, T>) {
            if (m_parked.contains(QLatin1String(T::staticMetaObject.className())))
                return raw;
        }
        share(raw);
        if constexpr (std::is_base_of_v<AppFeature, T>)
            m_lifecycle.push_back(raw);
        return raw;
    }

    // Features of these class names are built (others may be built on them) but never shared,
    // installed in QML or started: how the benchmark measures what one costs the closed panel
    // (tools/bench/README.md). Set before the catalog is built.
    void park(const QStringList &classNames) { m_parked = classNames; }

    // Makes an object owned elsewhere (the settings, the live activities) known by type.
    template <typename T>
    void share(T *object)
    {
        m_byType[std::type_index(typeid(T))] = object;
        m_shared.push_back({std::type_index(typeid(T)), object});
        m_installers.push_back([object](FeatureRegistry &registry) { registry.install<T>(object); });
    }

    // Null when no feature of that type was added.
    template <typename T>
    T *get() const
    {
        const auto it = m_byType.find(std::type_index(typeid(T)));
        return it == m_byType.end() ? nullptr : static_cast<T *>(it->second);
    }

    struct Shared {
        std::type_index type;
        QObject *object;
    };
    // Every object known by type, in the order shared (a type shared twice is listed twice).
    const std::vector<Shared> &shared() const { return m_shared; }

    // In the order added: launch starts them in this order, quit flushes them in reverse.
    const std::vector<AppFeature *> &lifecycle() const { return m_lifecycle; }

    void installInto(QQmlEngine *engine) const
    {
        FeatureRegistry &registry = FeatureRegistry::of(engine);
        for (const auto &install : m_installers)
            install(registry);
    }

private:
    std::vector<std::shared_ptr<void>> m_owned;
    std::vector<AppFeature *> m_lifecycle;
    std::unordered_map<std::type_index, QObject *> m_byType;
    std::vector<Shared> m_shared;
    std::vector<std::function<void(FeatureRegistry &)>> m_installers;
    QStringList m_parked;
};
