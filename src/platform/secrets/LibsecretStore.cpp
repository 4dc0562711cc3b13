// libsecret (GIO) first: its headers use names that Qt defines as macros.
#include <libsecret/secret.h>

#include "LibsecretStore.h"

#include "Secrets.h"

namespace {
const SecretSchema *schema()
{
    static const SecretSchema schema = {
        Secrets::service,
        SECRET_SCHEMA_NONE,
        {
            {"service", SECRET_SCHEMA_ATTRIBUTE_STRING},
            {"account", SECRET_SCHEMA_ATTRIBUTE_STRING},
            {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING},
        },
        0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    };
    return &schema;
}

// Frees the error and gives its code (-1 when the call failed without one).
int takeCode(GError *error)
{
    if (!error)
        return -1;
    const int code = error->code;
    g_error_free(error);
    return code;
}
}

bool LibsecretStore::isAvailable()
{
    GError *error = nullptr;
    GDBusConnection *bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
    if (!bus) {
        takeCode(error);
        return false;
    }
    // Running, or startable by the bus.
    bool available = false;
    for (const char *method : {"NameHasOwner", "ListActivatableNames"}) {
        const bool owner = g_str_equal(method, "NameHasOwner");
        GVariant *reply = g_dbus_connection_call_sync(
            bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", method,
            owner ? g_variant_new("(s)", "org.freedesktop.secrets") : nullptr, nullptr, G_DBUS_CALL_FLAGS_NONE, 5000,
            nullptr, &error);
        if (!reply) {
            takeCode(error);
            error = nullptr;
            continue;
        }
        if (owner) {
            gboolean has = FALSE;
            g_variant_get(reply, "(b)", &has);
            available = has;
        } else {
            GVariantIter *names = nullptr;
            const char *name = nullptr;
            g_variant_get(reply, "(as)", &names);
            while (g_variant_iter_loop(names, "&s", &name))
                available = available || g_str_equal(name, "org.freedesktop.secrets");
            g_variant_iter_free(names);
        }
        g_variant_unref(reply);
        if (available)
            break;
    }
    g_object_unref(bus);
    return available;
}

std::optional<QByteArray> LibsecretStore::lookup(const QString &account)
{
    const QByteArray name = account.toUtf8();
    GError *error = nullptr;
    SecretValue *value = secret_password_lookup_binary_sync(schema(), nullptr, &error, "service", Secrets::service,
                                                            "account", name.constData(), nullptr);
    if (!value) {
        takeCode(error);
        return std::nullopt;
    }
    gsize length = 0;
    const gchar *bytes = secret_value_get(value, &length);
    QByteArray secret(bytes, qsizetype(length));
    secret_value_unref(value);
    return secret;
}

SecretStore::Outcome LibsecretStore::store(const QString &account, const QByteArray &secret)
{
    const QByteArray name = account.toUtf8();
    const QByteArray label = QStringLiteral("Halyn: %1").arg(account).toUtf8();
    SecretValue *value = secret_value_new(secret.constData(), secret.size(), "text/plain");
    GError *error = nullptr;
    // One call replaces the item with the same attributes, so a failure leaves the old one.
    const gboolean stored = secret_password_store_binary_sync(schema(), SECRET_COLLECTION_DEFAULT, label.constData(),
                                                              value, nullptr, &error, "service", Secrets::service,
                                                              "account", name.constData(), nullptr);
    secret_value_unref(value);
    if (stored)
        return {true, 0};
    return {false, takeCode(error)};
}

SecretStore::Outcome LibsecretStore::clear(const QString &account)
{
    const QByteArray name = account.toUtf8();
    GError *error = nullptr;
    secret_password_clear_sync(schema(), nullptr, &error, "service", Secrets::service, "account", name.constData(),
                               nullptr);
    if (error)
        return {false, takeCode(error)};
    return {true, 0};
}
