/*
 * Shows a folder dialog by running whichever desktop tool was found at construction, and passes
 * its output on as the answer once checked.
 */
#include "FolderPicker.h"

#include "ProcessRunner.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {
// A person takes their time in a dialog.
constexpr double kDialogTimeoutSeconds = 3600;
}

DialogFolderPicker::DialogFolderPicker(ProcessRunner &runner) : m_runner(runner)
{
    // The first tool found wins, so zenity is preferred where both are installed. With neither,
    // m_program stays empty and isAvailable() is false.
    for (const char *tool : {"zenity", "kdialog"}) {
        m_program = QStandardPaths::findExecutable(QString::fromLatin1(tool));
        if (!m_program.isEmpty())
            break;
    }
}

void DialogFolderPicker::chooseFolder(const QString &prompt, Answer answer)
{
    if (m_program.isEmpty()) {
        answer(std::nullopt);
        return;
    }
    const QStringList arguments =
        m_program.endsWith(u"kdialog")
            ? QStringList{QStringLiteral("--getexistingdirectory"), QDir::homePath(), QStringLiteral("--title"), prompt}
            : QStringList{QStringLiteral("--file-selection"), QStringLiteral("--directory"),
                          QStringLiteral("--title=") + prompt};
    m_runner.run(m_program, arguments, kDialogTimeoutSeconds, [answer](std::optional<QString> chosen) {
        // Cancelling, failure and output that is not an existing absolute folder all become the
        // same empty answer.
        if (chosen && QDir::isAbsolutePath(*chosen) && QFileInfo(*chosen).isDir())
            answer(*chosen);
        else
            answer(std::nullopt);
    });
}
