// How long the main thread goes without answering while hostile servers answer: Quick AI with
// its module on screen, and the web translation. A loopback server on a thread of its own sends
// each answer; a 1 ms timer on the main thread records the longest gap between its ticks from
// the request until 300 ms after the outcome is shown. Prints one line per case:
//   <case> <longest gap ms> <peak RSS MB> <what the user sees, cut>
// usage: hostile-bench
#include "BackgroundRunner.h"
#include "CloudTranslator.h"
#include "FakeSecretStore.h"
#include "FakeSystemClipboard.h"
#include "FeatureRegistry.h"
#include "HelperHttpClient.h"
#include "IntegrationsStore.h"
#include "LLMClient.h"
#include "QmlRegistration.h"
#include "QuickAIService.h"
#include "QuickAIViewModel.h"
#include "Scheduler.h"
#include "UserDefaults.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQuickItem>
#include <QQuickView>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cstdio>

namespace {
double rssMb(const char *field = "VmRSS:")
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(qsizetype(qstrlen(field))).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return 0;
}

QByteArray prose(qsizetype bytes)
{
    const QByteArray sentence = "The quick brown fox jumps over the lazy dog and keeps on running. ";
    QByteArray out;
    out.reserve(bytes);
    for (int n = 0; out.size() < bytes; ++n)
        out += n % 12 == 11 ? QByteArray("\n\n") : sentence;
    out.truncate(bytes);
    return out;
}

QByteArray chatAnswer(qsizetype contentBytes)
{
    const QJsonObject answer{{QStringLiteral("choices"),
                              QJsonArray{QJsonObject{{QStringLiteral("message"),
                                                      QJsonObject{{QStringLiteral("role"), QStringLiteral("assistant")},
                                                                  {QStringLiteral("content"),
                                                                   QString::fromLatin1(prose(contentBytes))}}}}}}};
    return QJsonDocument(answer).toJson(QJsonDocument::Compact);
}

QByteArray translationAnswer(qsizetype textBytes)
{
    QJsonArray segments;
    const QByteArray text = prose(textBytes);
    for (qsizetype at = 0; at < text.size(); at += 500)
        segments.append(QJsonArray{QString::fromLatin1(text.mid(at, 500)), QStringLiteral("source")});
    return QJsonDocument(QJsonArray{segments, QJsonValue::Null, QStringLiteral("en")}).toJson(QJsonDocument::Compact);
}

// The hostile server, on its own thread: what it sends depends on the path's first segment.
//   /sized/…   the body with its length        /open/…    the body until the connection closes
//   /header/…  one header line of 300 MB       /body/<n>  (the body's size is chosen by the case)
class HostileServer : public QObject {
public:
    QByteArray body; // set before each case, read on the server's thread only while it serves

    bool listen() { return m_server.listen(QHostAddress::LocalHost, 0); }
    quint16 port() const { return m_server.serverPort(); }

    HostileServer()
    {
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection())
                serve(socket);
        });
    }

private:
    void serve(QTcpSocket *socket)
    {
        auto request = std::make_shared<QByteArray>();
        auto queued = std::make_shared<QByteArray>();
        auto sent = std::make_shared<qint64>(0);
        auto endless = std::make_shared<bool>(false);
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        const auto pump = [socket, queued, sent, endless] {
            constexpr qint64 kHeaderLine = 300LL * 1000 * 1000;
            while (socket->state() == QAbstractSocket::ConnectedState && socket->bytesToWrite() < 512 * 1024) {
                if (!queued->isEmpty()) {
                    const QByteArray piece = queued->left(256 * 1024);
                    queued->remove(0, piece.size());
                    socket->write(piece);
                } else if (*endless && *sent < kHeaderLine) {
                    socket->write(QByteArray(256 * 1024, 'h'));
                    *sent += 256 * 1024;
                } else {
                    socket->disconnectFromHost();
                    return;
                }
            }
        };
        connect(socket, &QTcpSocket::bytesWritten, socket, pump);
        connect(socket, &QTcpSocket::readyRead, socket, [this, socket, request, queued, endless, pump] {
            *request += socket->readAll();
            const qsizetype end = request->indexOf("\r\n\r\n");
            if (end < 0 || !queued->isEmpty() || *endless)
                return;
            const QByteArray target = request->split(' ').value(1);
            if (target.startsWith("/header/")) {
                *queued = "HTTP/1.1 200 OK\r\nX-Endless: ";
                *endless = true;
            } else if (target.startsWith("/open/")) {
                *queued = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nConnection: close\r\n\r\n" + body;
            } else {
                *queued = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: "
                          + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
            }
            pump();
        });
    }

    // A child, so it moves to the server's thread with it and its sockets live there too: the
    // client sends at once from a thread of its own, and a socket served from another thread
    // could miss the readyRead of a request already in.
    QTcpServer m_server{this};
};

// Records the longest gap between ticks of a 1 ms timer: how long the main thread did not answer.
class StallMeter {
public:
    StallMeter()
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(1);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            m_longest = std::max(m_longest, m_clock.nsecsElapsed() / 1e6);
            m_clock.restart();
            m_peakRss = std::max(m_peakRss, rssMb());
        });
    }
    void start()
    {
        m_longest = 0;
        m_peakRss = rssMb();
        m_clock.start();
        m_timer.start();
    }
    double longest() const { return m_longest; }
    double peakRss() const { return m_peakRss; }
    void stop() { m_timer.stop(); }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    double m_longest = 0;
    double m_peakRss = 0;
};

bool waitUntil(const std::function<bool()> &done, int ms = 60000)
{
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    }
    return true;
}

void settle(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
}

QString shortly(QString text)
{
    text.replace(u'\n', u' ');
    return text.size() > 60 ? text.left(57) + QStringLiteral("...") : text;
}
}

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND"))
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    QGuiApplication app(argc, argv);
    registerHalynQmlTypes();

    QThread serverThread;
    HostileServer server;
    if (!server.listen()) {
        std::fprintf(stderr, "no loopback port\n");
        return 1;
    }
    server.moveToThread(&serverThread);
    serverThread.start();
    const QString base = QStringLiteral("http://127.0.0.1:%1").arg(server.port());

    QTemporaryDir temp;
    UserDefaults defaults(temp.filePath(QStringLiteral("defaults.json")));
    FakeSecretStore secrets;
    secrets.items.insert(QStringLiteral("llmKey"), "sk-bench");
    auto runner = std::make_shared<ThreadPoolRunner>();
    IntegrationsStore integrations(defaults, secrets, runner);
    integrations.loadSecrets();
    waitUntil([&] { return integrations.secretsUsable(); }, 5000);
    // As the program asks: through the web helper, whose answers cross a pipe to this thread.
    HelperHttpClient http(QtScheduler::shared(), {QStringLiteral(HALYN_HTTP_HELPER)});
    LLMClient llm(http, integrations);
    FakeSystemClipboard clipboard;
    QuickAIService service(llm, integrations, clipboard, QtScheduler::shared());

    QQuickView view;
    addHalynImportPaths(*view.engine());
    FeatureRegistry::of(view.engine()).install(&service);
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    view.resize(567, 220);
    view.setSource(QUrl(QStringLiteral("qrc:/qt/qml/Halyn/Ui/quickai/QuickAIView.qml")));
    if (view.status() != QQuickView::Ready) {
        std::fprintf(stderr, "%s\n", qPrintable(view.errors().value(0).toString()));
        return 1;
    }
    view.show();
    auto *model = view.rootObject()->property("model").value<QuickAIViewModel *>();
    StallMeter meter;
    int failures = 0;

    struct Case {
        const char *name;
        const char *mode;
        QByteArray body;
    };
    const Case chats[] = {
        {"quick-ai 9 MB declared", "sized", chatAnswer(9'000'000)},
        {"quick-ai 9 MB until close", "open", chatAnswer(9'000'000)},
        {"quick-ai 300 MB header line", "header", {}},
        {"quick-ai 990 kB reply", "sized", chatAnswer(990'000)},
    };
    for (const Case &c : chats) {
        server.body = c.body; // the server thread reads it only once asked below
        defaults.setString(QString::fromLatin1(IntegrationsStore::baseURLKey), base + "/" + c.mode + "/v1");
        model->setInput(QStringLiteral("A text to work on."));
        meter.start();
        model->run(QStringLiteral("summarize"));
        const bool ended = waitUntil([&] { return model->running().isEmpty(); });
        settle(300);
        meter.stop();
        failures += !ended;
        std::printf("%s\t%.1f\t%.0f\t%s\n", c.name, meter.longest(), meter.peakRss(),
                    qPrintable(shortly(ended ? model->paneText() : QStringLiteral("(no end)"))));
    }

    const Case translations[] = {
        {"translation 9 MB declared", "sized", translationAnswer(9'000'000)},
        {"translation 9 MB until close", "open", translationAnswer(9'000'000)},
        {"translation 250 kB answer", "sized", translationAnswer(120'000)},
    };
    // The translation module shows its text in a wrapped Text of the module's width.
    QFile textQml(temp.filePath(QStringLiteral("Shown.qml")));
    textQml.open(QIODevice::WriteOnly);
    textQml.write("import QtQuick\nText { width: 567; wrapMode: Text.Wrap; font.pixelSize: 13 }\n");
    textQml.close();
    QQuickView text;
    text.resize(567, 220);
    text.setSource(QUrl::fromLocalFile(textQml.fileName()));
    text.show();
    for (const Case &c : translations) {
        server.body = c.body;
        CloudTranslator translator(http, QUrl(base + "/" + c.mode));
        std::optional<QString> shown;
        meter.start();
        QObject context;
        translator.translate(QStringLiteral("Hallo"), QStringLiteral("en"), QStringLiteral("de"), &context,
                             [&](const CloudTranslator::Answer &answer) {
                                 shown = answer.text.value_or(answer.failure.isEmpty() ? QStringLiteral("(failed)")
                                                                                       : answer.failure);
                                 text.rootObject()->setProperty("text", *shown);
                             });
        const bool ended = waitUntil([&] { return shown.has_value(); });
        settle(300);
        meter.stop();
        failures += !ended;
        std::printf("%s\t%.1f\t%.0f\t%s\n", c.name, meter.longest(), meter.peakRss(),
                    qPrintable(shortly(shown.value_or(QStringLiteral("(no end)")))));
    }
    serverThread.quit();
    serverThread.wait();
    return failures == 0 ? 0 : 1;
}
