#pragma once

#include <QString>

// Where the agent's files and ours meet: the agent's folder in the user's home, and our
// support folder with its approvals subfolder. Injected so tests run on private folders.
struct AgentFiles {
    QString home;
    QString support;

    QString approvals() const { return support + QStringLiteral("/approvals"); }
    QString eventsFile() const { return support + QStringLiteral("/claude-events.jsonl"); }
    QString agentFolder() const { return home + QStringLiteral("/.claude"); }
    QString projectsDir() const { return agentFolder() + QStringLiteral("/projects"); }
    QString settingsFile() const { return agentFolder() + QStringLiteral("/settings.json"); }
    QString settingsBackup() const { return settingsFile() + QStringLiteral(".halyn-backup"); }
    // Present when the agent's settings file was first made by us: it then held nothing of the
    // user's, so no backup is due.
    QString settingsMadeHere() const { return support + QStringLiteral("/agent-settings-made"); }
    QString preToolScript() const { return approvals() + QStringLiteral("/pretooluse.sh"); }
    QString postToolScript() const { return approvals() + QStringLiteral("/posttooluse.sh"); }

    // $HOME and the program's support folder.
    static AgentFiles standard();
};
