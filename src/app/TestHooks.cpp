#include "TestHooks.h"

#include "AppDelegate.h"
#include "AppServices.h"
#include "NotchViewModel.h"

#include <QAction>
#include <QMenu>
#include <QSocketNotifier>
#include <cstdio>
#include <unistd.h>

bool TestHooks::enabled()
{
    return qEnvironmentVariableIsSet("HALYN_TEST_HOOKS");
}

TestHooks::TestHooks(AppDelegate &delegate, std::function<QMenu *()> menu, QObject *parent)
    : QObject(parent), m_delegate(delegate), m_menu(std::move(menu)),
      m_notifier(new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, this))
{
    connect(m_notifier, &QSocketNotifier::activated, this, &TestHooks::readCommands);
}

void TestHooks::readCommands()
{
    char bytes[512];
    const ssize_t count = ::read(STDIN_FILENO, bytes, sizeof bytes);
    if (count <= 0) {
        m_notifier->setEnabled(false); // end of input
        return;
    }
    m_buffer.append(bytes, count);
    qsizetype end;
    while ((end = m_buffer.indexOf('\n')) >= 0) {
        const QString command = QString::fromUtf8(m_buffer.left(end)).trimmed();
        m_buffer.remove(0, end + 1);
        const QByteArray answer = run(command).toUtf8() + '\n';
        std::fwrite(answer.constData(), 1, size_t(answer.size()), stdout);
        std::fflush(stdout);
    }
}

QString TestHooks::run(const QString &command)
{
    if (command == QLatin1String("panel")) {
        const NotchViewModel *vm = m_delegate.windowManager() ? m_delegate.windowManager()->firstViewModel() : nullptr;
        return !vm ? QStringLiteral("none") : vm->isOpen() ? QStringLiteral("open") : QStringLiteral("closed");
    }
    if (command.startsWith(QLatin1String("menu "))) {
        const QString title = command.mid(5);
        QMenu *menu = m_menu ? m_menu() : nullptr;
        if (!menu)
            return QStringLiteral("no item");
        // As if the menu opened and the item was chosen.
        Q_EMIT menu->aboutToShow();
        QAction *chosen = nullptr;
        for (QAction *action : menu->actions()) {
            if (action->text() == title)
                chosen = action;
        }
        Q_EMIT menu->aboutToHide();
        if (!chosen)
            return QStringLiteral("no item");
        chosen->trigger();
        return QStringLiteral("ok");
    }
    return QStringLiteral("unknown command");
}
