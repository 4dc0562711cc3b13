#include "HelperHttpClient.h"

#include "Log.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QProcess>

#include <algorithm>

#ifndef HALYN_HTTP_HELPER_INSTALLED_DIR
#define HALYN_HTTP_HELPER_INSTALLED_DIR "../lib/halyn"
#endif

namespace {
constexpr auto kProgramName = "halyn-http";
// A helper told to end that is still there this much later is killed.
constexpr double kEndGraceSeconds = 2;
}

HelperHttpClient::HelperHttpClient(Scheduler &scheduler, Options options)
    : m_scheduler(scheduler), m_options(std::move(options)), m_exchanges(scheduler, [this] {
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

QString HelperHttpClient::tooLargeToSendText()
{
    return QCoreApplication::translate("HttpClient", "The request is too large to send.");
}

void HelperHttpClient::send(const HttpRequest &request, Completion completion)
{
    m_idle.cancel();
    const quint64 id = m_exchanges.add(std::move(completion), request.timeoutSeconds);
    if (request.body.size() > HttpHelperProtocol::kMaxRequestBodyBytes)
        return m_exchanges.finishLater(id, HttpResponse::failed(HttpResponse::Error::network, tooLargeToSendText()));
    if (!ensureHelper())
        return m_exchanges.finishLater(id, HttpResponse::failed(HttpResponse::Error::network, missingText()));
    m_unanswered[id] = std::max<qint64>(request.maxBodyBytes, 0);
    m_answers.setMaxFrameBytes(answerCap());
    m_helper->write(HttpHelperProtocol::frame(HttpHelperProtocol::Start{id, request}));
}

qint64 HelperHttpClient::helperProcessId() const
{
    return m_helper ? m_helper->processId() : 0;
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
    auto *helper = new QProcess(m_exchanges.home());
    helper->setProgram(program.absoluteFilePath());
    helper->setWorkingDirectory(QDir::homePath());
    // Its log lines join ours.
    helper->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QObject::connect(helper, &QProcess::readyReadStandardOutput, m_exchanges.home(), [this] { readAnswers(); });
    QObject::connect(helper, &QProcess::finished, m_exchanges.home(), [this] { helperLost(); });
    QObject::connect(helper, &QProcess::errorOccurred, m_exchanges.home(), [this](QProcess::ProcessError error) {
        // A failed write or read is followed by the end; a start that failed has no end to wait for.
        if (error == QProcess::FailedToStart && !m_starting)
            helperLost();
    });
    m_helper = helper;
    m_answers = HttpHelperProtocol::Frames(answerCap());
    m_starting = true;
    helper->start();
    m_starting = false;
    if (helper->state() == QProcess::NotRunning) {
        release(true);
        return false;
    }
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
        std::optional<HttpHelperProtocol::Done> done = HttpHelperProtocol::readDone(*payload);
        if (!done) {
            Log::write(QStringLiteral("web helper: an answer out of form; the helper is ended"));
            return helperLost();
        }
        m_unanswered.erase(done->id);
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

void HelperHttpClient::helperLost()
{
    release(true);
    for (quint64 id : m_exchanges.ids())
        m_exchanges.finishLater(id, HttpResponse::failed(HttpResponse::Error::network, stoppedText()));
}

void HelperHttpClient::release(bool kill)
{
    QProcess *helper = std::exchange(m_helper, nullptr);
    m_unanswered.clear();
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
