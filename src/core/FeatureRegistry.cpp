/*
 * Holds one type-to-object map per QML engine; install() writes it through put(), and get() reads
 * it through find(), which logs a miss.
 */
#include "FeatureRegistry.h"

#include "Log.h"

FeatureRegistry::FeatureRegistry(QQmlEngine *engine) : QObject(engine)
{
    setObjectName(QStringLiteral("FeatureRegistry"));
}

FeatureRegistry &FeatureRegistry::of(QQmlEngine *engine)
{
    Q_ASSERT(engine);
    // The registry is a direct child of its engine, so this search by type finds the one made
    // earlier.
    if (auto *existing = engine->findChild<FeatureRegistry *>(QString(), Qt::FindDirectChildrenOnly))
        return *existing;
    return *new FeatureRegistry(engine);
}

void FeatureRegistry::put(std::type_index type, QObject *feature)
{
    // Installing null removes the entry, so has() never counts a null.
    if (feature)
        m_features[type] = feature;
    else
        m_features.erase(type);
}

QObject *FeatureRegistry::find(std::type_index type, const char *name) const
{
    const auto it = m_features.find(type);
    if (it == m_features.end()) {
        missing(name, false);
        return nullptr;
    }
    return it->second;
}

void FeatureRegistry::missing(const char *name, bool noEngine)
{
    Log::write(noEngine ? QStringLiteral("%1 asked for without a QML engine").arg(QLatin1String(name))
                        : QStringLiteral("%1 was never installed in this QML engine").arg(QLatin1String(name)));
}
