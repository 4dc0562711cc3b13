// Links in free text: each found link is the text at its offset, links come in text order
// without overlapping, and the link a pasted text stands for is always a web link with a host.
#include "FuzzSupport.h"
#include "LinkDetector.h"
#include "MeetingLinks.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    Fuzz::setUp();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    qsizetype end = 0;
    for (const LinkDetector::Link &link : LinkDetector::find(text)) {
        FUZZ_CHECK(link.offset >= end);
        FUZZ_CHECK(!link.text.isEmpty());
        FUZZ_CHECK(QStringView(text).mid(link.offset, link.text.size()) == link.text);
        FUZZ_CHECK(link.url.isValid());
        end = link.offset + link.text.size();
    }
    if (const auto url = MeetingLinks::detectMeetingLink(text))
        FUZZ_CHECK(MeetingLinks::isWebLink(*url));
    if (const auto url = MeetingLinks::joinUrl(text, text, text))
        FUZZ_CHECK(MeetingLinks::isWebLink(*url));
    return 0;
}
