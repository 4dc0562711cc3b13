#include "UserDefaults.h"

#include "AtomicFile.h"
#include "JsonCoding.h"
#include "Log.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMutex>
#include <QThreadPool>
#include <QStandardPaths>
#include <cmath>
#include <utility>

namespace {
const QString kDataTag = QStringLiteral("$data");

QJsonValue encodeData(const QByteArray &bytes)
{
    return QJsonObject{{kDataTag, QString::fromLatin1(bytes.toBase64())}};
}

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

// The file and the newest generation tried and written, shared with saves still queued on the
// pool. At most one pool task runs per store; a save requested meanwhile replaces the queued
// bytes, so a burst of changes never fills the pool with writers. A failed save leaves
// `written` behind `tried`, so the change still counts as unsaved: the next change and
// synchronize() write it again.
struct UserDefaults::Writer {
    explicit Writer(const QString &path) : file(path) {}
    QMutex mutex; // the file, `tried` and `written`
    JsonStoreFile file;
    quint64 tried = 0;
    quint64 written = 0;

    // With `mutex` held.
    bool save(quint64 generation, const QByteArray &bytes)
    {
        tried = generation;
        QString error;
        if (!file.save(bytes, &error)) {
            Log::write(QStringLiteral("saving preferences failed: %1").arg(error));
            return false;
        }
        written = generation;
        return true;
    }

    QMutex queueMutex; // the three below
    QByteArray queuedBytes;
    quint64 queuedGeneration = 0;
    bool running = false;

    static void enqueue(const std::shared_ptr<Writer> &writer, quint64 generation, QByteArray bytes)
    {
        QMutexLocker queueLock(&writer->queueMutex);
        writer->queuedBytes = std::move(bytes);
        writer->queuedGeneration = generation;
        if (writer->running)
            return;
        writer->running = true;
        QThreadPool::globalInstance()->start([writer] { writer->drain(); });
    }

    void drain()
    {
        for (;;) {
            QByteArray bytes;
            quint64 generation = 0;
            {
                QMutexLocker queueLock(&queueMutex);
                if (queuedGeneration == 0) {
                    running = false;
                    return;
                }
                bytes = std::move(queuedBytes);
                generation = std::exchange(queuedGeneration, 0);
            }
            QMutexLocker lock(&mutex);
            if (generation <= tried)
                continue; // a newer save got there first
            save(generation, bytes);
        }
    }
};

UserDefaults::UserDefaults(const QString &filePath, QObject *parent)
    : QObject(parent), m_writer(std::make_shared<Writer>(filePath))
{
    if (const auto bytes = m_writer->file.loadBytes()) {
        if (auto values = decode(*bytes))
            m_values = std::move(*values);
        else
            m_writer->file.markUnreadable();
    }
}

std::optional<QJsonObject> UserDefaults::decode(const QByteArray &bytes)
{
    const auto document = JsonStoreFile::decodeJson(bytes);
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
    return m_writer->file.path();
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
    const auto decoded = QByteArray::fromBase64Encoding(object.value(kDataTag).toString().toLatin1(),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    return *decoded;
}

void UserDefaults::setBool(const QString &key, bool value) { store(key, value); }
void UserDefaults::setInt(const QString &key, qint64 value) { store(key, value); }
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
void UserDefaults::setString(const QString &key, const QString &value) { store(key, value); }
void UserDefaults::setStringList(const QString &key, const QStringList &value)
{
    store(key, QJsonArray::fromStringList(value));
}
void UserDefaults::setData(const QString &key, const QByteArray &value) { store(key, encodeData(value)); }

void UserDefaults::remove(const QString &key)
{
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
    m_values.insert(key, value);
    scheduleSave();
    Q_EMIT changed(key);
}

void UserDefaults::scheduleSave()
{
    m_dirty = true;
    if (!m_quitHooked) {
        if (auto *app = QCoreApplication::instance()) {
            connect(app, &QCoreApplication::aboutToQuit, this, [this] { synchronize(); });
            m_quitHooked = true;
        }
    }
    if (m_savePosted)
        return;
    m_savePosted = true;
    QMetaObject::invokeMethod(this, [this] {
        m_savePosted = false;
        if (!m_dirty)
            return;
        m_dirty = false;
        const quint64 generation = ++m_generation;
        const QByteArray bytes = QJsonDocument(m_values).toJson(QJsonDocument::Compact);
        Writer::enqueue(m_writer, generation, bytes);
    }, Qt::QueuedConnection);
}

bool UserDefaults::synchronize()
{
    QMutexLocker lock(&m_writer->mutex);
    if (!m_dirty && m_writer->written >= m_generation)
        return true; // nothing changed, or the newest save is already on disk
    m_dirty = false;
    const quint64 generation = ++m_generation;
    return m_writer->save(generation, QJsonDocument(m_values).toJson(QJsonDocument::Compact));
}

bool UserDefaults::hasUnsavedChanges() const
{
    QMutexLocker lock(&m_writer->mutex);
    return m_dirty || m_writer->written < m_generation;
}
