/*
 * Finds out whether PackageKit can be reached and installs one package through it, with
 * asynchronous D-Bus calls. install() creates a job that opens one transaction to turn the package
 * name into a package id and, where needed, a second to install that id. probe() creates a helper
 * that puts its questions to the bus itself. Job and helper report at most once through their own
 * finish(), hold the asker weakly and then delete themselves. Signals must be connected before a
 * transaction's method is called, since its outcome arrives by signal and not in the reply.
 */
#include "PackageKitInstaller.h"

#include "DBusPropertyMirror.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QPointer>
#include <QVariantMap>

#include <utility>

namespace {
const QString transactionInterface = QStringLiteral("org.freedesktop.PackageKit.Transaction");

// Tells "nobody there to ask" from a real failure, so that the asker gets Absent instead of
// Failed. The second case has no test by type here and is known by its error name.
bool isAbsence(const QDBusError &error)
{
    return error.type() == QDBusError::ServiceUnknown
           || error.name() == QLatin1String("org.freedesktop.DBus.Error.NameHasNoOwner");
}

// Only the end of the name is compared, so the same refusal is recognised under whichever
// interface prefix it is sent.
bool isRefusal(const QDBusError &error)
{
    return error.type() == QDBusError::AccessDenied || error.name().endsWith(QLatin1String(".RefusedByPolicy"))
           || error.name().endsWith(QLatin1String(".NotAuthorized"));
}

// One install: two transactions (Resolve, then InstallPackages), each followed for its life
// through its one-shot signals (Package, ErrorCode, Finished) and a mirror of its properties.
// Parented to the installer, so it finishes even when the asker is gone.
class PackageKitJob final : public QObject {
    Q_OBJECT
public:
    using Result = PackageInstaller::Result;
    using Outcome = PackageInstaller::Outcome;

    PackageKitJob(QDBusConnection bus, QString package, QObject *context, std::function<void(int)> progress,
                  std::function<void(Result)> done, QObject *parent)
        : QObject(parent),
          m_bus(std::move(bus)),
          m_package(std::move(package)),
          m_context(context),
          m_progress(std::move(progress)),
          m_done(std::move(done))
    {}

    void start()
    {
        newTransaction([this] { resolve(); });
    }

public Q_SLOTS:
    void onPackage(uint info, const QString &id, const QString &)
    {
        // Both transactions are connected to this slot, but only the answers to Resolve may choose
        // the id to install.
        if (m_stage != Stage::Resolving)
            return;
        // The first available build; an installed one means there is nothing to do.
        if (info == PackageKitInstaller::infoInstalled)
            m_installedAlready = true;
        else if (m_packageId.isEmpty())
            m_packageId = id;
    }
    // Only keeps the error. The job ends with Finished, where finishFrom() weighs this code
    // together with the exit value.
    void onErrorCode(uint code, const QString &details)
    {
        m_errorCode = code;
        m_details = details;
    }
    void onFinished(uint exit, uint)
    {
        // Must come first: it disconnects by m_path, which the next transaction overwrites.
        disconnectTransaction();
        if (m_stage == Stage::Resolving) {
            if (exit != PackageKitInstaller::exitSuccess)
                return finishFrom(exit);
            // No id means one of two things: the package is installed already, which counts as
            // success without a second transaction, or Resolve found nothing under that name.
            if (m_packageId.isEmpty()) {
                if (m_installedAlready)
                    return finish({Outcome::Installed, {}});
                return finish({Outcome::Failed, tr("No package named %1 is available.").arg(m_package)});
            }
            // An error noted during Resolve must not be taken for the install's own when
            // finishFrom() reads it later.
            m_errorCode = 0;
            m_details.clear();
            newTransaction([this] { installPackage(); });
            return;
        }
        finishFrom(exit);
    }
    // Passes on the percentage of the install alone. Resolve has one too, and reporting it could
    // send the bar to 100 and back to 0 before the install began.
    void onPropertiesChanged(const DBusPropertyChange &change)
    {
        const auto percentage = change.values.find(QStringLiteral("Percentage"));
        if (percentage == change.values.end() || m_stage != Stage::Installing)
            return;
        const uint value = percentage->toUInt();
        // 101 stands for "not known".
        if (value <= 100 && m_context && m_progress)
            m_progress(int(value));
    }

private:
    // Changed just before the method call of each transaction, so while the second one is being
    // created it still says Resolving.
    enum class Stage { Starting, Resolving, Installing };

    // Asks the daemon for a transaction, subscribes to it, then runs `then`, which makes the one
    // method call that transaction is for. If none can be created, the job ends here and `then` is
    // never run.
    void newTransaction(std::function<void()> then)
    {
        QDBusMessage call = QDBusMessage::createMethodCall(
            QString::fromLatin1(PackageKitInstaller::service), QStringLiteral("/org/freedesktop/PackageKit"),
            QStringLiteral("org.freedesktop.PackageKit"), QStringLiteral("CreateTransaction"));
        // The watcher is a child of the job, so a reply cannot reach a job that has been deleted.
        auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call), this);
        connect(watcher, &QDBusPendingCallWatcher::finished, this,
                [this, then = std::move(then)](QDBusPendingCallWatcher *w) {
                    w->deleteLater();
                    QDBusPendingReply<QDBusObjectPath> reply = *w;
                    if (reply.isError())
                        return finish(
                            {isAbsence(reply.error()) ? Outcome::Absent : Outcome::Failed, reply.error().message()});
                    // From here on connects, calls and disconnects all refer to this transaction,
                    // until a second one replaces the path.
                    m_path = reply.value().path();
                    const QString service = QString::fromLatin1(PackageKitInstaller::service);
                    // Subscribed before then() starts any work: a quick transaction could
                    // otherwise send Finished unheard, and the job would wait for it without end.
                    // The slots are given as text because the bus connection matches them by their
                    // argument types.
                    m_bus.connect(service, m_path, transactionInterface, QStringLiteral("Package"), this,
                                  SLOT(onPackage(uint, QString, QString)));
                    m_bus.connect(service, m_path, transactionInterface, QStringLiteral("ErrorCode"), this,
                                  SLOT(onErrorCode(uint, QString)));
                    m_bus.connect(service, m_path, transactionInterface, QStringLiteral("Finished"), this,
                                  SLOT(onFinished(uint, uint)));
                    m_properties = new DBusPropertyMirror(
                        m_bus, {.service = service, .path = m_path, .interface = transactionInterface}, this);
                    connect(m_properties, &DBusPropertyMirror::changed, this, &PackageKitJob::onPropertiesChanged);
                    then();
                });
    }

    // Undoes the subscriptions of newTransaction(). The arguments have to match those of the
    // connects exactly, or the slot stays attached to the old path.
    void disconnectTransaction()
    {
        const QString service = QString::fromLatin1(PackageKitInstaller::service);
        m_bus.disconnect(service, m_path, transactionInterface, QStringLiteral("Package"), this,
                         SLOT(onPackage(uint, QString, QString)));
        m_bus.disconnect(service, m_path, transactionInterface, QStringLiteral("ErrorCode"), this,
                         SLOT(onErrorCode(uint, QString)));
        m_bus.disconnect(service, m_path, transactionInterface, QStringLiteral("Finished"), this,
                         SLOT(onFinished(uint, uint)));
        // Leaves null behind, so a second call, for instance after a failed method call, deletes
        // nothing twice.
        delete std::exchange(m_properties, nullptr);
    }

    // Starts the transaction's work. A good reply means only that the call was taken, and the
    // result follows with Finished; an error reply ends the job at once, without waiting for that
    // signal.
    void call(const QString &method, const QVariantList &arguments)
    {
        QDBusMessage message = QDBusMessage::createMethodCall(QString::fromLatin1(PackageKitInstaller::service), m_path,
                                                              transactionInterface, method);
        message.setArguments(arguments);
        // polkit may ask for a password first: no time limit of our own.
        auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(message, -1), this);
        connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher *w) {
            w->deleteLater();
            if (!w->isError())
                return;
            // Cuts off the signals before reporting, so that a late Finished cannot start the
            // second transaction after a failed Resolve.
            disconnectTransaction();
            const QDBusError error = w->error();
            if (isRefusal(error))
                return finish({Outcome::NotAuthorized, error.message()});
            finish({isAbsence(error) ? Outcome::Absent : Outcome::Failed, error.message()});
        });
    }

    void resolve()
    {
        // Set before the call, because the slots decide by the stage what to do with a signal.
        m_stage = Stage::Resolving;
        // fromValue keeps the constant's exact type, which decides the type sent over the bus; the
        // method is matched by its signature. The name goes as a list of one.
        call(QStringLiteral("Resolve"), {QVariant::fromValue(PackageKitInstaller::filterNone), QStringList{m_package}});
    }

    void installPackage()
    {
        m_stage = Stage::Installing;
        // Takes the full id that Resolve reported, not the plain package name.
        call(QStringLiteral("InstallPackages"),
             {QVariant::fromValue(PackageKitInstaller::flagOnlyTrusted), QStringList{m_packageId}});
    }

    // Turns the exit value and the stored error code into an outcome, and the order matters.
    // Success wins over any code noted on the way, and a missing authorisation is tested before
    // cancellation: a transaction that exits as cancelled with the not-authorised code is reported
    // as NotAuthorized.
    void finishFrom(uint exit)
    {
        if (exit == PackageKitInstaller::exitSuccess)
            return finish({Outcome::Installed, {}});
        if (m_errorCode == PackageKitInstaller::errorNotAuthorized)
            return finish({Outcome::NotAuthorized, m_details});
        if (exit == PackageKitInstaller::exitCancelled || m_errorCode == PackageKitInstaller::errorTransactionCancelled)
            return finish({Outcome::Cancelled, m_details});
        finish({Outcome::Failed, m_details});
    }

    void finish(const Result &result)
    {
        // An error reply and a Finished signal can both lead here; the first one decides.
        if (m_finished)
            return;
        m_finished = true;
        // With the asker gone nothing is reported, but the job still cleans up after itself.
        if (m_context && m_done)
            m_done(result);
        // Deferred, because this runs inside a slot or a reply handler of the same object.
        deleteLater();
    }

    QDBusConnection m_bus;
    QString m_package;
    // Becomes null when the asker dies, which silences progress and result without stopping the
    // install.
    QPointer<QObject> m_context;
    std::function<void(int)> m_progress;
    std::function<void(Result)> m_done;
    Stage m_stage = Stage::Starting;
    QString m_path;
    DBusPropertyMirror *m_properties = nullptr;
    QString m_packageId;
    bool m_installedAlready = false;
    // 0 stands for no error reported in the present transaction.
    uint m_errorCode = 0;
    QString m_details;
    bool m_finished = false;
};
}

PackageKitInstaller::PackageKitInstaller(QDBusConnection bus, Scheduler &scheduler, QObject *parent)
    : QObject(parent), m_bus(std::move(bus)), m_scheduler(scheduler)
{}

namespace {
// One probe: is PackageKit running, or can the bus start it? Answered once: by the bus, or
// "no" at the deadline, after which what the bus says is dropped with the probe.
class PackageKitProbe final : public QObject {
    Q_OBJECT
public:
    PackageKitProbe(QDBusConnection bus, Scheduler &scheduler, QObject *context, std::function<void(bool)> done,
                    QObject *parent)
        : QObject(parent), m_bus(std::move(bus)), m_context(context), m_done(std::move(done))
    {
        // Armed before anything is asked, so the probe gets an answer even if the bus never
        // replies.
        m_deadline = scheduler.after(PackageKitInstaller::probeDeadline, [this] { finish(false); });
    }

    // Asks at most two questions. If PackageKit has an owner on the bus, the answer is yes; if
    // not, or if that question fails, the list of names the bus can start decides.
    void start()
    {
        // Running, or started by the bus on the first call.
        ask(QStringLiteral("NameHasOwner"), {QString::fromLatin1(PackageKitInstaller::service)},
            [this](const QDBusMessage &reply) {
                // value(0) yields an empty variant when the reply has no arguments, and that reads
                // as false.
                if (reply.type() == QDBusMessage::ReplyMessage && reply.arguments().value(0).toBool())
                    return finish(true);
                ask(QStringLiteral("ListActivatableNames"), {}, [this](const QDBusMessage &names) {
                    // An error reply here counts as "no", as does a list without the PackageKit
                    // name.
                    finish(names.type() == QDBusMessage::ReplyMessage
                           && names.arguments().value(0).toStringList().contains(
                               QString::fromLatin1(PackageKitInstaller::service)));
                });
            });
    }

private:
    // Puts one question to the bus daemon. Error replies are handed to `then` as well, which is
    // why the callers test the message type before reading arguments.
    void ask(const QString &method, const QVariantList &arguments, std::function<void(const QDBusMessage &)> then)
    {
        QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"),
                                                           QStringLiteral("/org/freedesktop/DBus"),
                                                           QStringLiteral("org.freedesktop.DBus"), method);
        call.setArguments(arguments);
        auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call), this);
        connect(watcher, &QDBusPendingCallWatcher::finished, this,
                [then = std::move(then)](QDBusPendingCallWatcher *w) {
                    w->deleteLater();
                    then(w->reply());
                });
    }
    void finish(bool available)
    {
        // A reply can still arrive between the deadline and the deferred deletion; it is ignored
        // here.
        if (m_finished)
            return;
        m_finished = true;
        // The deadline's callback holds a bare `this`, so it must not fire once the probe is on
        // its way out.
        m_deadline.cancel();
        if (m_context && m_done)
            m_done(available);
        deleteLater();
    }

    QDBusConnection m_bus;
    QPointer<QObject> m_context;
    std::function<void(bool)> m_done;
    TaskHandle m_deadline;
    bool m_finished = false;
};
}

void PackageKitInstaller::probe(QObject *context, std::function<void(bool)> done)
{
    // No system bus in this session: nothing to ask, nothing to wait for.
    if (!m_bus.isConnected()) {
        // The answer comes before probe() returns, so a caller has to set the state its callback
        // looks at before calling.
        if (context && done)
            done(false);
        return;
    }
    (new PackageKitProbe(m_bus, m_scheduler, context, std::move(done), this))->start();
}

void PackageKitInstaller::install(const QString &package, QObject *context, std::function<void(int)> progress,
                                  std::function<void(Result)> done)
{
    if (!m_bus.isConnected()) {
        if (context && done)
            done({Outcome::Absent, {}});
        return;
    }
    // The job belongs to the installer and not to `context`: the asker may go while the install
    // runs, but destroying the installer destroys the job with it.
    auto *job = new PackageKitJob(m_bus, package, context, std::move(progress), std::move(done), this);
    job->start();
}

#include "PackageKitInstaller.moc"
