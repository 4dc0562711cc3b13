// GLib first: its headers use the word Qt defines as a macro.
#include <gio/gdesktopappinfo.h>
#include <gio/gio.h>

#include "DesktopEntries.h"

#include "BackgroundRunner.h"
#include "ChildDescriptors.h"

#include "FolderWatcher.h"
#include "Log.h"
#include "MimeTypes.h"
#include "OutsideFile.h"
#include "StartupAnnouncer.h"

#include <QDateTime>
#include <QFile>
#include <utility>
#include <QDir>
#include <QDirIterator>
#include <QSet>

#include <atomic>
#include <unistd.h>

namespace {
// Lets callers pass on whatever a GLib getter returns: null, as for a key the entry lacks, becomes
// an empty string.
QString fromUtf8(const char *text)
{
    return text ? QString::fromUtf8(text) : QString();
}

// The id without its suffix: firefox.desktop becomes firefox, and find() puts the suffix back. An
// application without an id gives an empty string, which find() turns away.
QString idOf(GAppInfo *info)
{
    QString id = fromUtf8(g_app_info_get_id(info));
    if (id.endsWith(QLatin1String(".desktop")))
        id.chop(8);
    return id;
}

DesktopEntry describe(GAppInfo *info)
{
    DesktopEntry entry;
    entry.id = idOf(info);
    entry.name = fromUtf8(g_app_info_get_display_name(info));
    if (GIcon *icon = g_app_info_get_icon(info)) {
        // Unlike the getters' strings around it, this one belongs to the caller and is freed after
        // the copy. It is null for an icon that has no text form, which fromUtf8() and g_free()
        // both accept.
        gchar *text = g_icon_to_string(icon);
        entry.iconName = fromUtf8(text);
        g_free(text);
    }
    // Recorded, not filtered on: read() keeps entries that ask not to be shown, so they can still
    // be found by id or as handlers.
    entry.shown = g_app_info_should_show(info);
    entry.executable = fromUtf8(g_app_info_get_executable(info));
    if (G_IS_DESKTOP_APP_INFO(info)) {
        GDesktopAppInfo *desktop = G_DESKTOP_APP_INFO(info);
        entry.startupWMClass = fromUtf8(g_desktop_app_info_get_startup_wm_class(desktop));
        // The key is a list that usually ends in a separator: "Network;WebBrowser;" gives two
        // categories, with the empty last part skipped. A missing key gives none.
        entry.categories = fromUtf8(g_desktop_app_info_get_categories(desktop)).split(u';', Qt::SkipEmptyParts);
        entry.startupNotify = g_desktop_app_info_get_boolean(desktop, "StartupNotify");
    }
    return entry;
}

// Looks an entry up by the id idOf() makes. A slash is refused so that the id stays a name within
// the applications folders and not a path; an entry in a subfolder has a dash there,
// kde/foo.desktop being kde-foo. The caller owns the reference, and null means no such entry was
// loaded.
GDesktopAppInfo *find(const QString &id)
{
    if (id.isEmpty() || id.contains(u'/'))
        return nullptr;
    return g_desktop_app_info_new((id + QStringLiteral(".desktop")).toUtf8().constData());
}

// Asked even where no entry names them: what the opener and the players look for.
const char *const kAlwaysAsked[] = {"inode/directory", "x-scheme-handler/http", "x-scheme-handler/https", "audio/mpeg",
                                    "text/plain"};
}

// A linear search that works for any subclass overriding all(); DesktopCatalogue replaces it with
// an index.
std::optional<DesktopEntry> DesktopEntries::entry(const QString &id) const
{
    for (const DesktopEntry &each : all())
        if (each.id == id)
            return each;
    return std::nullopt;
}

// The base answers describe a source that knows no applications, so a subclass overrides just what
// it can tell.
std::optional<DesktopEntry> DesktopEntries::defaultFor(const QString &) const
{
    return std::nullopt;
}

QList<DesktopEntry> DesktopEntries::handlersFor(const QString &) const
{
    return {};
}

QList<DesktopEntry> DesktopEntries::all() const
{
    return {};
}

// Null stands for "changes are not followed": the callback is dropped without ever being called.
std::unique_ptr<DesktopEntriesWatch> DesktopEntries::watch(std::function<void()>)
{
    return nullptr;
}

namespace {
// Copies one of GLib's null-terminated arrays, which stay GLib's own. A null array gives an empty
// list.
QStringList fromGlib(const gchar *const *list)
{
    QStringList folders;
    for (; list && *list; ++list)
        folders << QString::fromLocal8Bit(*list);
    return folders;
}

// A file that would stop or swamp a plain open() and read.
bool inTheWay(const QString &path)
{
    // A file that cannot be opened for another reason, such as one just deleted, does not count as
    // an obstacle. A file of exactly fileCap bytes still passes.
    const OutsideFile::Opened opened = OutsideFile::open(path);
    return opened.status == OutsideFile::Read::notRegular
           || (opened.ok() && opened.fileSize > GioDesktopDatabase::fileCap);
}

// Stops at the first offending file and returns its path; an empty string means none was found, as
// it does for a folder that does not exist.
QString firstInTheWay(const QString &folder, const QStringList &names, QDirIterator::IteratorFlags flags)
{
    // System: FIFOs, sockets and devices are listed too.
    QDirIterator files(folder, names, QDir::Files | QDir::System | QDir::Hidden, flags);
    while (files.hasNext()) {
        const QString path = files.next();
        if (inTheWay(path))
            return path;
    }
    return {};
}
}

GioDesktopDatabase::Folders GioDesktopDatabase::Folders::standard()
{
    return {QString::fromLocal8Bit(g_get_user_data_dir()), fromGlib(g_get_system_data_dirs()),
            QString::fromLocal8Bit(g_get_user_config_dir()), fromGlib(g_get_system_config_dirs())};
}

// The folders steer the obstacle check and the following of changes. The GIO calls in read() and
// launch() take no folders and use GLib's own, so the two agree when standard() is given. The
// watcher may be null, and then follow() follows nothing.
GioDesktopDatabase::GioDesktopDatabase(Folders folders, FolderWatcher *watcher)
    : m_folders(std::move(folders)), m_watcher(watcher)
{}

QString GioDesktopDatabase::obstacle(const Folders &folders)
{
    // What GIO opens: the entries and association lists under each data folder's applications
    // (subfolders too), and the association lists of the configuration folders.
    const QStringList listed{QStringLiteral("*.desktop"), QStringLiteral("*mimeapps.list"),
                             QStringLiteral("defaults.list"), QStringLiteral("mimeinfo.cache")};
    QStringList data{folders.dataHome};
    data << folders.dataDirs;
    for (const QString &folder : std::as_const(data))
        if (QString found = firstInTheWay(folder + QStringLiteral("/applications"), listed,
                                          QDirIterator::Subdirectories | QDirIterator::FollowSymlinks);
            !found.isEmpty())
            return found;
    QStringList config{folders.configHome};
    config << folders.configDirs;
    for (const QString &folder : std::as_const(config))
        if (QString found = firstInTheWay(folder, {QStringLiteral("*mimeapps.list")}, QDirIterator::NoIteratorFlags);
            !found.isEmpty())
            return found;
    return {};
}

DesktopSnapshot GioDesktopDatabase::read()
{
    DesktopSnapshot snapshot;
    // Has to come before the first GIO call, since GIO would open the file in the way and could
    // block on it. The snapshot then carries nothing but the path, which DesktopCatalogue::apply()
    // takes as a refusal.
    snapshot.unreadable = obstacle(m_folders);
    if (!snapshot.unreadable.isEmpty())
        return snapshot;
    // GIO answers per type and is asked about a fixed set: the types above plus each one an entry
    // declares. The set drops repeats, so a type declared by twenty applications is asked about
    // once.
    QSet<QString> types;
    for (const char *type : kAlwaysAsked)
        types.insert(QString::fromLatin1(type));
    GList *infos = g_app_info_get_all();
    for (GList *each = infos; each; each = each->next) {
        GAppInfo *info = G_APP_INFO(each->data);
        snapshot.entries.append(describe(info));
        // Null when the entry declares no types; otherwise the array ends in null.
        if (const char **supported = g_app_info_get_supported_types(info))
            for (; *supported; ++supported)
                types.insert(QString::fromUtf8(*supported));
    }
    g_list_free_full(infos, g_object_unref);
    for (const QString &type : std::as_const(types)) {
        const QByteArray name = type.toUtf8();
        QStringList ids;
        GList *handlers = g_app_info_get_all_for_type(name.constData());
        for (GList *each = handlers; each; each = each->next)
            ids.append(idOf(G_APP_INFO(each->data)));
        g_list_free_full(handlers, g_object_unref);
        // Types without handlers are left out, because typesOf() takes a missing key as the sign
        // to try the ancestor types.
        if (!ids.isEmpty())
            snapshot.handlers.insert(type, ids);
        // FALSE accepts applications that take file paths only, not just those that take URIs.
        if (GAppInfo *info = g_app_info_get_default_for_type(name.constData(), FALSE)) {
            snapshot.defaults.insert(type, idOf(info));
            g_object_unref(info);
        }
    }
    return snapshot;
}

namespace {
// The folders whose files decide applications and defaults, told only of those files: GIO's own
// notice fires for any file in the configuration folder, where desktops keep writing their
// settings. An applications folder not there yet is awaited in its data folder.
class FollowedFolders final : public QObject, public DesktopEntriesWatch {
public:
    FollowedFolders(FolderWatcher &watcher, const GioDesktopDatabase::Folders &folders, std::function<void()> changed)
        : m_watcher(watcher), m_notify(std::move(changed)), m_monitor(g_app_info_monitor_get())
    {
        // GIO answers from a cache it drops only when its own monitor fires, which may come after
        // ours: a change we told is told once more at GIO's next notice, so the read after it is fresh.
        m_changed = [this] {
            m_awaitingGio = true;
            m_notify();
        };
        // The handler gets a bare pointer to this object, so the destructor must disconnect it.
        m_handler = g_signal_connect(m_monitor, "changed", G_CALLBACK(&FollowedFolders::gioChanged), this);
        m_config << folders.configHome << folders.configDirs;
        for (const QString &folder : std::as_const(m_config))
            watch(folder);
        QStringList data{folders.dataHome};
        data << folders.dataDirs;
        for (const QString &folder : std::as_const(data)) {
            const QString applications = folder + QStringLiteral("/applications");
            // Filled even when the folder is not there yet: seen() uses the pair to recognise it
            // when it appears.
            m_applications.insert(applications, folder);
            if (!watch(applications))
                watch(folder);
        }
        connect(&m_watcher, &FolderWatcher::changed, this, &FollowedFolders::seen);
        connect(&m_watcher, &FolderWatcher::folderGone, this, [this](const QString &folder) {
            // Several owners may share the watcher, so a folder that is not ours is ignored.
            // Forgetting ours lets watch() ask for it again if it comes back.
            if (!m_watched.removeOne(folder))
                return;
            // Back to the state of an applications folder not made yet: its data folder is watched
            // until seen() finds it again. The entries it held are gone, so a change is told as
            // well.
            if (const auto parent = m_applications.constFind(folder); parent != m_applications.constEnd()) {
                watch(*parent);
                m_changed();
            }
        });
        // Events were lost and nobody knows which, so it counts as a change.
        connect(&m_watcher, &FolderWatcher::overflowed, this, [this] { m_changed(); });
    }
    ~FollowedFolders() override
    {
        // Disconnected before the reference is dropped: GIO may keep the monitor alive, and a
        // later notice would reach a destroyed object.
        g_signal_handler_disconnect(m_monitor, m_handler);
        g_object_unref(m_monitor);
        for (const QString &folder : std::as_const(m_watched))
            m_watcher.unwatch(folder, this);
    }

private:
    static void gioChanged(GAppInfoMonitor *, gpointer data)
    {
        auto *self = static_cast<FollowedFolders *>(data);
        // Clearing the flag first makes this one extra notice per told change, or per burst of
        // them. GIO notices that follow no change of ours are swallowed. It calls m_notify and not
        // m_changed, which would set the flag again and pass on the next unrelated notice too.
        if (std::exchange(self->m_awaitingGio, false))
            self->m_notify();
    }
    static bool decides(const QString &name)
    {
        // Association lists may carry a desktop's prefix, as gnome-mimeapps.list does, hence the
        // suffix test; the other two names are fixed.
        return name.endsWith(QLatin1String("mimeapps.list")) || name == u"defaults.list" || name == u"mimeinfo.cache";
    }

    // True when the folder is followed, whether from now or from before. Each folder is listed
    // once, so a single removeOne() forgets it, and one that serves as both data and configuration
    // folder is asked for once.
    bool watch(const QString &folder)
    {
        using Change = FolderWatcher::Change;
        if (m_watched.contains(folder))
            return true;
        if (!m_watcher.watch(folder, Change::created | Change::written | Change::removed, this))
            return false;
        m_watched << folder;
        return true;
    }

    void seen(const FolderWatcher::Event &event)
    {
        if (!m_watched.contains(event.folder))
            return;
        if (m_applications.contains(event.folder)) {
            // A subfolder counts by itself, since entries may lie inside it.
            if (event.isFolder || event.name.endsWith(QLatin1String(".desktop")) || decides(event.name))
                m_changed();
            return;
        }
        // For a folder "applications" made in /usr/share this gives /usr/share/applications, which
        // maps back to /usr/share. Any other name is not in the table and fails the comparison.
        const QString applications = event.folder + u'/' + event.name;
        if (event.isFolder && m_applications.value(applications) == event.folder) {
            // The data folder was watched only until this one came.
            if (watch(applications)) {
                // A data folder that is also a configuration folder stays watched, because its
                // association lists still matter.
                if (!m_config.contains(event.folder) && m_watched.removeOne(event.folder))
                    m_watcher.unwatch(event.folder, this);
                m_changed();
            }
            return;
        }
        if (m_config.contains(event.folder) && !event.isFolder && decides(event.name))
            m_changed();
    }

    FolderWatcher &m_watcher;
    std::function<void()> m_notify;
    std::function<void()> m_changed;
    GAppInfoMonitor *m_monitor;
    gulong m_handler = 0;
    bool m_awaitingGio = false;
    QStringList m_config;
    QHash<QString, QString> m_applications; // each applications folder and its data folder
    QStringList m_watched;
};

// GIO asks for a startup id only for entries with StartupNotify=true and puts it in the child's
// DESKTOP_STARTUP_ID; the id was made and announced on the main thread before the launch.
struct HalynLaunchContext {
    // Must stay the first member: GObject treats a pointer to this struct as one to its parent,
    // and the casts below rely on it.
    GAppLaunchContext parent;
    // Borrowed from the caller of launch() and read while the launch call runs. GObject zeroes new
    // instances, so it is null until set.
    const QByteArray *startupId;
};
struct HalynLaunchContextClass {
    GAppLaunchContextClass parent;
};
// Generates halyn_launch_context_get_type(), which registers the type on first use, and expects
// the two init functions below under exactly these names.
G_DEFINE_TYPE(HalynLaunchContext, halyn_launch_context, G_TYPE_APP_LAUNCH_CONTEXT)

char *startupId(GAppLaunchContext *context, GAppInfo *, GList *)
{
    const QByteArray *id = reinterpret_cast<HalynLaunchContext *>(context)->startupId;
    // GIO frees the returned string, so it gets its own copy. Null tells it there is no startup
    // id.
    return id && !id->isEmpty() ? g_strdup(id->constData()) : nullptr;
}

void halyn_launch_context_class_init(HalynLaunchContextClass *type)
{
    G_APP_LAUNCH_CONTEXT_CLASS(type)->get_startup_notify_id = startupId;
}

void halyn_launch_context_init(HalynLaunchContext *) {}
}

std::unique_ptr<DesktopEntriesWatch> GioDesktopDatabase::follow(std::function<void()> changed)
{
    // The caller must accept null: the catalogue then keeps its first snapshot until something
    // else asks for a read.
    if (!m_watcher)
        return nullptr;
    return std::make_unique<FollowedFolders>(*m_watcher, m_folders, std::move(changed));
}

namespace {
// Runs in the child between fork and exec: only async-signal-safe calls.
// GLib closes our descriptors itself unless told otherwise; marked here too, whatever it does.
void enterFolder(gpointer folder)
{
    ChildDescriptors::markAboveStandardCloseOnExec();
    // Null when the entry has its own Path, so that the folder GIO chose is left alone.
    if (folder)
        (void)chdir(static_cast<const char *>(folder));
}
}

bool GioDesktopDatabase::launch(const QString &id, const QList<QUrl> &uris, const QByteArray &startupId)
{
    // Checked here as well as in read(), because find() makes GIO open the same files and one may
    // have been replaced since.
    if (!inTheWay().isEmpty())
        return false;
    GDesktopAppInfo *info = find(id);
    if (!info)
        return false;
    // The application starts where a program started from the desktop does, in the home folder
    // (or the entry's own Path, which GIO enters), and with nothing of ours: its standard streams
    // are the null device, never our log or our working folder.
    gchar *path = g_desktop_app_info_get_string(info, G_KEY_FILE_DESKTOP_KEY_PATH);
    // An empty "Path=" counts as no path, so the application starts in the home folder.
    const bool hasPath = path && *path;
    g_free(path);
    // Worked out before the fork, since the child may not allocate memory. The child gets a
    // pointer into these bytes, so they must live until the launch call returns.
    const QByteArray home = QFile::encodeName(QDir::homePath());
    GAppLaunchContext *context = G_APP_LAUNCH_CONTEXT(g_object_new(halyn_launch_context_get_type(), nullptr));
    reinterpret_cast<HalynLaunchContext *>(context)->startupId = &startupId;
    // The GList borrows pointers into these byte arrays, so they must outlive the launch. Growing
    // the QList moves the QByteArray objects but not the heap buffers the pointers refer to.
    QList<QByteArray> encoded;
    GList *list = nullptr;
    for (const QUrl &uri : uris) {
        encoded.append(uri.toEncoded());
        list = g_list_append(list, const_cast<char *>(encoded.last().constData()));
    }
    GError *error = nullptr;
    // No flag names standard input: GLib connects it to the null device unless told to let the
    // child inherit it.
    const auto flags = GSpawnFlags(G_SPAWN_SEARCH_PATH | G_SPAWN_STDOUT_TO_DEV_NULL | G_SPAWN_STDERR_TO_DEV_NULL);
    const bool launched = g_desktop_app_info_launch_uris_as_manager(
        info, list, context, flags, enterFolder, hasPath ? nullptr : const_cast<char *>(home.constData()), nullptr,
        nullptr, &error);
    if (error)
        g_error_free(error);
    // Frees the list nodes only; the strings belong to the byte arrays above.
    g_list_free(list);
    g_object_unref(context);
    g_object_unref(info);
    return launched;
}

class DesktopCatalogue::Watch final : public DesktopEntriesWatch {
public:
    // Holds the table weakly, so a handle that outlives the catalogue finds nothing to erase.
    Watch(std::weak_ptr<Watchers> watchers, quint64 id) : m_watchers(std::move(watchers)), m_id(id) {}
    ~Watch() override
    {
        if (const auto watchers = m_watchers.lock())
            watchers->erase(m_id);
    }

private:
    std::weak_ptr<Watchers> m_watchers;
    quint64 m_id;
};

DesktopCatalogue::DesktopCatalogue(Scheduler &scheduler, std::shared_ptr<DesktopDatabase> database)
    : m_scheduler(scheduler),
      m_database(std::move(database)),
      m_thread(ThreadPoolRunner::ownThread(ThreadPoolRunner::keepForever))
{
    // Set up before the first read, so that a change made during that read is not lost: it comes
    // back through read(), which then notes that another is due.
    m_following = m_database->follow([this] { changed(); });
    // Giving up does not stop the read. If it answers after all, apply() still takes the snapshot
    // and moves from Unavailable to Read.
    m_firstReadGivenUp = m_scheduler.after(giveUp, [this] {
        if (m_availability != Availability::Reading)
            return;
        m_availability = Availability::Unavailable;
        notify();
    });
    read();
}

// A job stuck in the database keeps what it uses (the database) and is left to the quit's bounded
// wait; what it returns late is dropped with the runner.
DesktopCatalogue::~DesktopCatalogue()
{
    // Goes first, while every member still exists, so that no file notice can reach changed()
    // during destruction.
    m_following.reset();
}

void DesktopCatalogue::read()
{
    // One read at a time: one stuck in the database must not take a second thread with it.
    if (m_reading) {
        m_readAgain = true;
        return;
    }
    m_reading = true;
    // The job itself uses nothing but its own share of the database. It merely hands "this" on to
    // the returned part, which touches the catalogue's state back on the main thread.
    m_thread->run([database = m_database, this] {
        DesktopSnapshot snapshot = database->read();
        return [this, snapshot = std::move(snapshot)]() mutable { apply(std::move(snapshot)); };
    });
}

void DesktopCatalogue::changed()
{
    // A burst of changes (a program saving file after file) is one read.
    if (!m_settling.isActive())
        m_settling = m_scheduler.after(settle, [this] { read(); });
}

void DesktopCatalogue::refused(const QString &path)
{
    m_refused = true;
    // The same path refused again and again is logged once; apply() clears it after a good read,
    // so a later refusal is logged anew.
    if (std::exchange(m_inTheWay, path) != path)
        Log::write(
            QStringLiteral("the installed applications cannot be read: %1 is no regular file or too large").arg(path));
    // What was read before still answers; nothing can be launched until a read gets through.
    if (m_availability != Availability::Unavailable) {
        m_availability = Availability::Unavailable;
        m_firstReadGivenUp = {};
        notify();
    }
}

void DesktopCatalogue::apply(DesktopSnapshot snapshot)
{
    m_reading = false;
    if (!snapshot.unreadable.isEmpty()) {
        refused(snapshot.unreadable);
        // A request that came in while the refused read ran is still served. Otherwise nothing
        // retries until a file changes or recheck() is called.
        if (std::exchange(m_readAgain, false))
            read();
        return;
    }
    m_refused = false;
    m_inTheWay.clear();
    // Maps ids to positions in the entry list, so it must be rebuilt together with the snapshot it
    // points into. Of two entries with the same id the later one wins.
    m_byId.clear();
    for (qsizetype i = 0; i < snapshot.entries.size(); ++i)
        m_byId.insert(snapshot.entries.at(i).id, i);
    m_snapshot = std::make_shared<const DesktopSnapshot>(std::move(snapshot));
    m_availability = Availability::Read;
    m_firstReadGivenUp = {};
    notify();
    // However many requests came during the read, they make one more.
    if (std::exchange(m_readAgain, false))
        read();
}

void DesktopCatalogue::notify()
{
    // A watcher may drop its watch, or another's, while told.
    const std::shared_ptr<Watchers> watchers = m_watchers;
    // Watches are found again by id before each call, so one dropped by an earlier callback is
    // skipped, and one added during the round waits for the next.
    std::vector<quint64> ids;
    for (const auto &[id, changed] : *watchers)
        ids.push_back(id);
    for (const quint64 id : ids)
        if (const auto found = watchers->find(id); found != watchers->end())
            found->second();
}

std::unique_ptr<DesktopEntriesWatch> DesktopCatalogue::watch(std::function<void()> changed)
{
    const quint64 id = ++m_nextWatcher;
    m_watchers->emplace(id, std::move(changed));
    // Someone looks again: a refused read may have been cleared up since.
    recheck();
    return std::make_unique<Watch>(m_watchers, id);
}

QList<DesktopEntry> DesktopCatalogue::all() const
{
    return m_snapshot ? m_snapshot->entries : QList<DesktopEntry>();
}

std::optional<DesktopEntry> DesktopCatalogue::entry(const QString &id) const
{
    const auto found = m_byId.constFind(id);
    if (!m_snapshot || found == m_byId.constEnd())
        return std::nullopt;
    return m_snapshot->entries.at(*found);
}

// The types to try, nearest first. A type GIO knows a handler or a default for stands alone;
// otherwise its ancestors follow. If text/x-foo is unknown and descends from text/plain, an editor
// for plain text is still found.
QStringList DesktopCatalogue::typesOf(const QString &mimeType) const
{
    QStringList types{mimeType};
    if (!m_snapshot || m_snapshot->handlers.contains(mimeType) || m_snapshot->defaults.contains(mimeType))
        return types;
    return types << MimeTypes::ancestorsOf(mimeType);
}

std::optional<DesktopEntry> DesktopCatalogue::defaultFor(const QString &mimeType) const
{
    if (!m_snapshot)
        return std::nullopt;
    // The first type with a default decides, so the exact type goes before its ancestors.
    for (const QString &type : typesOf(mimeType))
        if (const auto found = m_snapshot->defaults.constFind(type); found != m_snapshot->defaults.constEnd())
            return entry(*found);
    return std::nullopt;
}

// The default comes first, then the others in the order GIO gave, each once: with default B and
// handlers A, B, C the result is B, A, C. Ids that have no entry in the snapshot are left out.
QList<DesktopEntry> DesktopCatalogue::handlersFor(const QString &mimeType) const
{
    QList<DesktopEntry> handlers;
    if (!m_snapshot)
        return handlers;
    QSet<QString> seen;
    const auto add = [&](const QString &id) {
        if (seen.contains(id))
            return;
        seen.insert(id);
        if (const auto found = entry(id))
            handlers.append(*found);
    };
    if (const auto first = defaultFor(mimeType))
        add(first->id);
    for (const QString &type : typesOf(mimeType))
        for (const QString &id : m_snapshot->handlers.value(type))
            add(id);
    return handlers;
}

void DesktopCatalogue::launch(const QString &id, const QList<QUrl> &uris, const QByteArray &startupId,
                              std::function<void(bool)> done)
{
    if (m_availability == Availability::Unavailable) {
        // This launch fails at once, but the read it may start lets a later one through if the
        // obstacle is gone.
        recheck();
        if (done)
            done(false);
        return;
    }
    const quint64 token = ++m_nextLaunch;
    // Entered before the job starts, so its answer finds the token. If the database hangs, the
    // timer answers false after giveUp; the application may still start later, but its caller is
    // not told twice.
    m_launches[token] = {std::move(done), m_scheduler.after(giveUp, [this, token] { answered(token, false); })};
    m_thread->run([database = m_database, this, token, id, uris, startupId]() -> BackgroundRunner::MainPart {
        // GIO reads its files again when one changed, here as in a read.
        if (const QString path = database->inTheWay(); !path.isEmpty())
            return [this, token, path] {
                refused(path);
                answered(token, false);
            };
        const bool launched = database->launch(id, uris, startupId);
        return [this, token, launched] { answered(token, launched); };
    });
}

void DesktopCatalogue::recheck()
{
    // Does nothing after a first read that was merely slow: that one is still running and will
    // report by itself.
    if (m_refused)
        read();
}

void DesktopCatalogue::answered(quint64 token, bool launched)
{
    // Result, refusal and timeout all end here, and the first to arrive removes the token, so
    // "done" runs at most once.
    const auto found = m_launches.find(token);
    if (found == m_launches.end())
        return; // given up already
    std::function<void(bool)> done = std::move(found->second.done);
    // Erased before the callback runs, since that may launch again and change the table.
    m_launches.erase(found);
    if (done)
        done(launched);
}

CatalogueLauncher::CatalogueLauncher(DesktopCatalogue &catalogue, std::shared_ptr<StartupAnnouncer> announcer)
    : m_catalogue(catalogue), m_announcer(std::move(announcer))
{}

CatalogueLauncher::~CatalogueLauncher() = default;

void CatalogueLauncher::launch(const QString &id, std::function<void(bool)> done)
{
    const auto entry = m_catalogue.entry(id);
    // Also the case before the first read is done, when no entry is known yet.
    if (!entry) {
        if (done)
            done(false);
        return;
    }
    QByteArray startup;
    if (entry->startupNotify && m_announcer && m_announcer->available()) {
        static std::atomic<quint64> launches{0};
        // Keeps ASCII letters, digits, dots and dashes: "my app" becomes "my_app". A percent sign
        // is replaced too, or the arg() after the name could take it for a place marker.
        QString name = entry->id;
        for (QChar &ch : name)
            if (!(ch.isLetterOrNumber() && ch.unicode() < 128) && ch != u'.' && ch != u'-')
                ch = u'_';
        // Process id and counter make the id unique within the session. The mask keeps the low 31
        // bits of the clock, so 1700000000000 becomes 1340434432.
        startup = QStringLiteral("halyn-%1-%2-%3_TIME%4")
                      .arg(getpid())
                      .arg(++launches)
                      .arg(name)
                      .arg(QDateTime::currentMSecsSinceEpoch() & 0x7fffffff)
                      .toUtf8();
        m_announcer->announce(startup, entry->name);
    }
    // Held weakly because the answer may come after the launcher is gone; a pending launch does
    // not keep the announcer alive.
    std::weak_ptr<StartupAnnouncer> announcer = m_announcer;
    m_catalogue.launch(id, {}, startup, [announcer, startup, done = std::move(done)](bool launched) {
        // Takes the announcement back when nothing started, or the desktop would go on showing the
        // application as starting. A launch given up on counts as failed here too.
        if (!launched && !startup.isEmpty())
            if (const auto still = announcer.lock())
                still->end(startup);
        if (done)
            done(launched);
    });
}
