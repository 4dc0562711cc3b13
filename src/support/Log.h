#pragma once

#include <QString>
#include <functional>

// The program's diagnostics: single lines that begin with "Halyn: ", sent to syslog (the
// journal) and to standard error. Never pass a secret.
namespace Log {
// Writes "Halyn: " + message.
void write(const QString &message);
// Tests capture the lines here instead; an empty function restores the real sink.
void setSinkForTesting(std::function<void(const QString &line)> sink);
}
