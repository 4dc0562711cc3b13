// Sends a GET to each URL on its command line, all at once, through the program's own client
// and proxy rules (loopback direct, else the environment, else the desktop's settings), prints
// "<url> <status> <error text>" as each ends, and returns from main once all have: its exit
// runs what the web helper's exit would run without its quick end: the client's end, a
// function-level static's as before.
#include "NetworkHttpClient.h"
#include "Scheduler.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList urls = app.arguments().mid(1);
    int left = int(urls.size());
    static NetworkHttpClient client(QtScheduler::shared());
    for (const QString &url : urls) {
        HttpRequest request;
        request.url = QUrl(url);
        // Longer than the wait for the desktop, so that wait is what ends a request it holds.
        request.timeoutSeconds = 15;
        client.send(request, [url, &left](HttpResponse response) {
            std::printf("%s %d %s\n", qPrintable(url), response.status, qPrintable(response.errorString));
            std::fflush(stdout);
            if (--left == 0)
                QCoreApplication::quit();
        });
    }
    return left == 0 ? 0 : app.exec();
}
