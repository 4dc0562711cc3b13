// A process's stat line: the parent is read after the command name however the name looks,
// and is never negative.
#include "FuzzSupport.h"
#include "TerminalWindows.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    Fuzz::setUp();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const std::optional<qint32> parent = ProcProcessTree::parentInStat(bytes);
    if (parent)
        FUZZ_CHECK(*parent >= 0);
    // Whatever the command name holds, the fields after it read the same: the first byte is
    // the name's length, the rest after the name the fields (without a parenthesis of their own).
    if (bytes.isEmpty())
        return 0;
    const qsizetype length = std::min<qsizetype>(quint8(bytes.at(0)), bytes.size() - 1);
    const QByteArray name = bytes.mid(1, length);
    QByteArray fields = bytes.mid(1 + length);
    fields.replace(')', ' ');
    FUZZ_CHECK(ProcProcessTree::parentInStat("42 (" + name + ") " + fields)
               == ProcProcessTree::parentInStat("42 (sh) " + fields));
    return 0;
}
