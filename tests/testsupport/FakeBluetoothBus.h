#pragma once

#include "BluetoothBus.h"

#include <vector>

// BlueZ's tree as a test describes it: the test loads, adds, removes and changes objects and
// the mirror tells its listeners exactly as BluezClient's would. Counts every start as a load
// of the tree, the one call the real client makes.
class FakeBluetoothBus final : public BluetoothBus {
public:
    using BluetoothBus::BluetoothBus;

    void start() override
    {
        if (m_started)
            return;
        m_started = true;
        ++m_calls;
    }
    int callCount() const override { return m_calls; }

    // A connection call the test answers with answerConnect().
    struct ConnectCall {
        QString path;
        bool connect = false;
        ConnectDone done;
    };
    void setConnected(const QString &path, bool connect, ConnectDone done) override
    {
        ++m_calls;
        connectCalls.push_back({path, connect, std::move(done)});
    }
    void answerConnect(size_t index, bool ok)
    {
        if (auto done = std::exchange(connectCalls.at(index).done, {}))
            done(ok);
    }
    std::vector<ConnectCall> connectCalls;
    bool isStarted() const { return m_started; }

    void load(Objects objects) { replaceAll(std::move(objects)); }
    void add(const QString &path, const QMap<QString, QVariantMap> &interfaces) { addInterfaces(path, interfaces); }
    void remove(const QString &path, const QStringList &interfaces) { removeInterfaces(path, interfaces); }
    void change(const QString &path, const QString &interface, const QVariantMap &changed,
                const QStringList &invalidated = {})
    {
        changeProperties(path, interface, changed, invalidated);
    }

    // Building blocks of a tree.
    static QVariantMap adapter(bool powered) { return {{QStringLiteral("Powered"), powered}}; }
    static QVariantMap device(const QString &address, const QString &alias, bool connected, const QString &icon = {},
                              const QStringList &uuids = {})
    {
        QVariantMap d{{QStringLiteral("Address"), address},
                      {QStringLiteral("Alias"), alias},
                      {QStringLiteral("Connected"), connected},
                      {QStringLiteral("UUIDs"), uuids}};
        if (!icon.isEmpty())
            d.insert(QStringLiteral("Icon"), icon);
        return d;
    }
    static QVariantMap battery(int percent)
    {
        return {{QStringLiteral("Percentage"), QVariant::fromValue(uchar(percent))}};
    }
    static QString batteryService() { return QStringLiteral("0000180f-0000-1000-8000-00805f9b34fb"); }
    static QString hidService() { return QStringLiteral("00001812-0000-1000-8000-00805f9b34fb"); }

private:
    bool m_started = false;
    int m_calls = 0;
};
