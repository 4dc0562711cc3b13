#pragma once

#include "FolderPicker.h"

#include <QStringList>
#include <optional>

// A folder dialog the test answers: every prompt it was shown is kept, and each gets `choice`
// (none, the default: cancelled).
class FakeFolderPicker final : public FolderPicker {
public:
    bool available = true;
    QStringList prompts;
    std::optional<QString> choice;

    bool isAvailable() const override { return available; }
    void chooseFolder(const QString &prompt, Answer answer) override
    {
        prompts << prompt;
        answer(choice);
    }
};
