#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <algorithm>
#include <functional>
#include <vector>

// One watcher's claim on a model that works only while somebody looks at it (the system
// monitor's sampling, the weather's refreshes, the toggles' poll). Move-only: destroying,
// overwriting or resetting the token releases the claim exactly once, so a view that holds one
// in a field can never leave a model running after it goes.
class WatchToken {
public:
    WatchToken() = default;
    explicit WatchToken(std::function<void()> release) : m_release(std::move(release)) {}
    WatchToken(WatchToken &&other) noexcept : m_release(std::exchange(other.m_release, {})) {}
    WatchToken &operator=(WatchToken &&other) noexcept
    {
        if (this != &other) {
            reset();
            m_release = std::exchange(other.m_release, {});
        }
        return *this;
    }
    WatchToken(const WatchToken &) = delete;
    WatchToken &operator=(const WatchToken &) = delete;
    ~WatchToken() { reset(); }

    bool isActive() const { return bool(m_release); }
    void reset()
    {
        if (auto release = std::exchange(m_release, {}))
            release();
    }

    // Calls model->start() and returns the token whose release calls model->stop(), unless the
    // model is gone by then.
    template <typename Model>
    static WatchToken of(Model *model)
    {
        model->start();
        return WatchToken([guard = QPointer<Model>(model)] {
            if (guard)
                guard->stop();
        });
    }

private:
    std::function<void()> m_release;
};

// A model views can watch.
class Watchable {
public:
    virtual ~Watchable() = default;
    [[nodiscard]] virtual WatchToken watch() = 0;
};
#define Watchable_iid "org.halyn.Watchable"

// A C++ holder's claim on one watchable model (a view model's on a model its view shows): the
// target is watched while it is set and the slot is active; a new target is watched in the old
// one's place, and the claim goes with the slot.
class WatchSlot {
public:
    void setTarget(Watchable *target)
    {
        if (target == m_target)
            return;
        m_token.reset();
        m_target = target;
        update();
    }
    void setActive(bool active)
    {
        if (active == m_active)
            return;
        m_active = active;
        m_token.reset();
        update();
    }
    bool isWatching() const { return m_token.isActive(); }
    Watchable *target() const { return m_target; }

private:
    void update()
    {
        if (m_active && m_target)
            m_token = m_target->watch();
    }

    Watchable *m_target = nullptr;
    bool m_active = false;
    WatchToken m_token;
};

// A view model's claims on the models its view shows: every target is watched while the group
// is active, in the order given. A target replaced by another is let go and the new one watched
// in its place; a target that stays keeps its claim (no stop and start again). Every claim goes
// with the group.
class WatchGroup {
public:
    void setTargets(const QList<Watchable *> &targets)
    {
        m_slots.resize(std::min(m_slots.size(), size_t(targets.size())));
        for (qsizetype i = 0; i < targets.size(); ++i) {
            if (i == qsizetype(m_slots.size())) {
                m_slots.emplace_back();
                m_slots.back().setActive(m_active);
            }
            m_slots[i].setTarget(targets.at(i));
        }
    }
    void setTarget(qsizetype index, Watchable *target)
    {
        QList<Watchable *> targets = this->targets();
        targets.resize(std::max(targets.size(), index + 1));
        targets[index] = target;
        setTargets(targets);
    }
    void setActive(bool active)
    {
        if (active == m_active)
            return;
        m_active = active;
        for (WatchSlot &slot : m_slots)
            slot.setActive(active);
    }
    bool isActive() const { return m_active; }
    bool isWatching() const
    {
        return std::any_of(m_slots.begin(), m_slots.end(), [](const WatchSlot &s) { return s.isWatching(); });
    }
    QList<Watchable *> targets() const
    {
        QList<Watchable *> targets;
        for (const WatchSlot &slot : m_slots)
            targets.append(slot.target());
        return targets;
    }

private:
    std::vector<WatchSlot> m_slots;
    bool m_active = false;
};

Q_DECLARE_INTERFACE(Watchable, Watchable_iid)

// QML's hold on a watchable model while a view shows:
//     WatchWhileShown { target: SystemMonitor; active: root.visible }
// watches the target while it is set and active, and lets go when either changes or the item
// that holds it is destroyed.
class WatchWhileShown : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QObject *target READ target WRITE setTarget NOTIFY targetChanged)
    Q_PROPERTY(bool active READ isActive WRITE setActive NOTIFY activeChanged)
    Q_PROPERTY(bool watching READ isWatching NOTIFY watchingChanged)

public:
    explicit WatchWhileShown(QObject *parent = nullptr) : QObject(parent) {}

    QObject *target() const { return m_target; }
    void setTarget(QObject *target);
    bool isActive() const { return m_active; }
    void setActive(bool active);
    bool isWatching() const { return m_token.isActive(); }

Q_SIGNALS:
    void targetChanged();
    void activeChanged();
    void watchingChanged();

private:
    void update();

    QPointer<QObject> m_target;
    bool m_active = true;
    WatchToken m_token;
};
