#pragma once

#include "TransferBuffer.h"

#include <QByteArray>

// Reads one target of an X selection from its owner on an X connection of its own, so a large
// transfer (images come in increments, ICCCM INCR) blocks only the calling thread, never the
// program's main loop. Blocking; any thread; one connection per read.
namespace X11SelectionReader {
struct Result {
    QByteArray bytes; // empty when the owner gave nothing (refused, gone, timed out)
    bool tooLarge = false; // the owner offered more than maxBytes
    bool silent = false; // nobody answered the request within the time-out
};
// What a value longer than maxBytes gives: nothing, or its first maxBytes bytes.
enum class Overflow { refuse, cut };
// `display` is an X display name (empty: $DISPLAY). `idleTimeoutMs` bounds each wait for the
// owner's next answer.
Result read(const QByteArray &display, const QByteArray &selection, const QByteArray &target, qsizetype maxBytes,
            int idleTimeoutMs = 3000, Overflow overflow = Overflow::refuse);
// The same for a large value (a picture), into `buffer`: it holds the whole value, or nothing
// when the owner gave nothing or more than maxBytes (then true is returned).
bool readInto(TransferBuffer &buffer, const QByteArray &display, const QByteArray &selection, const QByteArray &target,
              qsizetype maxBytes, int idleTimeoutMs = 3000);
}
