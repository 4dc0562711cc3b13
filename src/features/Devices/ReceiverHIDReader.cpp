/*
 * Reads batteries by writing requests and moving on with whatever report comes back; nothing waits
 * for an answer. probe asks each slot for its battery feature, and handle sorts the answers by
 * feature and function byte, sends the follow-up request and stores the result. Finding a battery
 * feature also starts the slot's name exchange, which handleName carries through type, length and
 * text chunks. The tables are keyed by slot number and belong to the open channel: release clears
 * them all. Changes reach the owner through updated.
 */
#include "ReceiverHIDReader.h"

#include <algorithm>
#include <array>

namespace {
constexpr quint8 shortReport = 0x10;
constexpr quint8 longReport = 0x11;
constexpr int longLength = 20;
constexpr quint8 errorFeature = 0x8f;
constexpr quint8 rootFeature = 0x00;

// Root getFeature answers, told apart by the software id each lookup uses.
constexpr quint8 unifiedLookup = 0x0d;
constexpr quint8 levelStatusLookup = 0x0a;
constexpr quint8 voltageLookup = 0x0b;
constexpr quint8 nameLookup = 0x0e;
// Function and software id of the other requests.
constexpr quint8 unifiedStatus = 0x1d;
// The high four bits are the function and the low four the software id, so 0x1d is function 1 with
// id 0x0d. This value equals unifiedLookup, but handle deals with the root feature first, so the
// two are not confused.
constexpr quint8 batteryFunctionZero = 0x0d;
constexpr quint8 nameLength = 0x0c;
constexpr quint8 nameChunk = 0x1c;
constexpr quint8 deviceType = 0x2c;

void deleteChannel(HidChannel *channel)
{
    // A channel may be the sender of the signal being handled.
    if (channel)
        channel->deleteLater();
}
}

ReceiverHIDReader::ReceiverHIDReader(HidReceivers &receivers, Scheduler &scheduler, QObject *parent)
    : QObject(parent), m_receivers(receivers), m_scheduler(scheduler), m_channel(nullptr, deleteChannel)
{
    connect(&m_receivers, &HidReceivers::arrived, this, [this] {
        // An arrival is ignored while stopped, and also while a channel is open, so a second
        // receiver never replaces the first.
        if (m_wanted && !m_channel)
            open();
    });
}

ReceiverHIDReader::~ReceiverHIDReader() = default;

void ReceiverHIDReader::start()
{
    if (m_wanted)
        return;
    m_wanted = true;
    // Watching starts whether or not a receiver is there: if open finds none, it returns without a
    // channel and the arrived handler tries again.
    m_receivers.watch();
    open();
}

void ReceiverHIDReader::open()
{
    std::unique_ptr<HidChannel> channel = m_receivers.open();
    if (!channel)
        return;
    // The pointer is handed over raw because the two unique_ptr types have different deleters;
    // from here on the channel goes through deleteLater.
    m_channel.reset(channel.release());
    connect(m_channel.get(), &HidChannel::received, this, &ReceiverHIDReader::handle);
    connect(m_channel.get(), &HidChannel::closed, this, [this] {
        // This has to be read before release empties the levels. The owner hears of the loss only
        // if there were readings to lose.
        const bool hadReadings = !m_levels.empty();
        release();
        if (hadReadings)
            updated();
    });
    m_poll = m_scheduler.every(pollInterval, [this] { probe(); });
    probe();
}

// Drops the channel and everything learned through it, for both stop and an unplugged receiver.
// m_wanted is left alone, so after an unplug the next arrival opens again.
void ReceiverHIDReader::release()
{
    m_poll.cancel();
    // deleteLater keeps the channel alive until the event loop gets to it; without the disconnect
    // a late report could refill the tables cleared below.
    if (m_channel)
        m_channel->disconnect(this);
    m_channel.reset();
    m_batteryFeature.clear();
    m_batteryKind.clear();
    m_nameFeature.clear();
    m_names.clear();
    m_nameDone.clear();
    m_nameLength.clear();
    m_kinds.clear();
    m_levels.clear();
    m_charges.clear();
    m_exchanges.clear();
}

void ReceiverHIDReader::stop()
{
    m_wanted = false;
    m_receivers.unwatch();
    release();
}

// Writes one request: report id, slot, feature index, function byte, then up to 16 parameter
// bytes, with zeros filling the rest. The feature here is the device's own index for it, not an id
// such as 0x1004; the Root feature is at index 0. Without a channel the request is dropped.
void ReceiverHIDReader::send(int index, int feature, int function, QByteArray parameters)
{
    if (!m_channel)
        return;
    QByteArray report(longLength, '\0');
    report[0] = char(longReport);
    report[1] = char(index);
    report[2] = char(feature);
    report[3] = char(function);
    for (qsizetype i = 0; i < parameters.size() && 4 + i < longLength; ++i)
        report[4 + i] = parameters[i];
    m_channel->write(report);
}

void ReceiverHIDReader::lookUpBattery(int index, BatteryFeature feature)
{
    // The two parameters are the feature id, high byte first. The answer does not repeat that id,
    // so each lookup has its own function byte by which handle can tell them apart.
    switch (feature) {
    case BatteryFeature::unified:
        send(index, rootFeature, unifiedLookup, QByteArray("\x10\x04", 2));
        break;
    case BatteryFeature::levelStatus:
        // The explicit length keeps the zero byte, which would otherwise end the string.
        send(index, rootFeature, levelStatusLookup, QByteArray("\x10\x00", 2));
        break;
    case BatteryFeature::voltage:
        send(index, rootFeature, voltageLookup, QByteArray("\x10\x01", 2));
        break;
    }
}

void ReceiverHIDReader::probe()
{
    if (!m_channel)
        return;
    // Finished exchanges have been erased, so this meets only open ones. Restarting assigns to an
    // entry that already exists, which leaves the iteration valid.
    for (auto &[index, exchange] : m_exchanges) {
        if (exchange.answeredSincePoll)
            exchange.answeredSincePoll = false;
        else
            startNameExchange(index);
    }
    // Each poll repeats the feature lookup instead of only the status request, so a device that
    // did not answer last time can still be found.
    for (int index : indexes)
        lookUpBattery(index, BatteryFeature::unified);
}

void ReceiverHIDReader::startNameExchange(int index)
{
    NameExchange &exchange = m_exchanges[index];
    // Resetting the entry also clears the chunk flag, so a late chunk from the abandoned attempt
    // is ignored until the new attempt asks for one.
    exchange = NameExchange{};
    exchange.lookupPending = true;
    // A new exchange has until the poll after next to answer.
    exchange.answeredSincePoll = true;
    send(index, rootFeature, nameLookup, QByteArray("\x00\x05", 2));
}

void ReceiverHIDReader::handle(const QByteArray &bytes)
{
    const qsizetype n = bytes.size();
    if (n < 4)
        return;
    // Going through quint8 keeps high bytes positive: 0xFF must read as 255, not -1, to match the
    // last slot.
    const auto r = [&](qsizetype i) { return int(quint8(bytes.at(i))); };
    if (r(0) != shortReport && r(0) != longReport)
        return;
    const int index = r(1);
    const int feature = r(2);
    const int function = r(3);
    // Only the slots asked about are kept, so a confused receiver cannot grow the tables.
    if (std::find(std::begin(indexes), std::end(indexes), index) == std::end(indexes))
        return;

    // Losing its level is enough to take a slot out of currentReadings. Its name and kind stay, so
    // the next good status brings the reading back complete.
    if (feature == errorFeature) {
        if (m_levels.erase(index) > 0)
            updated();
        return;
    }

    if (feature == rootFeature) {
        // Byte 4 is the index the device gives the feature, and 0 means it has none. An answer too
        // short to hold an index also counts as lacking, but does not set off the fallback to an
        // older feature.
        const bool lacking = n < 5 || r(4) == 0;
        if (function == unifiedLookup || function == levelStatusLookup || function == voltageLookup) {
            if (lacking) {
                // Older devices report their battery through one of the older features.
                if (n >= 5 && function == unifiedLookup)
                    lookUpBattery(index, BatteryFeature::levelStatus);
                else if (n >= 5 && function == levelStatusLookup)
                    lookUpBattery(index, BatteryFeature::voltage);
                return;
            }
            const BatteryFeature kind = function == unifiedLookup       ? BatteryFeature::unified
                                        : function == levelStatusLookup ? BatteryFeature::levelStatus
                                                                        : BatteryFeature::voltage;
            m_batteryFeature[index] = r(4);
            // The kind is kept beside the index because the three features lay out their status
            // answers differently.
            m_batteryKind[index] = kind;
            send(index, r(4), kind == BatteryFeature::unified ? unifiedStatus : batteryFunctionZero);
            // Names are asked for only once a battery feature has turned up, so empty slots cost
            // no name requests. A name already read, or an exchange under way, is left alone.
            if (!m_nameDone[index] && !m_exchanges.contains(index))
                startNameExchange(index);
            return;
        }
        if (function == nameLookup && !lacking) {
            auto exchange = m_exchanges.find(index);
            if (exchange == m_exchanges.end() || !exchange->second.lookupPending)
                return;
            // Only the first lookup answer is taken. Type and length are then asked for together,
            // each with its own flag, because either may answer first.
            exchange->second.lookupPending = false;
            exchange->second.typePending = true;
            exchange->second.lengthPending = true;
            exchange->second.answeredSincePoll = true;
            m_nameFeature[index] = r(4);
            send(index, r(4), deviceType);
            send(index, r(4), nameLength);
        }
        return;
    }

    const auto battery = m_batteryFeature.find(index);
    // Feature indexes differ from device to device, so the comparison is with the one this slot
    // reported.
    if (battery != m_batteryFeature.end() && battery->second == feature) {
        switch (m_batteryKind[index]) {
        case BatteryFeature::unified:
            if (function != unifiedStatus || n <= 4)
                return;
            // A level above 0 is used as the percentage. If it is 0 and no coarse bit is set
            // either, nothing is stored and the previous level stands.
            if (r(4) > 0) {
                store(index, r(4), n >= 7 ? unifiedCharge(r(6)) : DeviceChargeState::unknown);
            } else if (n >= 6 && (r(5) & 0x0f) != 0) {
                // Only coarse levels (full, good, low, critical): the state of charge reads 0.
                const int flags = r(5);
                // The highest bit set wins: 0x0c gives 100, 0x04 gives 50 and 0x01 gives 5.
                const int level = (flags & 0x08) ? 100 : (flags & 0x04) ? 50 : (flags & 0x02) ? 20 : 5;
                store(index, level, n >= 7 ? unifiedCharge(r(6)) : DeviceChargeState::unknown);
            }
            return;
        case BatteryFeature::levelStatus:
            // A level of 0 is the protocol's "unknown", never an empty battery.
            if (function != batteryFunctionZero || n <= 4 || r(4) == 0)
                return;
            store(index, r(4), n >= 7 ? levelStatusCharge(r(6)) : DeviceChargeState::unknown);
            return;
        case BatteryFeature::voltage: {
            if (function != batteryFunctionZero || n < 6)
                return;
            DeviceChargeState charge = DeviceChargeState::unknown;
            if (n >= 7) {
                const int flags = r(6);
                // Without bit 7 the device is discharging. With it, the low three bits decide:
                // 0x80 is charging, 0x81 is full, and others such as 0x82 stay unknown.
                if (!(flags & 0x80))
                    charge = DeviceChargeState::discharging;
                else if ((flags & 0x07) == 0)
                    charge = DeviceChargeState::charging;
                else if ((flags & 0x07) == 1)
                    charge = DeviceChargeState::full;
            }
            // The voltage comes high byte first: 0x0f and 0x0a make 3850 mV.
            store(index, percentForMillivolts((r(4) << 8) | r(5)), charge);
            return;
        }
        }
        return;
    }

    const auto name = m_nameFeature.find(index);
    // handleName reads byte 4 without a check of its own, so the length test has to stay here.
    if (name != m_nameFeature.end() && name->second == feature && n >= 5)
        handleName(index, function, bytes);
}

void ReceiverHIDReader::store(int index, std::optional<int> level, DeviceChargeState charge)
{
    if (!level)
        return;
    // A poll that brings the same level and charge stays silent. A level erased after an error
    // counts as a change when it comes back, even with the same value.
    const auto oldLevel = m_levels.find(index);
    const auto oldCharge = m_charges.find(index);
    if (oldLevel != m_levels.end() && oldLevel->second == *level && oldCharge != m_charges.end()
        && oldCharge->second == charge)
        return;
    m_levels[index] = *level;
    m_charges[index] = charge;
    updated();
}

// Moves a slot's name exchange on by one answer. Each answer clears the flag that was waiting for
// it, so repeated or unrequested answers do nothing. The exchange ends when both the kind and the
// whole name are in, whichever comes last.
void ReceiverHIDReader::handleName(int index, int function, const QByteArray &r)
{
    auto found = m_exchanges.find(index);
    if (found == m_exchanges.end())
        return;
    NameExchange &exchange = found->second;
    const int n = int(r.size());
    if (function == deviceType) {
        if (!exchange.typePending)
            return;
        exchange.typePending = false;
        exchange.answeredSincePoll = true;
        m_kinds[index] = kindForType(quint8(r.at(4)));
        // The kind arrived after the name: the exchange is over now.
        if (m_nameDone[index]) {
            m_exchanges.erase(found);
            updated();
        }
        return;
    }
    if (function == nameLength) {
        if (!exchange.lengthPending)
            return;
        exchange.lengthPending = false;
        exchange.answeredSincePoll = true;
        m_nameLength[index] = quint8(r.at(4));
        // Starting from an empty string keeps a restarted exchange from appending to a half-read
        // name.
        m_names[index] = QString();
        exchange.chunkPending = true;
        send(index, m_nameFeature[index], nameChunk, QByteArray(1, '\0'));
        return;
    }
    if (function != nameChunk || !exchange.chunkPending)
        return;
    exchange.chunkPending = false;
    exchange.answeredSincePoll = true;
    QString &assembled = m_names[index];
    bool ended = false;
    for (int i = 4; i < n; ++i) {
        const quint8 byte = quint8(r.at(i));
        if (byte == 0) {
            ended = true;
            break;
        }
        // Names are ISO 8859-1: 0xE9 is é.
        assembled.append(QChar(char16_t(byte)));
    }
    if (!ended) {
        const auto announced = m_nameLength.find(index);
        const qsizetype length = assembled.size();
        // With 20 characters announced, a full first chunk brings 16, so the next request asks
        // from offset 16; the remaining 4 and a zero byte then end the name. A name that fills its
        // chunk exactly has no zero byte and ends by its length.
        if (announced != m_nameLength.end() && length < announced->second) {
            exchange.chunkPending = true;
            send(index, m_nameFeature[index], nameChunk, QByteArray(1, char(std::min<qsizetype>(length, 255))));
            return;
        }
    }
    assembled = dedouble(assembled);
    m_nameDone[index] = true;
    // `exchange` refers into the entry being erased, so it must not be used after this.
    if (!exchange.typePending)
        m_exchanges.erase(found);
    updated();
}

QList<ReceiverHIDReader::Reading> ReceiverHIDReader::currentReadings() const
{
    QList<Reading> readings;
    // The levels decide which slots appear, and the map's key order gives the slot order.
    for (const auto &[index, level] : m_levels) {
        Reading reading;
        const auto name = m_names.find(index);
        reading.name = name != m_names.end() ? name->second : QStringLiteral("Device");
        const auto kind = m_kinds.find(index);
        reading.kind = kind != m_kinds.end() ? kind->second : DeviceKind::generic;
        reading.level = level;
        const auto charge = m_charges.find(index);
        reading.charge = charge != m_charges.end() ? charge->second : DeviceChargeState::unknown;
        readings << reading;
    }
    return readings;
}

DeviceChargeState ReceiverHIDReader::charge(const QString &name) const
{
    // Names are compared without regard to case. If two devices share a name, the one in the lower
    // slot answers.
    const QString wanted = name.toLower();
    for (const auto &[index, known] : m_names) {
        if (known.toLower() != wanted)
            continue;
        const auto charge = m_charges.find(index);
        return charge != m_charges.end() ? charge->second : DeviceChargeState::unknown;
    }
    return DeviceChargeState::unknown;
}

QString ReceiverHIDReader::dedouble(const QString &name)
{
    const qsizetype n = name.size();
    // The minimum of 4 leaves a two-letter name such as "AA" alone, and an odd length cannot be
    // two equal halves.
    if (n >= 4 && n % 2 == 0 && QStringView(name).left(n / 2) == QStringView(name).mid(n / 2))
        return name.left(n / 2);
    return name;
}

DeviceKind ReceiverHIDReader::kindForType(int code)
{
    switch (code) {
    case 0:
        return DeviceKind::keyboard;
    case 3:
        return DeviceKind::mouse;
    case 4:
    case 5:
        return DeviceKind::trackpad;
    case 8:
        return DeviceKind::headphones;
    default:
        return DeviceKind::generic;
    }
}

DeviceChargeState ReceiverHIDReader::unifiedCharge(int code)
{
    switch (code) {
    case 0:
        return DeviceChargeState::discharging;
    case 1:
    case 2:
        return DeviceChargeState::charging;
    case 3:
        return DeviceChargeState::full;
    default:
        return DeviceChargeState::unknown;
    }
}

DeviceChargeState ReceiverHIDReader::levelStatusCharge(int code)
{
    switch (code) {
    case 0:
        return DeviceChargeState::discharging;
    case 1:
    case 2:
    // Code 4 still means charging here, while unifiedCharge treats it as unknown, so the two
    // tables cannot be merged.
    case 4:
        return DeviceChargeState::charging;
    case 3:
        return DeviceChargeState::full;
    default:
        return DeviceChargeState::unknown;
    }
}

int ReceiverHIDReader::percentForMillivolts(int millivolts)
{
    // A Li-ion discharge curve at light load, millivolts to percent, interpolated linearly.
    static constexpr std::array<std::pair<int, int>, 12> curve{{{4186, 100},
                                                                {4067, 90},
                                                                {3989, 80},
                                                                {3922, 70},
                                                                {3859, 60},
                                                                {3811, 50},
                                                                {3778, 40},
                                                                {3751, 30},
                                                                {3717, 20},
                                                                {3671, 10},
                                                                {3646, 5},
                                                                {3500, 0}}};
    if (millivolts >= curve.front().first)
        return 100;
    if (millivolts <= curve.back().first)
        return 0;
    // The voltages fall along the table, so the first lower end at or below the value closes its
    // segment. 3850 mV lies between 3859 (60 %) and 3811 (50 %): t is 39 / 48 = 0.8125, which
    // gives 58.125 and rounds to 58.
    for (size_t i = 1; i < curve.size(); ++i) {
        const auto [highMv, highPct] = curve[i - 1];
        const auto [lowMv, lowPct] = curve[i];
        if (millivolts >= lowMv) {
            const double t = double(millivolts - lowMv) / double(highMv - lowMv);
            return int(lowPct + t * (highPct - lowPct) + 0.5);
        }
    }
    return 0;
}

void ReceiverHIDReader::updated()
{
    // Calling an empty std::function throws, so the owner may leave the callback unset.
    if (onUpdate)
        onUpdate();
}
