#include "NotchShell.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("Halyn"));
    app.setQuitOnLastWindowClosed(false);
    NotchShell shell;
    shell.start();
    return app.exec();
}
