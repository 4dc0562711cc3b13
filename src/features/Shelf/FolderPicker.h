#pragma once

#include <QString>
#include <functional>
#include <optional>

class ProcessRunner;

// Asks the user for a folder, in a dialog of the desktop's own. Main thread; the answer comes
// back later, exactly once (nothing when cancelled or when no dialog could be shown).
class FolderPicker {
public:
    using Answer = std::function<void(std::optional<QString>)>;
    virtual ~FolderPicker() = default;
    // False where no dialog can be shown: the actions that need one are not offered.
    virtual bool isAvailable() const = 0;
    virtual void chooseFolder(const QString &prompt, Answer answer) = 0;
};

// The desktop's dialog tool, run as a process: zenity (GNOME and GTK desktops) or kdialog (KDE).
class DialogFolderPicker final : public FolderPicker {
public:
    explicit DialogFolderPicker(ProcessRunner &runner);
    bool isAvailable() const override { return !m_program.isEmpty(); }
    void chooseFolder(const QString &prompt, Answer answer) override;

private:
    ProcessRunner &m_runner;
    QString m_program;
};
