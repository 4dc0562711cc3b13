/*
 * Answers calendar queries from a folder tree of calendar files, one calendar per subfolder plus
 * one for loose files. The store keeps the watcher and the callers' side; a Worker, run through
 * `m_queries`, lists the files, caches their parsed form and collects the occurrences. The two
 * share atomics: a change seen by the watcher sets the dirty flag, and the next query clears it
 * and scans again. Until start() has a watch running, each query scans.
 */
#include "VdirCalendarStore.h"

#include "BackgroundRunner.h"
#include "ICalTime.h"
#include "ICalendarReader.h"
#include "Log.h"
#include "OutsideFile.h"
#include "VdirCollection.h"
#include "VdirWatcher.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QThread>
#include <QThreadPool>

// Its maps and sets have no lock of their own, so queries must run one at a time. The library's
// lock guards just the parsed files.
class VdirCalendarStore::Worker {
public:
    Worker(QString root, std::shared_ptr<std::atomic<int>> parses, std::shared_ptr<std::atomic<bool>> dirty,
           std::shared_ptr<std::atomic<bool>> quitting)
        : m_collection(std::move(root)),
          m_parses(std::move(parses)),
          m_dirty(std::move(dirty)),
          m_quitting(std::move(quitting))
    {}
    ~Worker()
    {
        // Cleared here because members are destroyed after the body, when this lock is already
        // released.
        const auto lock = ICalTime::lockLibrary();
        m_files.clear();
    }

    CalendarAnswer query(const QDateTime &from, const QDateTime &to, const QTimeZone &zone, bool watching)
    {
        // The flag is cleared before the scan, so a change arriving during it sets the flag again
        // and the next query rescans. Without a watch the flag is left as it is.
        if (!watching || m_dirty->exchange(false) || !m_scanned)
            scan();
        CalendarAnswer answer;
        // A readable folder without files still counts as a calendar, so it gives granted.
        answer.access = m_calendars.isEmpty() ? CalendarAccess::denied : CalendarAccess::granted;
        const auto lock = ICalTime::lockLibrary();
        for (const Calendar &calendar : std::as_const(m_calendars)) {
            for (const QString &path : calendar.files) {
                if (m_quitting->load())
                    return answer; // nobody waits for it
                const auto found = m_files.find(path);
                // Null when the file was too large, empty or could not be parsed.
                if (found == m_files.end() || !found->second.parsed)
                    continue;
                for (CalendarOccurrence &o : found->second.parsed->occurrences(from, to, zone)) {
                    // The calendar's name in front keeps equal identifiers from two folders apart.
                    o.identifier = calendar.name + QLatin1Char('/') + o.identifier;
                    o.color = calendar.color;
                    answer.occurrences.append(std::move(o));
                }
            }
        }
        return answer;
    }

private:
    struct Calendar {
        QString name;
        QString color;
        QStringList files;
    };
    // Time and size as listed at the last read; `read` tells a new entry from a file whose two
    // values are really 0.
    struct Entry {
        qint64 modifiedNs = 0;
        qint64 size = 0;
        bool read = false;
        std::unique_ptr<ICalendarFile> parsed;
    };

    static bool readable(const QString &path)
    {
        const QFileInfo info(path);
        // Listing a directory needs the read permission, reaching the files in it the execute
        // permission.
        return info.isDir() && info.isReadable() && info.isExecutable();
    }

    // Builds the calendar list anew but keeps `m_files`, so unchanged files are not parsed again.
    void scan()
    {
        m_scanned = true;
        m_calendars.clear();
        QSet<QString> seen;
        for (const VdirCollection::Folder &folder : m_collection.folders()) {
            if (!readable(folder.path)) {
                if (!m_logged.contains(folder.path)) {
                    m_logged.insert(folder.path);
                    Log::write(QStringLiteral("calendar folder %1 cannot be read, passed over").arg(folder.name));
                }
                continue;
            }
            // Forgotten once readable, so a later failure is logged again.
            m_logged.remove(folder.path);
            // Quitting must skip the cleanup below: `seen` is incomplete then, and files not yet
            // reached would be dropped.
            if (!add({folder.name, folder.color, {}}, m_collection.items(folder.name), seen))
                return;
        }
        // Files put straight into the folder are one calendar more, named after the folder.
        const QList<VdirCollection::Item> loose = m_collection.rootItems();
        if (!loose.isEmpty() && !add({QFileInfo(m_collection.root()).fileName(), {}, {}}, loose, seen))
            return;
        // Erasing an entry frees its parsed file, hence the lock. Files of a folder that became
        // unreadable go too.
        const auto lock = ICalTime::lockLibrary();
        for (auto it = m_files.begin(); it != m_files.end();) {
            if (seen.contains(it->first))
                ++it;
            else
                it = m_files.erase(it);
        }
    }

    // The calendar with its files, each read again only when it changed; false when quitting.
    bool add(Calendar calendar, const QList<VdirCollection::Item> &items, QSet<QString> &seen)
    {
        for (const VdirCollection::Item &item : items) {
            if (m_quitting->load())
                return false;
            // Noted before the check for changes, or the cleanup would drop the unchanged files.
            seen.insert(item.path);
            calendar.files.append(item.path);
            Entry &entry = m_files[item.path];
            if (entry.read && entry.modifiedNs == item.modifiedNs && entry.size == item.size)
                continue;
            // Recorded before reading, so a file that fails is not tried again until its time or
            // size changes.
            entry.read = true;
            entry.modifiedNs = item.modifiedNs;
            entry.size = item.size;
            read(calendar.name, item, entry);
        }
        m_calendars.append(calendar);
        return true;
    }

    void read(const QString &folder, const VdirCollection::Item &item, Entry &entry)
    {
        QByteArray bytes;
        if (item.size <= VdirCalendarStore::fileLimit)
            bytes = OutsideFile::whole(item.path, VdirCalendarStore::fileLimit).bytes;
        // Drops the last four characters: "abc.ics" gives "abc".
        const QString uid = item.name.chopped(4);
        // Taken after the disk read, so a slow file does not hold up other users of the library.
        // The assignment below also frees the previous parse.
        const auto lock = ICalTime::lockLibrary();
        entry.parsed = bytes.isEmpty() ? nullptr : ICalendarFile::parse(bytes, uid);
        ++*m_parses;
        const QString id = folder + QLatin1Char('/') + item.name;
        if (!entry.parsed || entry.parsed->eventCount() == 0) {
            if (!m_logged.contains(id)) {
                m_logged.insert(id);
                Log::write(QStringLiteral("calendar file %1 holds no readable event").arg(id));
            }
        } else {
            m_logged.remove(id);
        }
    }

    VdirCollection m_collection;
    std::shared_ptr<std::atomic<int>> m_parses;
    std::shared_ptr<std::atomic<bool>> m_dirty;
    std::shared_ptr<std::atomic<bool>> m_quitting;
    std::map<QString, Entry> m_files;
    QList<Calendar> m_calendars;
    // Folder paths and "folder/file" ids already logged, so a lasting problem is not repeated at
    // each scan.
    QSet<QString> m_logged;
    bool m_scanned = false;
};

VdirCalendarStore::VdirCalendarStore(QString root, FolderWatcher &folders, Scheduler &scheduler,
                                     std::shared_ptr<BackgroundRunner> runner, QObject *parent)
    : CalendarStore(parent),
      m_root(std::move(root)),
      m_folders(folders),
      m_scheduler(scheduler),
      m_runner(std::move(runner)),
      m_parses(std::make_shared<std::atomic<int>>(0)),
      m_dirty(std::make_shared<std::atomic<bool>>(true)),
      m_quitting(std::make_shared<std::atomic<bool>>(false)),
      m_queries(ThreadPoolRunner::ownThread(ThreadPoolRunner::keepForever))
{
    // The worker's libical objects go under the library's lock, which the main thread may not
    // get in time: let go there (the store's end, no query under way), they go on the pool.
    m_worker = std::shared_ptr<Worker>(new Worker(m_root, m_parses, m_dirty, m_quitting), [](Worker *worker) {
        // The last reference may also be a query's, in which case the worker is deleted on that
        // query's thread.
        const QCoreApplication *app = QCoreApplication::instance();
        if (app && QThread::currentThread() == app->thread())
            QThreadPool::globalInstance()->start([worker] { delete worker; });
        else
            delete worker;
    });
}

VdirCalendarStore::~VdirCalendarStore()
{
    // A query under way stops at its next file and answers nobody; one stuck in a read keeps the
    // worker and ends when the read does, or never: the quit's bounded wait covers it.
    m_quitting->store(true);
    m_watcher.reset();
}

void VdirCalendarStore::start()
{
    if (!m_watcher) {
        // The folder exists from the start, so a calendar linked or synced in later is seen.
        VdirCollection(m_root).ensureAccessible();
        m_watcher = std::make_unique<VdirWatcher>(m_root, m_folders, m_scheduler, m_runner);
        connect(m_watcher.get(), &VdirWatcher::changed, this, [this] {
            // Set before the signal, so a listener that queries at once gets a fresh scan.
            m_dirty->store(true);
            Q_EMIT changed();
        });
    }
    // Files may have changed while nothing watched them.
    m_dirty->store(true);
    m_watcher->start();
}

void VdirCalendarStore::stop()
{
    if (m_watcher)
        m_watcher->stop();
}

void VdirCalendarStore::events(const QDateTime &from, const QDateTime &to, const QTimeZone &zone,
                               std::function<void(CalendarAnswer)> done)
{
    const bool watching = m_watcher && m_watcher->isWatching();
    // The task holds the worker, not the store, so the store may be destroyed while a query runs.
    m_queries->run([worker = m_worker, from, to, zone, watching, done = std::move(done)]() mutable {
        CalendarAnswer answer = worker->query(from, to, zone, watching);
        return [answer = std::move(answer), done = std::move(done)] { done(answer); };
    });
}
