// SVG path data as it comes from icon tables and, later, from files: reading never crashes,
// never loops, hands the sink a bounded number of pieces, and gives QPainterPath nothing it
// warns about.
#include "FuzzSupport.h"
#include "SVGPath.h"

#include <QPainterPath>

namespace {
class CountingSink final : public SVGPathSink {
public:
    void moveTo(QPointF) override { ++calls; }
    void lineTo(QPointF) override { ++calls; }
    void cubicTo(QPointF, QPointF, QPointF) override { ++calls; }
    void quadTo(QPointF, QPointF) override { ++calls; }
    void close() override { ++calls; }
    qsizetype calls = 0;
};
}

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    Fuzz::setUp();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    CountingSink sink;
    SVGPath::parse(text, sink);
    // Every piece takes at least one character of the text; an arc takes at least seven
    // numbers and gives at most four cubics.
    FUZZ_CHECK(sink.calls <= 4 * text.size());

    QPainterPath path;
    SVGPath::parse(text, path);
    FUZZ_CHECK(path.elementCount() <= 3 * 4 * text.size() + 1);
    // A trailing separator changes nothing about whether the text was read whole.
    FUZZ_CHECK(SVGPath::readsToEnd(text) == SVGPath::readsToEnd(text + QLatin1Char(' ')));
    return 0;
}
