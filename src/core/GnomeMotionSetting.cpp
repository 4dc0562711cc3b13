// GIO first: its headers use names that Qt defines as macros.
#include <gio/gio.h>

#include "GnomeMotionSetting.h"

namespace {
constexpr const char *schemaId = "org.gnome.desktop.interface";
constexpr const char *key = "enable-animations";

// GSettings calls this with the object passed at connect time; the destructor disconnects it
// before that pointer goes stale.
void onChanged(GSettings *, gchar *, gpointer self)
{
    Q_EMIT static_cast<GnomeMotionSetting *>(self)->changed();
}
}

GnomeMotionSetting::GnomeMotionSetting(QObject *parent) : QObject(parent)
{
    // g_settings_new aborts on a missing schema, so look it up first.
    GSettingsSchemaSource *source = g_settings_schema_source_get_default();
    if (!source)
        return;
    GSettingsSchema *schema = g_settings_schema_source_lookup(source, schemaId, TRUE);
    if (!schema)
        return;
    // Reading a key the schema lacks would abort too. In that case m_settings stays null and
    // animationsEnabled() answers true.
    if (g_settings_schema_has_key(schema, key)) {
        GSettings *settings = g_settings_new_full(schema, nullptr, nullptr);
        m_settings = settings;
        m_handler = g_signal_connect(settings, "changed::enable-animations", G_CALLBACK(onChanged), this);
    }
    // Drops the reference the lookup returned; the settings object holds its own.
    g_settings_schema_unref(schema);
}

GnomeMotionSetting::~GnomeMotionSetting()
{
    if (!m_settings)
        return;
    auto *settings = static_cast<GSettings *>(m_settings);
    // Disconnect before dropping the reference: another holder could keep the settings alive and
    // still signal.
    g_signal_handler_disconnect(settings, m_handler);
    g_object_unref(settings);
}

bool GnomeMotionSetting::animationsEnabled() const
{
    if (!m_settings)
        return true;
    return g_settings_get_boolean(static_cast<GSettings *>(m_settings), key);
}
