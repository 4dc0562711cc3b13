// Answers of the lyrics service (another party): any body, read as an exact record or as
// search records, for any track length, gives a state a view can show: timed lines never
// empty and in time order, plain lines without line feeds; and a search's pick is one of its
// records' own reading.
#include "FuzzSupport.h"
#include "LyricsAnswers.h"

#include <cstring>

namespace {
void checkShowable(const LyricsState &state)
{
    FUZZ_CHECK(state.kind == LyricsState::Kind::synced || state.kind == LyricsState::Kind::plain
               || state.kind == LyricsState::Kind::unavailable);
    if (state.kind == LyricsState::Kind::synced) {
        FUZZ_CHECK(!state.lines.isEmpty());
        for (qsizetype i = 1; i < state.lines.size(); ++i)
            FUZZ_CHECK(state.lines.at(i - 1).time <= state.lines.at(i).time);
    }
    if (state.kind == LyricsState::Kind::plain) {
        FUZZ_CHECK(!state.plain.isEmpty());
        for (const QString &line : state.plain)
            FUZZ_CHECK(!line.contains(u'\n'));
    }
}
}

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    Fuzz::setUp();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // The first eight bytes are the track's length (any double, NaN and infinities included).
    if (size < 8)
        return 0;
    double length = 0;
    std::memcpy(&length, data, sizeof length);
    const QByteArray body(reinterpret_cast<const char *>(data) + 8, qsizetype(size - 8));

    if (const auto record = LyricsAnswers::record(body))
        checkShowable(LyricsAnswers::interpret(*record));
    if (const auto records = LyricsAnswers::records(body)) {
        for (const std::optional<double> duration : {std::optional<double>(), std::optional<double>(length)}) {
            const auto best = LyricsAnswers::pickBest(*records, duration);
            if (!best)
                continue;
            checkShowable(*best);
            bool fromARecord = false;
            for (const QJsonValue &value : *records)
                fromARecord = fromARecord || (value.isObject() && LyricsAnswers::interpret(value.toObject()) == *best);
            FUZZ_CHECK(fromARecord);
        }
    }
    return 0;
}
