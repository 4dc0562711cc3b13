// Another X client that owns CLIPBOARD the way a password manager does: the text together with
// the KDE password-manager hint. Prints "ready" once it owns the selection and serves until it
// loses it or is stopped.
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <cstdio>

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    auto *data = new QMimeData;
    data->setText(QStringLiteral("hunter2-secret"));
    data->setData(QStringLiteral("x-kde-passwordManagerHint"), "secret");
    QGuiApplication::clipboard()->setMimeData(data, QClipboard::Clipboard);
    if (!QGuiApplication::clipboard()->ownsClipboard())
        return 1;
    std::puts("ready");
    std::fflush(stdout);
    QObject::connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, &app, [] {
        if (!QGuiApplication::clipboard()->ownsClipboard())
            QCoreApplication::quit();
    });
    return app.exec();
}
