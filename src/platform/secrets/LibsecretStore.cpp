// libsecret (GIO) first: its headers use names that Qt defines as macros. The D-Bus path calls
// are what tell a locked item from a missing one without prompting.
#define SECRET_API_SUBJECT_TO_CHANGE
#include <libsecret/secret.h>

#include "LibsecretStore.h"

#include "SecretServiceWatch.h"
#include "Secrets.h"

#include <vector>

namespace {
using State = SecretStore::State;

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
        0,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
    };
    return &schema;
}

// The error as the service said it, freed.
SecretStore::Error take(GError *error)
{
    if (!error)
        return {QStringLiteral("unknown"), -1, QStringLiteral("failed without an error")};
    SecretStore::Error taken{QString::fromUtf8(g_quark_to_string(error->domain)), error->code,
                             QString::fromUtf8(error->message)};
    g_error_free(error);
    return taken;
}

// Running, or startable by the bus. Asked first so that a bus without either fails at once.
bool reachable()
{
    GError *error = nullptr;
    GDBusConnection *bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
    if (!bus) {
        take(error);
        return false;
    }
    bool available = false;
    for (const char *method : {"NameHasOwner", "ListActivatableNames"}) {
        const bool owner = g_str_equal(method, "NameHasOwner");
        GVariant *reply =
            g_dbus_connection_call_sync(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                                        method, owner ? g_variant_new("(s)", SecretServiceWatch::serviceName) : nullptr,
                                        nullptr, G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, &error);
        if (!reply) {
            take(error);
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
                available = available || g_str_equal(name, SecretServiceWatch::serviceName);
            g_variant_iter_free(names);
        }
        g_variant_unref(reply);
        if (available)
            break;
    }
    g_object_unref(bus);
    return available;
}

// libsecret's shared proxy of the service, released at the end of a call.
struct Service {
    SecretService *proxy = nullptr;
    std::optional<SecretStore::Error> error;
    Service()
    {
        GError *failure = nullptr;
        proxy = secret_service_get_sync(SECRET_SERVICE_NONE, nullptr, &failure);
        if (!proxy)
            error = take(failure);
    }
    ~Service()
    {
        if (proxy)
            g_object_unref(proxy);
    }
    Service(const Service &) = delete;
    Service &operator=(const Service &) = delete;
};

struct Paths {
    std::vector<QByteArray> unlocked;
    std::vector<QByteArray> locked;
};

std::vector<QByteArray> list(gchar **paths)
{
    std::vector<QByteArray> out;
    for (gchar **path = paths; path && *path; ++path)
        out.emplace_back(*path);
    g_strfreev(paths);
    return out;
}

// Our items (one account, or all of ours), split by whether they are locked.
std::optional<Paths> search(SecretService *service, const QByteArray &account, SecretStore::Error &why)
{
    GHashTable *attributes = account.isEmpty() ? secret_attributes_build(schema(), "service", Secrets::service, nullptr)
                                               : secret_attributes_build(schema(), "service", Secrets::service,
                                                                         "account", account.constData(), nullptr);
    gchar **unlocked = nullptr;
    gchar **locked = nullptr;
    GError *error = nullptr;
    const gboolean found =
        secret_service_search_for_dbus_paths_sync(service, schema(), attributes, nullptr, &unlocked, &locked, &error);
    g_hash_table_unref(attributes);
    if (!found) {
        why = take(error);
        return std::nullopt;
    }
    return Paths{list(unlocked), list(locked)};
}

// What stands between us and our secrets: our locked items and, when locked, the default
// collection new items go into.
std::optional<std::vector<QByteArray>> lockedPaths(SecretService *service, SecretStore::Error &why)
{
    const std::optional<Paths> ours = search(service, {}, why);
    if (!ours)
        return std::nullopt;
    std::vector<QByteArray> locked = ours->locked;
    GError *error = nullptr;
    gchar *collection = secret_service_read_alias_dbus_path_sync(service, SECRET_COLLECTION_DEFAULT, nullptr, &error);
    if (error) {
        why = take(error);
        return std::nullopt;
    }
    if (!collection || g_str_equal(collection, "/")) {
        g_free(collection);
        return locked;
    }
    GVariant *reply = g_dbus_connection_call_sync(
        g_dbus_proxy_get_connection(G_DBUS_PROXY(service)), g_dbus_proxy_get_name(G_DBUS_PROXY(service)), collection,
        "org.freedesktop.DBus.Properties", "Get", g_variant_new("(ss)", "org.freedesktop.Secret.Collection", "Locked"),
        G_VARIANT_TYPE("(v)"), G_DBUS_CALL_FLAGS_NONE, 10000, nullptr, &error);
    if (!reply) {
        g_free(collection);
        why = take(error);
        return std::nullopt;
    }
    GVariant *value = nullptr;
    g_variant_get(reply, "(v)", &value);
    if (g_variant_is_of_type(value, G_VARIANT_TYPE_BOOLEAN) && g_variant_get_boolean(value))
        locked.emplace_back(collection);
    g_variant_unref(value);
    g_variant_unref(reply);
    g_free(collection);
    return locked;
}

SecretStore::Status statusOf(SecretService *service)
{
    SecretStore::Error why;
    const auto locked = lockedPaths(service, why);
    if (!locked)
        return {State::unavailable, why};
    return {locked->empty() ? State::available : State::locked, std::nullopt};
}

// A call that failed because something is locked says so; anything else means the service
// could not do it.
State stateAfter(const SecretStore::Error &error)
{
    if (error.domain == QLatin1String(g_quark_to_string(SECRET_ERROR)) && error.code == SECRET_ERROR_IS_LOCKED)
        return State::locked;
    return State::unavailable;
}

SecretStore::Outcome outcome(gboolean ok, GError *error)
{
    if (ok && !error)
        return {true, std::nullopt};
    return {false, take(error)};
}
}

SecretStore::Status LibsecretStore::state()
{
    if (!reachable())
        return {State::unavailable, std::nullopt};
    Service service;
    if (!service.proxy)
        return {State::unavailable, service.error};
    return statusOf(service.proxy);
}

SecretStore::Status LibsecretStore::unlock()
{
    if (!reachable())
        return {State::unavailable, std::nullopt};
    Service service;
    if (!service.proxy)
        return {State::unavailable, service.error};
    SecretStore::Error why;
    const auto locked = lockedPaths(service.proxy, why);
    if (!locked)
        return {State::unavailable, why};
    if (locked->empty())
        return {State::available, std::nullopt};
    std::vector<const gchar *> paths;
    for (const QByteArray &path : *locked)
        paths.push_back(path.constData());
    paths.push_back(nullptr);
    GError *error = nullptr;
    // The service shows its prompt through the desktop and answers when the user has.
    secret_service_unlock_dbus_paths_sync(service.proxy, paths.data(), nullptr, nullptr, &error);
    std::optional<SecretStore::Error> failed;
    if (error)
        failed = take(error);
    Status after = statusOf(service.proxy);
    if (!after.error)
        after.error = failed;
    return after;
}

SecretStore::Read LibsecretStore::lookup(const QString &account)
{
    if (!reachable())
        return {State::unavailable, std::nullopt, std::nullopt};
    Service service;
    if (!service.proxy)
        return {State::unavailable, std::nullopt, service.error};
    SecretStore::Error why;
    const std::optional<Paths> found = search(service.proxy, account.toUtf8(), why);
    if (!found)
        return {stateAfter(why), std::nullopt, why};
    if (found->unlocked.empty())
        return {found->locked.empty() ? State::available : State::locked, std::nullopt, std::nullopt};
    GError *error = nullptr;
    SecretValue *value = secret_service_get_secret_for_dbus_path_sync(
        service.proxy, found->unlocked.front().constData(), nullptr, &error);
    if (!value) {
        if (!error)
            return {State::available, std::nullopt, std::nullopt};
        why = take(error);
        return {stateAfter(why), std::nullopt, why};
    }
    gsize length = 0;
    const gchar *bytes = secret_value_get(value, &length);
    QByteArray secret(bytes, qsizetype(length));
    secret_value_unref(value);
    return {State::available, secret, std::nullopt};
}

namespace {
// A keyring daemon started without a login keyring (D-Bus activation in a fresh home) has no
// default collection, and a write into it fails with "Object does not exist". The service is
// asked to make one (it prompts for the new keyring's password through the desktop); refused,
// the write fails saying so. Never the session collection: a key there is gone at logout.
std::optional<SecretStore::Outcome> makeDefaultCollection()
{
    Service service;
    if (!service.proxy)
        return std::nullopt; // the write says why
    GError *error = nullptr;
    gchar *path = secret_service_read_alias_dbus_path_sync(service.proxy, SECRET_COLLECTION_DEFAULT, nullptr, &error);
    const bool missing = !error && (!path || g_str_equal(path, "/"));
    g_free(path);
    if (error) {
        g_error_free(error);
        return std::nullopt;
    }
    if (!missing)
        return std::nullopt;
    SecretCollection *made = secret_collection_create_sync(service.proxy, "Default keyring", SECRET_COLLECTION_DEFAULT,
                                                           SECRET_COLLECTION_CREATE_NONE, nullptr, &error);
    if (made) {
        g_object_unref(made);
        return std::nullopt;
    }
    SecretStore::Outcome refused{false, take(error), true};
    return refused;
}
}

SecretStore::Outcome LibsecretStore::store(const QString &account, const QByteArray &secret)
{
    if (reachable())
        if (std::optional<Outcome> refused = makeDefaultCollection())
            return *refused;
    const QByteArray name = account.toUtf8();
    const QByteArray label = QStringLiteral("Halyn: %1").arg(account).toUtf8();
    SecretValue *value = secret_value_new(secret.constData(), secret.size(), "text/plain");
    GError *error = nullptr;
    // One call replaces the item with the same attributes, so a failure leaves the old one.
    const gboolean stored =
        secret_password_store_binary_sync(schema(), SECRET_COLLECTION_DEFAULT, label.constData(), value, nullptr,
                                          &error, "service", Secrets::service, "account", name.constData(), nullptr);
    secret_value_unref(value);
    return outcome(stored, error);
}

SecretStore::Outcome LibsecretStore::clear(const QString &account)
{
    const QByteArray name = account.toUtf8();
    GError *error = nullptr;
    secret_password_clear_sync(schema(), nullptr, &error, "service", Secrets::service, "account", name.constData(),
                               nullptr);
    return outcome(true, error);
}

// libsecret keeps one proxy and session per process and drops them when its own watch of the
// name fires on the default main context; that may come after our next call (our watch runs on
// another connection), so a change of owner drops them here too and the next call opens a
// session with the daemon that owns the name now.
void LibsecretStore::reset()
{
    secret_service_disconnect();
}

void LibsecretStore::watch(QObject *context, std::function<void(Change)> changed)
{
    new SecretServiceWatch(QDBusConnection::sessionBus(), std::move(changed), context);
}
