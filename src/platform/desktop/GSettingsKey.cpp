// GIO first: its headers use names that Qt defines as macros.
#include <gio/gio.h>

#include "GSettingsKey.h"

#include <limits>

namespace {
// Takes over a reference the caller already holds and adds none of its own, so it suits values
// returned with a full reference or already sunk. Null is accepted and released as nothing.
struct VariantRef {
    GVariant *v;
    explicit VariantRef(GVariant *variant) : v(variant) {}
    ~VariantRef()
    {
        if (v)
            g_variant_unref(v);
    }
};

// Plain function because GLib calls through a C pointer. `self` is the object given at connect
// time, and the destructor disconnects before that object goes.
void onChanged(GSettings *, gchar *, gpointer self)
{
    Q_EMIT static_cast<GSettingsKey *>(self)->changed();
}

// Tests the exact type before each getter, since a GVariant getter may only be used on its own
// type. Integers of every width come out as qint64, so intValue() has a single type to compare
// with.
QVariant toQVariant(GVariant *v)
{
    if (!v)
        return {};
    if (g_variant_is_of_type(v, G_VARIANT_TYPE_BOOLEAN))
        return bool(g_variant_get_boolean(v));
    if (g_variant_is_of_type(v, G_VARIANT_TYPE_INT16))
        return qint64(g_variant_get_int16(v));
    if (g_variant_is_of_type(v, G_VARIANT_TYPE_UINT16))
        return qint64(g_variant_get_uint16(v));
    if (g_variant_is_of_type(v, G_VARIANT_TYPE_INT32))
        return qint64(g_variant_get_int32(v));
    if (g_variant_is_of_type(v, G_VARIANT_TYPE_UINT32))
        return qint64(g_variant_get_uint32(v));
    if (g_variant_is_of_type(v, G_VARIANT_TYPE_INT64))
        return qint64(g_variant_get_int64(v));
    if (g_variant_is_of_type(v, G_VARIANT_TYPE_UINT64)) {
        const guint64 u = g_variant_get_uint64(v);
        // A value past the signed range would turn negative in the cast. 9223372036854775807
        // passes; one more gives an invalid variant, and so the fallback.
        if (u > guint64(std::numeric_limits<qint64>::max()))
            return {};
        return qint64(u);
    }
    if (g_variant_is_of_type(v, G_VARIANT_TYPE_DOUBLE))
        return g_variant_get_double(v);
    if (g_variant_is_of_type(v, G_VARIANT_TYPE_STRING))
        return QString::fromUtf8(g_variant_get_string(v, nullptr));
    if (g_variant_is_of_type(v, G_VARIANT_TYPE_STRING_ARRAY)) {
        QStringList list;
        gsize count = 0;
        // Only the array is allocated here; the strings still belong to `v`. They are copied into
        // QStrings first, then the array alone is freed.
        const gchar **strings = g_variant_get_strv(v, &count);
        for (gsize i = 0; i < count; ++i)
            list << QString::fromUtf8(strings[i]);
        g_free(strings);
        return list;
    }
    return {};
}

// Compares the type id instead of letting QVariant convert: an integer key holding 1 read through
// boolValue(false) gives false, not true. An invalid variant matches no type asked for here and
// gives the fallback as well.
template <typename T>
T typed(const QVariant &value, QMetaType::Type type, const T &fallback)
{
    return value.typeId() == type ? value.value<T>() : fallback;
}
}

GSettingsKey::GSettingsKey(const QString &schema, const QString &key, QObject *parent)
    : QObject(parent), m_schema(schema), m_key(key)
{
    // g_settings_new aborts on a missing schema, so look it up first.
    GSettingsSchemaSource *source = g_settings_schema_source_get_default();
    // Null when no compiled schemas are installed. Leaving here keeps `m_settings` null, which is
    // what makes the key unavailable everywhere else.
    if (!source)
        return;
    GSettingsSchema *found = g_settings_schema_source_lookup(source, schema.toUtf8().constData(), TRUE);
    if (!found)
        return;
    const QByteArray keyName = key.toUtf8();
    // GLib treats reading a key the schema lacks as a fatal programming error, so the name is
    // checked before anything uses it.
    if (g_settings_schema_has_key(found, keyName.constData())) {
        GSettings *settings = g_settings_new_full(found, nullptr, nullptr);
        m_settings = settings;
        m_handler =
            g_signal_connect(settings, QByteArray("changed::" + keyName).constData(), G_CALLBACK(onChanged), this);
        // GSettings sends change notices only for keys read at least once.
        VariantRef(g_settings_get_value(settings, keyName.constData()));
    }
    // The lookup gave us a reference of our own; the settings object keeps the schema alive for
    // itself, so ours goes whether or not the key was found.
    g_settings_schema_unref(found);
}

GSettingsKey::~GSettingsKey()
{
    if (!m_settings)
        return;
    auto *settings = static_cast<GSettings *>(m_settings);
    // Must come before the unref: that drops only our reference, and a settings object kept alive
    // elsewhere would otherwise still call onChanged with a dead pointer.
    g_signal_handler_disconnect(settings, m_handler);
    g_object_unref(settings);
}

QVariant GSettingsKey::value() const
{
    if (!m_settings)
        return {};
    // Held until toQVariant() has copied the contents out, then released on return.
    const VariantRef v(g_settings_get_value(static_cast<GSettings *>(m_settings), m_key.toUtf8().constData()));
    return toQVariant(v.v);
}

bool GSettingsKey::boolValue(bool fallback) const
{
    return typed(value(), QMetaType::Bool, fallback);
}

qint64 GSettingsKey::intValue(qint64 fallback) const
{
    return typed(value(), QMetaType::LongLong, fallback);
}

double GSettingsKey::doubleValue(double fallback) const
{
    return typed(value(), QMetaType::Double, fallback);
}

QString GSettingsKey::stringValue(const QString &fallback) const
{
    return typed(value(), QMetaType::QString, fallback);
}

QStringList GSettingsKey::stringListValue(const QStringList &fallback) const
{
    return typed(value(), QMetaType::QStringList, fallback);
}

bool GSettingsKey::isWritable() const
{
    return m_settings && g_settings_is_writable(static_cast<GSettings *>(m_settings), m_key.toUtf8().constData());
}

bool GSettingsKey::setValue(const QVariant &value)
{
    if (!isWritable())
        return false;
    GVariant *variant = nullptr;
    if (value.typeId() == QMetaType::Bool)
        variant = g_variant_new_boolean(value.toBool());
    else if (value.typeId() == QMetaType::QString)
        variant = g_variant_new_string(value.toString().toUtf8().constData());
    else
        return false;
    // A new GVariant starts with a floating reference. Sinking it makes this function the owner,
    // so every return below releases it exactly once.
    g_variant_ref_sink(variant);
    const VariantRef owned(variant);
    auto *settings = static_cast<GSettings *>(m_settings);
    const QByteArray keyName = m_key.toUtf8();
    // g_settings_set_value complains loudly about a wrong type or range: check both first.
    GSettingsSchema *schema = nullptr;
    // Hands back a new reference to the schema, released below together with the key description.
    g_object_get(settings, "settings-schema", &schema, nullptr);
    if (!schema)
        return false;
    GSettingsSchemaKey *key = g_settings_schema_get_key(schema, keyName.constData());
    // The type test has to come first, as the range check may only be given a value of the key's
    // type. An enumeration key takes a string, so a nick it does not list passes the type test and
    // fails the range check.
    const bool fits = g_variant_is_of_type(variant, g_settings_schema_key_get_value_type(key))
                      && g_settings_schema_key_range_check(key, variant);
    g_settings_schema_key_unref(key);
    g_settings_schema_unref(schema);
    return fits && g_settings_set_value(settings, keyName.constData(), variant);
}
