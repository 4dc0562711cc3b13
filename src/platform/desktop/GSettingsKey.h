#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

// One key of a GSettings schema (a desktop setting such as org.gnome.desktop.interface
// enable-animations), read typed and followed live. Without the schema or the key (another
// desktop, a bare system) the key is unavailable: every read gives its fallback and changed()
// never comes. A read of another type than the key's also gives the fallback. Change notices
// arrive through the GLib main context, which Qt's event loop runs. Main thread only.
class GSettingsKey : public QObject {
    Q_OBJECT
public:
    GSettingsKey(const QString &schema, const QString &key, QObject *parent = nullptr);
    ~GSettingsKey() override;
    GSettingsKey(const GSettingsKey &) = delete;
    GSettingsKey &operator=(const GSettingsKey &) = delete;

    bool isAvailable() const { return m_settings != nullptr; }
    QString schema() const { return m_schema; }
    QString key() const { return m_key; }

    bool boolValue(bool fallback) const;
    // Signed and unsigned 16-, 32- and 64-bit keys, when the value fits.
    qint64 intValue(qint64 fallback) const;
    double doubleValue(double fallback) const;
    // Strings, and enumerations by their nick.
    QString stringValue(const QString &fallback) const;
    QStringList stringListValue(const QStringList &fallback) const;
    // The value as one of the above (bool, qint64, double, QString, QStringList); invalid when
    // unavailable or of another type.
    QVariant value() const;

    // Whether this process may change the key (a key locked down by the administrator may not).
    bool isWritable() const;
    // Writes a bool, or a string (an enumeration by its nick); false, with nothing written, when
    // the key is unavailable or not writable, or the value is not of its type or range.
    bool setValue(const QVariant &value);

Q_SIGNALS:
    // The key's value changed (also when written by this process).
    void changed();

private:
    QString m_schema;
    QString m_key;
    void *m_settings = nullptr; // GSettings*
    unsigned long m_handler = 0;
};
