/*
 * Keeps a set of named preference values in memory as one JSON object and has a StoreDocument load
 * and save it. The constructor loads the file, the typed readers look a key up among the stored
 * values and then among the registered defaults, and the setters replace a value, schedule a save
 * and announce the key. Setters return before anything is on disk; the bytes are encoded from the
 * live values when the document saves. A flush on the calling thread happens at application quit,
 * in the destructor or on request.
 */
#include "UserDefaults.h"

#include "Clock.h"
#include "JsonCoding.h"
#include "Log.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QStandardPaths>
#include <cmath>
#include <utility>

namespace {
const QString kDataTag = QStringLiteral("$data");

QJsonValue encodeData(const QByteArray &bytes)
{
    return QJsonObject{{kDataTag, QString::fromLatin1(bytes.toBase64())}};
}

// Gives registered defaults the same JSON shapes the setters store, so one set of typed readers
// serves both. Bytes, for instance, must become the tagged object, because dataValue() takes
// nothing else.
QJsonValue fromVariant(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Bool:
        return v.toBool();
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return v.toLongLong();
    case QMetaType::Double:
    case QMetaType::Float:
        return v.toDouble();
    case QMetaType::QString:
        return v.toString();
    case QMetaType::QStringList:
        return QJsonArray::fromStringList(v.toStringList());
    case QMetaType::QByteArray:
        return encodeData(v.toByteArray());
    default:
        return QJsonValue::fromVariant(v);
    }
}
}

UserDefaults::UserDefaults(const QString &filePath, QObject *parent)
    : UserDefaults(filePath, QtScheduler::shared(), parent)
{}

// The encode callback reads m_values through `this`, so m_values is declared before m_document and
// outlives it.
UserDefaults::UserDefaults(const QString &filePath, Scheduler &scheduler, QObject *parent)
    : QObject(parent),
      m_document(
          filePath, scheduler, Clock::system(),
          [this] { return QJsonDocument(m_values).toJson(QJsonDocument::Compact); },
          StoreDocument::Options::oncePerEventLoopTurn(QStringLiteral("preferences")))
{
    m_document.load([this](const QByteArray &bytes) {
        // When the bytes are refused, m_values stays empty and the false result has the old file
        // set aside before the first save.
        auto values = decode(bytes);
        if (values)
            m_values = std::move(*values);
        return values.has_value();
    });
}

std::optional<QJsonObject> UserDefaults::decode(const QByteArray &bytes)
{
    const auto document = JsonStoreFile::decodeJson(bytes);
    // An array such as [1] is refused, while {} is accepted and simply holds no values.
    if (!document || !document->isObject())
        return std::nullopt;
    return document->object();
}

UserDefaults::~UserDefaults()
{
    synchronize();
}

UserDefaults &UserDefaults::standard()
{
    // Never deleted, so its destructor does not run; its last flush comes from the aboutToQuit
    // hook made in scheduleSave().
    static UserDefaults *instance = new UserDefaults(standardPath());
    return *instance;
}

QString UserDefaults::standardPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
           + QStringLiteral("/Halyn/defaults.json");
}

QString UserDefaults::filePath() const
{
    return m_document.path();
}

bool UserDefaults::contains(const QString &key) const
{
    return m_values.contains(key);
}

QJsonValue UserDefaults::value(const QString &key) const
{
    return lookup(key);
}

QJsonValue UserDefaults::lookup(const QString &key) const
{
    const auto it = m_values.constFind(key);
    // A stored value hides the registered one even when its type is wrong: with the string "true"
    // stored over a registered true, boolValue() gives nullopt, not the default.
    if (it != m_values.constEnd())
        return *it;
    return m_registered.value(key);
}

std::optional<bool> UserDefaults::boolValue(const QString &key) const
{
    const QJsonValue v = lookup(key);
    if (!v.isBool())
        return std::nullopt;
    return v.toBool();
}

std::optional<qint64> UserDefaults::intValue(const QString &key) const
{
    return JsonCoding::decodeInt(lookup(key));
}

std::optional<double> UserDefaults::doubleValue(const QString &key) const
{
    const QJsonValue v = lookup(key);
    // Integers pass too, since JSON has one number type: a stored 3 reads as 3.0.
    if (!v.isDouble())
        return std::nullopt;
    return v.toDouble();
}

std::optional<QString> UserDefaults::stringValue(const QString &key) const
{
    const QJsonValue v = lookup(key);
    if (!v.isString())
        return std::nullopt;
    return v.toString();
}

std::optional<QStringList> UserDefaults::stringListValue(const QString &key) const
{
    const QJsonValue v = lookup(key);
    if (!v.isArray())
        return std::nullopt;
    QStringList list;
    for (const QJsonValue &element : v.toArray()) {
        // One foreign element refuses the whole list: ["a", 1] reads as absent, not as ["a"]. An
        // empty array gives an empty list.
        if (!element.isString())
            return std::nullopt;
        list << element.toString();
    }
    return list;
}

std::optional<QByteArray> UserDefaults::dataValue(const QString &key) const
{
    const QJsonValue v = lookup(key);
    if (!v.isObject())
        return std::nullopt;
    const QJsonObject object = v.toObject();
    if (object.size() != 1 || !object.value(kDataTag).isString())
        return std::nullopt;
    // Strict decoding: by default Qt skips invalid characters and would return altered bytes.
    // "AQI=" gives the two bytes 1 and 2.
    const auto decoded = QByteArray::fromBase64Encoding(object.value(kDataTag).toString().toLatin1(),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    return *decoded;
}

void UserDefaults::setBool(const QString &key, bool value)
{
    store(key, value);
}
void UserDefaults::setInt(const QString &key, qint64 value)
{
    store(key, value);
}
void UserDefaults::setDouble(const QString &key, double value)
{
    // JSON has no NaN or infinity: such a value would come back as null, so it reads as
    // absent at once rather than after the next launch.
    if (!std::isfinite(value)) {
        m_values.remove(key);
        scheduleSave();
        Q_EMIT changed(key);
        return;
    }
    store(key, value);
}
void UserDefaults::setString(const QString &key, const QString &value)
{
    store(key, value);
}
void UserDefaults::setStringList(const QString &key, const QStringList &value)
{
    store(key, QJsonArray::fromStringList(value));
}
void UserDefaults::setData(const QString &key, const QByteArray &value)
{
    store(key, encodeData(value));
}

QString UserDefaults::setAside(const QString &key, const QByteArray &value, const QDateTime &now)
{
    // The name resolves to seconds, so a second call for the same key within one second replaces
    // the first copy. The value under `key` itself is left alone.
    const QString aside =
        key + QStringLiteral(".unreadable-") + now.toLocalTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    setData(aside, value);
    Log::write(QStringLiteral("unreadable %1 kept aside as %2").arg(key, aside));
    return aside;
}

void UserDefaults::remove(const QString &key)
{
    // A key that is only registered counts as not there, so its default stays.
    if (!m_values.contains(key))
        return;
    m_values.remove(key);
    scheduleSave();
    Q_EMIT changed(key);
}

void UserDefaults::registerDefaults(const QVariantMap &defaults)
{
    for (auto it = defaults.constBegin(); it != defaults.constEnd(); ++it)
        m_registered.insert(it.key(), fromVariant(it.value()));
}

void UserDefaults::store(const QString &key, const QJsonValue &value)
{
    // Inserted before the signal, so a slot that reads the key gets the new value.
    m_values.insert(key, value);
    scheduleSave();
    Q_EMIT changed(key);
}

void UserDefaults::scheduleSave()
{
    // Tried at each change until an application object exists, since the store may be built before
    // it; the flag then keeps it to one connection.
    if (!m_quitHooked) {
        if (auto *app = QCoreApplication::instance()) {
            connect(app, &QCoreApplication::aboutToQuit, this, [this] { synchronize(); });
            m_quitHooked = true;
        }
    }
    m_document.changed();
}

bool UserDefaults::synchronize()
{
    return m_document.flush();
}

bool UserDefaults::hasUnsavedChanges() const
{
    // Also true while the pool is writing, as a document counts as unsaved until its write has
    // succeeded.
    return m_document.hasUnsavedChanges();
}

void UserDefaults::whenSaved(std::function<void(bool onDisk)> done)
{
    // Covers the values as they stand at this call, so set them first.
    m_document.whenSaved(std::move(done));
}
