#pragma once

#include "FeatureRegistry.h"
#include "GSettingsKey.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

// The display's colour switches for the toggles card. Night light is GNOME's
// (org.gnome.settings-daemon.plugins.color night-light-enabled): without that schema it reads off
// and a change does nothing. No Linux desktop adapts the white point to the room, so the
// ambient-light tuning is never available, reads off and cannot be set. Every read asks the
// setting again; nothing is cached.
class DisplayTuning : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    // GNOME's colour plugin schema; tests name another.
    static QString standardSchema() { return QStringLiteral("org.gnome.settings-daemon.plugins.color"); }
    explicit DisplayTuning(const QString &nightLightSchema, QObject *parent = nullptr);
    static DisplayTuning *create(QQmlEngine *engine, QJSEngine *) { return FeatureRegistry::singleton<DisplayTuning>(engine); }

    Q_INVOKABLE bool nightLightEnabled() const;
    // True when the setting took the value.
    Q_INVOKABLE bool setNightLight(bool enabled);
    Q_INVOKABLE bool trueToneAvailable() const { return false; }
    Q_INVOKABLE bool trueToneEnabled() const { return false; }
    Q_INVOKABLE bool setTrueTone(bool) { return false; }

private:
    GSettingsKey m_nightLight;
};

// The desktop's icons where a desktop has a live GSettings switch for them (Nemo's, MATE's);
// elsewhere unavailable: it reads as shown and writes nothing.
class DesktopIcons {
public:
    struct Candidate {
        QString schema;
        QString key;
    };
    static QList<Candidate> standardCandidates();

    // The first candidate whose schema and key exist is the switch.
    explicit DesktopIcons(const QList<Candidate> &candidates = standardCandidates());
    ~DesktopIcons();

    bool isAvailable() const { return m_key != nullptr; }
    bool isHidden() const;
    // False when nothing was written.
    bool setHidden(bool hidden);

private:
    std::unique_ptr<GSettingsKey> m_key;
};
