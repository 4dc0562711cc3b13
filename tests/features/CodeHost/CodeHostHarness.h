/*
 * Lets a test script GitHub's answers by path and then drive a refresh to its end. The scripted
 * replies sit in one map that the server's handler reads at the moment of a request, so a test can
 * change an answer between two refreshes of the same monitor. What went out is read back
 * afterwards from the requests the server recorded. Time for the monitor and its HTTP client comes
 * from one hand-driven scheduler, while the sockets need a running event loop.
 */
#pragma once
// A monitor over a real HTTP client and a loopback server that plays GitHub: the search, each
// pull request's detail and each commit's check runs, by path; anything else is a 404.

#include "CodeHostMonitor.h"
#include "FakeHttpServer.h"
#include "FakeSecretStore.h"
#include "HeldRunner.h"
#include "NetworkHttpClient.h"
#include "IntegrationsStore.h"
#include "ManualScheduler.h"
#include "UserDefaults.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QTemporaryDir>
#include <QTest>

namespace CodeHostFixture {
inline FakeHttpServer::Reply json(const QJsonObject &object, int status = 200)
{
    FakeHttpServer::Reply reply;
    reply.status = status;
    reply.body = QJsonDocument(object).toJson(QJsonDocument::Compact);
    return reply;
}

inline QString sha(int n)
{
    // Pads n in base 16 to the 40 digits of a commit hash: sha(10) is 39 zeros and an "a".
    return QStringLiteral("%1").arg(n, 40, 16, QLatin1Char('0'));
}

// The order of the members matters: the store is built from the three above it and the client from
// the scheduler, and the monitor, declared last, is destroyed before what it refers to.
struct GitHub {
    QTemporaryDir dir;
    UserDefaults defaults{dir.filePath(QStringLiteral("defaults.json"))};
    FakeSecretStore secrets;
    std::shared_ptr<HeldRunner> runner = std::make_shared<HeldRunner>();
    IntegrationsStore store{defaults, secrets, runner};
    ManualScheduler time;
    NetworkHttpClient http{time};
    FakeHttpServer server;
    QMap<QByteArray, FakeHttpServer::Reply> replies; // by path and query as on the wire
    std::unique_ptr<CodeHostMonitor> monitor;

    explicit GitHub(const QString &token = QStringLiteral("ghp_secret"))
    {
        server.start();
        if (!token.isEmpty())
            secrets.items.insert(QStringLiteral("githubToken"), token.toUtf8());
        store.loadSecrets();
        runner->finishNext();
        server.setHandler([this](const FakeHttpServer::Request &request) {
            // The search arrives with its query attached, so the target is cut at "?" to match the
            // plain "/search/issues" key.
            const QByteArray path = request.target.split('?').first();
            FakeHttpServer::Reply reply = replies.value(path, json({{"message", "Not Found"}}, 404));
            return reply;
        });
        monitor = std::make_unique<CodeHostMonitor>(CodeHostMonitor::Environment{
            http, store, server.url(QStringLiteral("/")).adjusted(QUrl::RemovePath), time, time});
    }
    QString api(const QString &path) const { return server.url(path).toString(QUrl::FullyEncoded); }

    // An item of the search answer for owner/name, pull number n.
    QJsonObject item(int n, const QString &owner = QStringLiteral("owner-x"),
                     const QString &name = QStringLiteral("repo-y"))
    {
        // The id differs from the number, 1001 against 1 for item(1), so a mix-up of the two
        // shows. The API links lead back to this server.
        return {{"id", 1000 + n},
                {"number", n},
                {"title", QStringLiteral("Pull %1").arg(n)},
                {"html_url", QStringLiteral("https://github.com/%1/%2/pull/%3").arg(owner, name).arg(n)},
                {"repository_url", api(QStringLiteral("/repos/%1/%2").arg(owner, name))},
                {"user", QJsonObject{{"login", QStringLiteral("user%1").arg(n)}}},
                {"pull_request",
                 QJsonObject{{"url", api(QStringLiteral("/repos/%1/%2/pulls/%3").arg(owner, name).arg(n))}}}};
    }
    void search(const QJsonArray &items)
    {
        replies.insert("/search/issues", json({{"total_count", items.size()}, {"items", items}}));
    }
    // Pull n of owner/name has head commit sha(n) with these check runs.
    void checks(int n, const QJsonArray &runs, const QString &owner = QStringLiteral("owner-x"),
                const QString &name = QStringLiteral("repo-y"))
    {
        // The check runs are filed under the same sha(n) that the detail gives as head, so they
        // are reached through the detail's answer.
        replies.insert(QStringLiteral("/repos/%1/%2/pulls/%3").arg(owner, name).arg(n).toUtf8(),
                       json({{"head", QJsonObject{{"sha", sha(n)}}}}));
        replies.insert(QStringLiteral("/repos/%1/%2/commits/%3/check-runs").arg(owner, name, sha(n)).toUtf8(),
                       json({{"total_count", runs.size()}, {"check_runs", runs}}));
    }
    static QJsonObject run(const QString &status, const QJsonValue &conclusion = QJsonValue::Null)
    {
        return {{"status", status}, {"conclusion", conclusion}};
    }

    // A refresh to its end.
    bool refresh(bool force)
    {
        bool done = false;
        monitor->refresh(force, [&] { done = true; });
        // The wait runs the event loop, which the sockets need, for at most 10 s of real time.
        // True means that the callback came, also when nothing was sent or the search failed; the
        // outcome is in the monitor's state.
        return QTest::qWaitFor([&] { return done; }, 10000);
    }
    QList<QByteArray> paths() const
    {
        QList<QByteArray> list;
        for (const auto &request : server.requests())
            list << request.target.split('?').first();
        return list;
    }
    int searches() const { return int(paths().count("/search/issues")); }
};
}
