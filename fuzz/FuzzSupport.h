#pragma once

// What every fuzz target shares: a failed property stops the run with a message, so libFuzzer
// keeps the input; a Qt warning counts as a failure (our code promises to hand Qt nothing it
// complains about).
#include <QtGlobal>
#include <QString>

#include <cstdio>
#include <cstdlib>

#define FUZZ_CHECK(condition)                                                                                          \
    do {                                                                                                               \
        if (!(condition)) {                                                                                            \
            std::fprintf(stderr, "fuzz check failed: %s (%s:%d)\n", #condition, __FILE__, __LINE__);                   \
            std::abort();                                                                                              \
        }                                                                                                              \
    } while (false)

namespace Fuzz {
inline void failOnQtWarning(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type == QtDebugMsg || type == QtInfoMsg)
        return;
    std::fprintf(stderr, "Qt warned: %s\n", qPrintable(message));
    std::abort();
}

inline void setUp()
{
    qInstallMessageHandler(failOnQtWarning);
}
}
