// Sends a GET to each URL on its command line, all at once, prints "<url> <status> <error
// text>" as each ends, and returns from main once all have. With --helper first it asks as the
// program does (HelperHttpClient::shared(): halyn-http, found beside this probe), prints
// "helper <pid>" last, and its quit ends the helper; otherwise it runs the client in-process, a
// function-level static whose end runs at exit, as the helper's own client would without its
// quick end.
#include "HelperHttpClient.h"
#include "NetworkHttpClient.h"
#include "Scheduler.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList urls = app.arguments().mid(1);
    const bool throughHelper = !urls.isEmpty() && urls.first() == QLatin1String("--helper");
    if (throughHelper)
        urls.removeFirst();
    HttpClient &client = throughHelper ? static_cast<HttpClient &>(HelperHttpClient::shared()) : []() -> HttpClient & {
        static NetworkHttpClient inProcess(QtScheduler::shared());
        return inProcess;
    }();
    int left = int(urls.size());
    for (const QString &url : urls) {
        HttpRequest request;
        request.url = QUrl(url);
        // Longer than the wait for the desktop, so that wait is what ends a request it holds.
        request.timeoutSeconds = 15;
        client.send(request, [url, &left, throughHelper](HttpResponse response) {
            std::printf("%s %d %s\n", qPrintable(url), response.status, qPrintable(response.errorString));
            if (--left == 0) {
                if (throughHelper)
                    std::printf("helper %lld\n", HelperHttpClient::shared().helperProcessId());
                QCoreApplication::quit();
            }
            std::fflush(stdout);
        });
    }
    return left == 0 ? 0 : app.exec();
}
