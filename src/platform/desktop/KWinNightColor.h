#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>

#include <array>
#include <optional>

class DBusPropertyMirror;

// KDE's Night Color as KWin offers it on the session bus: org.kde.KWin at /ColorCorrect
// (org.kde.kwin.ColorCorrect, Plasma 5), else at /org/kde/KWin/NightLight
// (org.kde.KWin.NightLight, Plasma 6). Whether it is set up in KDE's settings (`enabled`) and
// filtering now (`running`) is read when KWin is there and followed from its PropertiesChanged.
// It is switched off through KWin's own inhibition (the cookie held while off; KWin lets go of
// it when we leave) and on again by letting go of it, as KDE's own applet does, so KDE's settings
// are never rewritten: a Night Color that is off there cannot be switched on from here.
class KWinNightColor : public QObject {
    Q_OBJECT
public:
    explicit KWinNightColor(QDBusConnection bus, QObject *parent = nullptr);
    ~KWinNightColor() override;

    // KWin answered with its Night Color.
    bool isPresent() const { return m_present; }
    bool isEnabled() const { return m_enabled; }
    bool isRunning() const { return m_running; }
    // Asks for Night Color on or off; false when that cannot be done here (no KWin, off in KDE's
    // settings, or held off by someone else). The state follows KWin's answer.
    bool setOn(bool on);

Q_SIGNALS:
    void changed();

private:
    void load(int place);
    void take(const DBusPropertyMirror &mirror);
    void forget();
    void inhibit();
    void uninhibit();

    QDBusConnection m_bus;
    // Night Color's properties at each of the two places.
    std::array<DBusPropertyMirror *, 2> m_places{};
    // Which of the two places answered; -1 before one did.
    int m_place = -1;
    quint64 m_generation = 0;
    bool m_present = false;
    bool m_enabled = false;
    bool m_running = false;
    // Our inhibition: its cookie while held, and whether one is asked for.
    std::optional<uint> m_cookie;
    bool m_inhibiting = false;
    bool m_wantOff = false;
};
