#pragma once

#include <QString>

namespace AgentText {
// Line feeds become spaces, spaces and tabs are trimmed at both ends, and a text longer than
// 70 characters keeps its first 70 followed by "…".
QString oneLine(const QString &text);
// The last component of a slash-separated path ("" for "" or "/").
QString lastPathComponent(const QString &path);
// Whether `id` may name a request's files: [A-Za-z0-9_-]{1,128}, so no name built from it can
// leave the approvals folder.
bool isValidRequestId(const QString &id);
}
