#pragma once

#include "panel/GlancesParts.h"
#include "TakesFeatures.h"
#include "WatchToken.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

// The Glances screen's frame, made anew on every visit by GlancesView:
// `GlancesViewModel { shown: view.visible }`, the registered parts taken from its engine. It
// knows the screen's parts only as the catalog registered them; while shown it watches what they
// sample, each model once (tokens, so a view that goes without being hidden lets go of them).
// Each part's body reads and refreshes its own state. Main thread only.
class GlancesViewModel : public QObject, public TakesFeatures<GlancesViewModel> {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(GlancesParts *parts READ parts NOTIFY partsChanged)
    Q_PROPERTY(bool shown READ isShown WRITE setShown NOTIFY shownChanged)

public:
    explicit GlancesViewModel(QObject *parent = nullptr);
    // Made over the parts at once, as C++ builds it.
    explicit GlancesViewModel(GlancesParts *parts, QObject *parent = nullptr);
    ~GlancesViewModel() override;

    GlancesParts *parts() const { return m_parts; }
    void takeFeatures(FeatureRegistry &features);
    void setParts(GlancesParts *parts);
    bool isShown() const { return m_shown; }
    // Shown: what the registered parts sample is watched, in catalogue order. Hidden: let go.
    void setShown(bool shown);
    bool isWatching() const { return m_watches.isWatching(); }

    void componentComplete() override;

Q_SIGNALS:
    void partsChanged();
    void shownChanged();

private:
    void update();

    QPointer<GlancesParts> m_parts;
    bool m_complete = false;
    bool m_shown = false;
    WatchGroup m_watches;
};
