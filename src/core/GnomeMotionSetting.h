#pragma once

#include <QObject>

// The desktop's "enable-animations" switch (org.gnome.desktop.interface), followed live through
// GSettings. Without the schema (another desktop, a bare system) animations count as enabled.
class GnomeMotionSetting : public QObject {
    Q_OBJECT
public:
    explicit GnomeMotionSetting(QObject *parent = nullptr);
    ~GnomeMotionSetting() override;

    bool animationsEnabled() const;

Q_SIGNALS:
    void changed();

private:
    void *m_settings = nullptr; // GSettings*
    unsigned long m_handler = 0;
};
