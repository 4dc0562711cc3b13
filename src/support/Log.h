#pragma once

#include <QLoggingCategory>
#include <QString>
#include <functional>

// The program's diagnostics: single lines that begin with "Halyn: ", sent to syslog (the
// journal) and to standard error. Never pass a secret.
//
// Lines are of the category "halyn" (info level, so QT_LOGGING_RULES can silence them).
// write() goes straight to the sink, the same from inside a Qt message handler, where Qt would
// print a message of ours bare; the handler that installMessageHandler() puts in front turns a
// qCInfo(lcHalyn) message into the same line and hands every other message to the handler before it.
Q_DECLARE_LOGGING_CATEGORY(lcHalyn)

namespace Log {
// Writes "Halyn: " + message.
void write(const QString &message);
// Puts the "Halyn: " handler in front of the current one; once per process (main, test mains).
void installMessageHandler();
// Tests capture the lines here instead; an empty function restores the real sink.
void setSinkForTesting(std::function<void(const QString &line)> sink);
}
