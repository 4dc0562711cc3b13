#pragma once

#include "AdapterProtocol.h"
#include "ArtworkLoader.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QHash>
#include <QJsonObject>
#include <QObject>
#include <QSet>
#include <QTimer>
#include <functional>

// Follows every MPRIS player on the bus and writes the now-playing state of the chosen one as
// JSON lines: a full line first, then full lines when the chosen player changes and diff lines
// otherwise. MPRIS does not signal the position, so it is read once per change, after the
// debounce, and never polled.
class MprisStream : public QObject {
    Q_OBJECT
public:
    // write returns false once the reader is gone.
    using Writer = std::function<bool(const QByteArray &)>;
    MprisStream(QDBusConnection bus, bool micros, int debounceMs, Writer write, QObject *parent = nullptr);

    void start();

Q_SIGNALS:
    void readerGone();

private Q_SLOTS:
    void onNameOwnerChanged(const QString &name, const QString &oldOwner, const QString &newOwner);
    void onPropertiesChanged(const QDBusMessage &message);
    void onSeeked(const QDBusMessage &message);

private:
    struct Player {
        AdapterProtocol::PlayerState state;
        QString owner;
        bool ready = false;          // its properties have arrived
        bool positionStale = true;   // something changed since the position was read
        quint64 serial = 0;          // which appearance of the name; late replies for another are dropped
    };

    void addPlayer(const QString &busName, const QString &owner);
    void readProperties(const QString &busName, const QString &interface);
    void changed(const QString &busName, bool positionStale);
    void flush();
    void readPosition(const QString &busName);
    void write();
    QString chosen() const;
    QStringList namesOwnedBy(const QString &owner) const;
    static qint64 nowMicros();

    QDBusConnection m_bus;
    bool m_micros;
    Writer m_write;
    QTimer m_debounce;
    ArtworkLoader m_artwork;
    QHash<QString, Player> m_players; // by bus name
    QJsonObject m_last;
    QString m_lastPlayer;
    bool m_wroteAny = false;
    bool m_readingPosition = false;
    bool m_listed = false;
    quint64 m_serial = 0;
};
