#pragma once

#include "FeatureRegistry.h"
#include "GSettingsKey.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

class DesktopAppearance;

// The display's colour switches for the toggles card. Night light is offered only where a
// service applies it: GNOME's (org.gnome.settings-daemon.plugins.color night-light-enabled)
// while GNOME's colour daemon (gsd-color) runs, else KDE's Night Color through KWin where it is
// set up in KDE's settings (switched off by KWin's inhibition, on again by letting go of it).
// Elsewhere the key is read by nothing, so it is unavailable, reads off and a change writes
// nothing; the note says why. No Linux desktop adapts the white point to the room, so the
// ambient-light tuning is never available, reads off and cannot be set. GNOME's key is asked
// again at every read; KWin's state is followed from its notices (stateChanged).
class DisplayTuning : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    // GNOME's colour plugin schema; tests name another.
    static QString standardSchema() { return QStringLiteral("org.gnome.settings-daemon.plugins.color"); }
    // `appearance` tells which session services run; without it nothing applies night light.
    explicit DisplayTuning(const QString &nightLightSchema, const DesktopAppearance *appearance = nullptr,
                           QObject *parent = nullptr);
    static DisplayTuning *create(QQmlEngine *engine, QJSEngine *)
    {
        return FeatureRegistry::singleton<DisplayTuning>(engine);
    }

    Q_INVOKABLE bool nightLightAvailable() const;
    // Why night light is unavailable; empty while available.
    Q_INVOKABLE QString nightLightNote() const;
    Q_INVOKABLE bool nightLightEnabled() const;
    // True when the setting took the value.
    Q_INVOKABLE bool setNightLight(bool enabled);
    Q_INVOKABLE bool trueToneAvailable() const { return false; }
    Q_INVOKABLE bool trueToneEnabled() const { return false; }
    Q_INVOKABLE bool setTrueTone(bool) { return false; }

Q_SIGNALS:
    // The services that apply night light came or went.
    void availabilityChanged();
    // KDE's Night Color changed (GNOME's key is read when asked).
    void stateChanged();

private:
    bool gnome() const;
    bool kde() const;

    GSettingsKey m_nightLight;
    const DesktopAppearance *m_appearance = nullptr;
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
