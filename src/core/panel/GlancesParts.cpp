/*
 * Collects the features' parts once, at construction, and then answers lookups by id, by slot and
 * by watched model. The list does not change afterwards, so pointers from find() hold as long as
 * this object lives.
 */
#include "GlancesParts.h"

#include "Log.h"

#include <algorithm>

GlancesParts::GlancesParts(QList<GlancesPart> parts, QObject *parent) : QObject(parent)
{
    for (GlancesPart &part : parts) {
        // A second part under one id would be laid out twice.
        if (find(part.id)) {
            Log::write(QStringLiteral("glances part \"%1\" registered twice; the first is kept").arg(part.id));
            continue;
        }
        // Appending inside the loop lets find() see the parts accepted so far, which is how a
        // repeated id is caught.
        m_parts.append(std::move(part));
    }
}

const GlancesPart *GlancesParts::find(const QString &id) const
{
    for (const GlancesPart &part : m_parts) {
        if (part.id == id)
            return &part;
    }
    return nullptr;
}

QStringList GlancesParts::ids() const
{
    QStringList ids;
    for (const GlancesPart &part : m_parts)
        ids.append(part.id);
    return ids;
}

QList<QUrl> GlancesParts::bodies(int slot) const
{
    QList<const GlancesPart *> inSlot;
    for (const GlancesPart &part : m_parts) {
        if (int(part.slot) == slot)
            inSlot.append(&part);
    }
    // The sort is stable, so parts of equal order keep their catalogue order: orders 1, 0, 1 come
    // out as the second, the first, the third.
    std::stable_sort(inSlot.begin(), inSlot.end(),
                     [](const GlancesPart *a, const GlancesPart *b) { return a->order < b->order; });
    QList<QUrl> bodies;
    for (const GlancesPart *part : inSlot)
        bodies.append(part->body);
    return bodies;
}

QList<Watchable *> GlancesParts::watched() const
{
    // Two parts of one feature (the gauges and the network) sample one model: one claim.
    QList<Watchable *> watched;
    for (const GlancesPart &part : m_parts) {
        // Parts without a model are skipped, so the result holds no null pointer.
        if (part.watch && !watched.contains(part.watch))
            watched.append(part.watch);
    }
    return watched;
}
