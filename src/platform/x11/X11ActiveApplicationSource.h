#pragma once

#include "ActiveApplicationSource.h"
#include "DesktopEntries.h"
#include "Scheduler.h"

#include <QAbstractNativeEventFilter>
#include <QHash>
#include <memory>

class BackgroundRunner;

// The frontmost application of the X11 session: woken by PropertyNotify of _NET_ACTIVE_WINDOW on
// the root (never polled), the active window is read and matched against the desktop entries on
// the runner, one look at a time and in order, so no reply from the X server (a window's icon
// can be megabytes) holds up the main thread. The entries are the catalogue's, taken when it has
// read them and again whenever it says they changed. Nothing is reported until the
// entries are first read. The program's own windows never become frontmost: while one of them
// has the focus, the application before it stays frontmost (none when it was the first seen);
// so does it while no window is active but the keyboard focus is on one of ours (the colour
// picker's overlay, which takes the focus past the window manager). No window at all counts
// only once it lasts `blankSettle`: window managers clear the active window for a moment while
// the focus moves between two windows, ours included.
class X11ActiveApplicationSource final : public ActiveApplicationSource, public QAbstractNativeEventFilter {
    Q_OBJECT
public:
    static constexpr double blankSettle = 1.0;

    X11ActiveApplicationSource(DesktopEntries &entries, std::shared_ptr<BackgroundRunner> runner, Scheduler &scheduler,
                               QObject *parent = nullptr);
    ~X11ActiveApplicationSource() override;

    // The X11 source where the program runs on X11, else the unavailable one.
    static std::unique_ptr<ActiveApplicationSource>
    create(DesktopEntries &entries, std::shared_ptr<BackgroundRunner> runner, Scheduler &scheduler);

    bool isAvailable() const override;
    void start() override;
    std::optional<ActiveApplication> frontmost() const override { return m_frontmost; }
    std::optional<ActiveApplication> application(const QString &id) const override;
    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;

private:
    void readEntries();
    void entriesRead(QList<DesktopEntry> entries);
    void refresh();
    void looked(std::optional<ActiveApplication> application);

    DesktopEntries &m_entries;
    std::shared_ptr<BackgroundRunner> m_runner;
    Scheduler &m_scheduler;
    TaskHandle m_blank;
    bool m_started = false;
    bool m_pending = false;
    bool m_entriesKnown = false;
    bool m_looking = false;
    bool m_lookAgain = false;
    uint32_t m_root = 0;
    uint32_t m_activeAtom = 0;
    QList<DesktopEntry> m_catalogue;
    QHash<QString, qsizetype> m_byId;
    std::optional<ActiveApplication> m_frontmost;
    std::unique_ptr<DesktopEntriesWatch> m_entriesWatch;
};

// Seconds since the last input from the MIT-SCREEN-SAVER extension; 0 without it.
class X11IdleTime final : public IdleTime {
public:
    double secondsSinceLastInput() const override;
};
