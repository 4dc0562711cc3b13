#pragma once

#include "QuickToggles.h"
#include "TakesFeatures.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

// A view's Dark Mode switch (the dashboard's toggles tile): `DarkModeSwitch {}`, the toggles taken
// from its engine. It shows what the desktop holds, read when the toggles arrive, when a desktop
// service comes or goes and on every theme change (queued); `set(v)` shows v at once, asks for v
// (never a flip) and shows what the desktop holds once the attempt ended. Main thread only.
class DarkModeSwitch : public QObject, public TakesFeatures<DarkModeSwitch> {
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(QuickToggles *toggles READ toggles NOTIFY togglesChanged)
    Q_PROPERTY(bool on READ isOn NOTIFY onChanged)

public:
    explicit DarkModeSwitch(QObject *parent = nullptr) : QObject(parent) {}

    QuickToggles *toggles() const { return m_toggles; }
    void setToggles(QuickToggles *toggles);
    void takeFeatures(FeatureRegistry &features) { setToggles(features.get<QuickToggles>()); }
    bool isOn() const { return m_on; }
    Q_INVOKABLE void set(bool on);

Q_SIGNALS:
    void togglesChanged();
    void onChanged();

private:
    void read();
    void assign(bool on);

    QPointer<QuickToggles> m_toggles;
    bool m_on = false;
    QMetaObject::Connection m_theme;
    QMetaObject::Connection m_themeApplied;
};
