#pragma once

#include "FeatureRegistry.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

class Watchable;

// Where a part sits on the Glances screen: the gauges row, the cards row, or either end of the
// strip at the bottom. QML reads it as "GlancesSlot" (GlancesSlot.Cards).
namespace GlancesSlotEnum {
Q_NAMESPACE
QML_NAMED_ELEMENT(GlancesSlot)
enum class GlancesSlot { Gauges, Cards, StripLeading, StripTrailing };
Q_ENUM_NS(GlancesSlot)
}
using GlancesSlotEnum::GlancesSlot;

// One part of the Glances screen a feature offers, declared in the feature's own folder
// (`<Feature>GlancesParts.h`) and registered by the catalog. The screen lays out exactly the
// registered parts and links no feature.
struct GlancesPart {
    QString id;
    GlancesSlot slot = GlancesSlot::Cards;
    // Left to right within its slot.
    int order = 0;
    // The body, named through Views with literal names: a view that fills the place the slot
    // gives it and takes its models from its engine.
    QUrl body;
    // A model kept watched while the screen shows (what the body samples), or none.
    Watchable *watch = nullptr;
};

// The parts the catalog registered, in catalogue order. Views reach it by type
// (`GlancesParts.bodies(GlancesSlot.Cards)`); the screen's frame reads it in C++.
class GlancesParts : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    explicit GlancesParts(QList<GlancesPart> parts, QObject *parent = nullptr);
    static GlancesParts *create(QQmlEngine *engine, QJSEngine *)
    {
        return FeatureRegistry::singleton<GlancesParts>(engine);
    }

    const QList<GlancesPart> &all() const { return m_parts; }
    // Null when no feature registered that id.
    const GlancesPart *find(const QString &id) const;
    QStringList ids() const;
    // The bodies of a slot (a GlancesSlot as int), left to right; none where nothing sits there.
    Q_INVOKABLE QList<QUrl> bodies(int slot) const;
    // What the parts watch, each model once, in catalogue order.
    QList<Watchable *> watched() const;

private:
    QList<GlancesPart> m_parts;
};
