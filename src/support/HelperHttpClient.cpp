#include "HelperHttpClient.h"

#include "ChildDescriptors.h"
#include "Clock.h"
#include "Log.h"
#include "OutsideFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QProcess>

#include <algorithm>
#include <limits>
#include <elf.h>
#include <sys/stat.h>
#include <unistd.h>

#ifndef HALYN_HTTP_HELPER_INSTALLED_DIR
#define HALYN_HTTP_HELPER_INSTALLED_DIR "../lib/halyn"
#endif

namespace {
constexpr auto kProgramName = "halyn-http";

// Whether the kernel would run `path`, asked without running it: Qt 6.4's QProcess leaks a
// pipe at each exec that fails, so a file it would refuse (no execute permission or a noexec
// mount, which access() sees; bytes that are no script and no program of this machine) is never
// handed to it.
bool runnable(const QString &path)
{
    if (::access(QFile::encodeName(path).constData(), X_OK) != 0)
        return false;
    const OutsideFile::Read file = OutsideFile::head(path, EI_NIDENT + 4);
    if (!file.ok())
        return false;
    if (file.bytes.startsWith("#!"))
        return true;
    // An ELF file of our own class, byte order and machine (e_machine follows e_type).
    static const QByteArray ours = OutsideFile::head(QStringLiteral("/proc/self/exe"), EI_NIDENT + 4).bytes;
    const auto signature = [](const QByteArray &elf) {
        return elf.size() == EI_NIDENT + 4 && elf.startsWith(ELFMAG) ? elf.mid(EI_CLASS, 2) + elf.mid(EI_NIDENT + 2, 2)
                                                                     : QByteArray();
    };
    return !signature(file.bytes).isEmpty() && signature(file.bytes) == signature(ours);
}

// What tells a file from the one an install puts in its place.
QString identityOf(const QString &path)
{
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return {};
    return QStringLiteral("%1:%2:%3:%4.%5")
        .arg(info.st_dev)
        .arg(info.st_ino)
        .arg(info.st_size)
        .arg(info.st_mtim.tv_sec)
        .arg(info.st_mtim.tv_nsec);
}
}

HelperHttpClient::HelperHttpClient(Scheduler &scheduler, Options options)
    : m_scheduler(scheduler),
      m_clock(options.clock ? *options.clock : Clock::system()),
      m_options(std::move(options)),
      m_exchanges(scheduler, [this] {
          if (m_exchanges.empty() && m_helper)
              m_idle = m_scheduler.after(m_options.idleSeconds, [this] { retire(); });
      })
{}

HelperHttpClient::~HelperHttpClient()
{
    endAll();
    // Reaped now, so no QProcess outlives its child.
    for (QProcess *process : m_exchanges.home()->findChildren<QProcess *>())
        process->waitForFinished(1000);
}

HelperHttpClient &HelperHttpClient::shared()
{
    // Never destroyed: it would be after the event loop and the application are gone.
    static HelperHttpClient *client = [] {
        auto *made = new HelperHttpClient(QtScheduler::shared(), {});
        QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, made->m_exchanges.home(),
                         [made] { made->endAll(); });
        return made;
    }();
    return *client;
}

QString HelperHttpClient::standardProgram()
{
    const QString folder = QCoreApplication::applicationDirPath();
    const QString name = QLatin1String(kProgramName);
    for (const QString &candidate :
         {QString(folder + u'/' + name),
          QString(folder + QStringLiteral("/" HALYN_HTTP_HELPER_INSTALLED_DIR "/") + name)}) {
        const QFileInfo program(candidate);
        if (program.isFile() && program.isExecutable())
            return program.absoluteFilePath();
    }
    return {};
}

QString HelperHttpClient::stoppedText()
{
    return QCoreApplication::translate("HttpClient", "Halyn's web helper stopped before the answer came.");
}

QString HelperHttpClient::missingText()
{
    return QCoreApplication::translate("HttpClient",
                                       "Halyn's web helper (halyn-http) could not be started; reinstall Halyn.");
}

QString HelperHttpClient::endedAtStartText()
{
    return QCoreApplication::translate("HttpClient",
                                       "Halyn's web helper was killed or crashed as it started; try again.");
}

QString HelperHttpClient::updatedText()
{
    return QCoreApplication::translate("HttpClient", "Halyn was updated and needs a restart.");
}

QString HelperHttpClient::notSendableText()
{
    return QCoreApplication::translate("HttpClient", "The request could not be sent.");
}

QString HelperHttpClient::tooLargeToSendText()
{
    return QCoreApplication::translate("HttpClient", "The request is too large to send.");
}

void HelperHttpClient::send(const HttpRequest &request, Completion completion)
{
    m_idle.cancel();
    // What the helper's reader would refuse ends its stream and every exchange in it: refused
    // here, alone (its time-out held within bounds so the refusal comes first).
    const bool timely = HttpHelperProtocol::acceptableTimeout(request.timeoutSeconds);
    const quint64 id =
        m_exchanges.add(std::move(completion), timely ? request.timeoutSeconds : HttpHelperProtocol::kMaxTimeoutSeconds,
                        [this](quint64 timedOut) { timedOutHere(timedOut); });
    if (!timely)
        return m_exchanges.finishLater(id, HttpResponse::failed(HttpResponse::Error::network, notSendableText()));
    if (request.body.size() > HttpHelperProtocol::kMaxRequestBodyBytes)
        return m_exchanges.finishLater(id, HttpResponse::failed(HttpResponse::Error::network, tooLargeToSendText()));
    HttpHelperProtocol::Start start{id, request};
    const QString origin = HttpClient::originOf(request.url);
    // One reading of the clock: an answer that ran out between two would reach the helper spent.
    const auto now = m_clock.monotonic();
    if (const auto kept = m_proxies.find(origin, now); kept && kept->until - now > 0)
        start.proxies.append({origin, kept->proxy, kept->until - now});
    const QByteArray frame = HttpHelperProtocol::frame(start);
    if (frame.size() - 4 > HttpHelperProtocol::kMaxStartFrameBytes)
        return m_exchanges.finishLater(id, HttpResponse::failed(HttpResponse::Error::network, tooLargeToSendText()));
    if (!ensureHelper()) {
        if (m_exchanges.waiting(id))
            m_exchanges.finishLater(
                id, HttpResponse::failed(HttpResponse::Error::helper, m_refused ? m_refused->text : missingText()));
        return;
    }
    m_unanswered[id] = std::max<qint64>(request.maxBodyBytes, 0);
    m_answers.setMaxFrameBytes(answerCap());
    m_helper->write(frame);
}

qint64 HelperHttpClient::helperProcessId() const
{
    return m_helper ? m_helper->processId() : 0;
}

QStringList HelperHttpClient::keptProxyOrigins() const
{
    return m_proxies.origins(m_clock.monotonic());
}

bool HelperHttpClient::ensureHelper()
{
    if (m_helper)
        return true;
    // Looked for when first needed, not at start-up.
    if (m_options.program.isEmpty())
        m_options.program = standardProgram();
    const QFileInfo program(m_options.program);
    if (m_options.program.isEmpty() || !program.isFile() || !program.isExecutable())
        return false;
    const QString file = identityOf(program.absoluteFilePath());
    if (m_refused && m_refused->file == file && m_clock.monotonic() < m_refused->until)
        return false;
    m_refused.reset();
    if (!runnable(program.absoluteFilePath())) {
        Log::write(QStringLiteral("web helper: %1 is no program this system runs").arg(program.absoluteFilePath()));
        m_file = file;
        refuseFile(missingText(), kStartRetrySeconds);
        return false;
    }
    auto *helper = new QProcess(m_exchanges.home());
    helper->setProgram(program.absoluteFilePath());
    helper->setWorkingDirectory(QDir::homePath());
    ChildDescriptors::limit(*helper);
    // Its log lines join ours.
    helper->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QObject::connect(helper, &QProcess::readyReadStandardOutput, m_exchanges.home(), [this] { readAnswers(); });
    QObject::connect(helper, &QProcess::finished, m_exchanges.home(), [this] { helperEnded(); });
    QObject::connect(helper, &QProcess::errorOccurred, m_exchanges.home(), [this](QProcess::ProcessError error) {
        // A failed write or read is followed by the end; a start that failed has no end to wait for.
        if (error == QProcess::FailedToStart)
            refuseFile(missingText(), kStartRetrySeconds);
    });
    m_helper = helper;
    m_file = file;
    m_greeted = false;
    m_answers = HttpHelperProtocol::Frames(answerCap());
    helper->start();
    if (!m_helper)
        return false; // refused inside start()
    helper->write(HttpHelperProtocol::hello());
    return true;
}

qint64 HelperHttpClient::answerCap() const
{
    qint64 body = 0;
    for (const auto &[id, cap] : m_unanswered)
        body = std::max(body, cap);
    return body + HttpRequest::kMaxHeaderBytes + HttpHelperProtocol::kFrameOverheadBytes;
}

void HelperHttpClient::readAnswers()
{
    if (!m_helper)
        return;
    m_answers.append(m_helper->readAllStandardOutput());
    while (const std::optional<QByteArray> payload = m_answers.next()) {
        if (!m_greeted) {
            const std::optional<quint32> version = HttpHelperProtocol::readHello(*payload);
            if (!version) {
                Log::write(QStringLiteral("web helper: no hello; the helper is ended"));
                return helperLost();
            }
            if (*version != HttpHelperProtocol::kVersion) {
                Log::write(QStringLiteral("web helper: speaks version %1, this program %2; Halyn needs a restart")
                               .arg(*version)
                               .arg(HttpHelperProtocol::kVersion));
                return refuseFile(updatedText(), std::numeric_limits<double>::infinity());
            }
            m_greeted = true;
            continue;
        }
        if (HttpHelperProtocol::isProxyAnswer(*payload)) {
            const std::optional<HttpHelperProtocol::ProxyAnswer> answer = HttpHelperProtocol::readProxyAnswer(*payload);
            if (!answer) {
                Log::write(QStringLiteral("web helper: a proxy answer out of form; the helper is ended"));
                return helperLost();
            }
            const double now = m_clock.monotonic();
            m_proxies.keep(answer->origin, answer->proxy, now + answer->keptSeconds, now);
            continue;
        }
        std::optional<HttpHelperProtocol::Done> done = HttpHelperProtocol::readDone(*payload);
        if (!done) {
            Log::write(QStringLiteral("web helper: an answer out of form; the helper is ended"));
            return helperLost();
        }
        m_unanswered.erase(done->id);
        m_silent.erase(done->id);
        m_answers.setMaxFrameBytes(answerCap());
        m_exchanges.finish(done->id, std::move(done->response));
        if (!m_helper)
            return; // a completion ended it
    }
    if (m_answers.failed()) {
        Log::write(QStringLiteral("web helper: an answer over its cap; the helper is ended"));
        helperLost();
    }
}

void HelperHttpClient::helperEnded()
{
    // What it wrote before it ended is read first: its Hello, a last answer.
    readAnswers();
    if (!m_helper)
        return;
    if (!m_greeted) {
        // A signal (a crash, a kill, the OOM killer) says nothing of the file: the next request
        // starts another. A file that exits on its own before its Hello cannot serve.
        if (m_helper->exitStatus() == QProcess::CrashExit) {
            Log::write(QStringLiteral("web helper: ended by a signal before its hello"));
            return helperLost(endedAtStartText());
        }
        Log::write(QStringLiteral("web helper: ended before its hello (exit %1)").arg(m_helper->exitCode()));
        return refuseFile(missingText(), kStartRetrySeconds);
    }
    helperLost();
}

void HelperHttpClient::helperLost(const QString &text)
{
    release(true);
    for (quint64 id : m_exchanges.ids())
        m_exchanges.finishLater(id, HttpResponse::failed(HttpResponse::Error::helper, text));
}

void HelperHttpClient::refuseFile(const QString &text, double seconds)
{
    m_refused = Refusal{m_file, text, m_clock.monotonic() + seconds};
    release(true);
    for (quint64 id : m_exchanges.ids())
        m_exchanges.finishLater(id, HttpResponse::failed(HttpResponse::Error::helper, text));
}

void HelperHttpClient::timedOutHere(quint64 id)
{
    if (!m_helper || !m_unanswered.contains(id))
        return;
    // A helper at work answers with its own time-out at about the same moment.
    m_silent[id] = m_scheduler.after(kWordGraceSeconds, [this] {
        Log::write(QStringLiteral("web helper: nothing said of a request past its time; another takes the next"));
        release(false);
        for (quint64 waiting : m_exchanges.ids())
            m_exchanges.finishLater(waiting, HttpResponse::failed(HttpResponse::Error::helper, stoppedText()));
    });
}

void HelperHttpClient::release(bool kill)
{
    QProcess *helper = std::exchange(m_helper, nullptr);
    m_unanswered.clear();
    m_silent.clear();
    if (!helper)
        return;
    QObject::disconnect(helper, nullptr, m_exchanges.home(), nullptr);
    QObject::connect(helper, &QProcess::finished, helper, &QObject::deleteLater);
    if (helper->state() == QProcess::NotRunning) {
        helper->deleteLater();
        return;
    }
    if (kill) {
        helper->kill();
        return;
    }
    // At the end of its input it ends by itself.
    helper->closeWriteChannel();
    m_scheduler
        .after(kEndGraceSeconds,
               [helper = QPointer<QProcess>(helper)] {
                   if (helper)
                       helper->kill();
               })
        .detach();
}

void HelperHttpClient::retire()
{
    if (m_exchanges.empty())
        release(false);
}

void HelperHttpClient::endAll()
{
    m_idle.cancel();
    release(true);
    for (QProcess *process : m_exchanges.home()->findChildren<QProcess *>()) {
        QObject::disconnect(process, nullptr, m_exchanges.home(), nullptr);
        if (process->state() != QProcess::NotRunning)
            process->kill();
    }
}
