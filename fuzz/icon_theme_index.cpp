// An icon theme's index.theme, as anyone who can write ~/.icons or ~/.local/share/icons writes
// it: every folder read stays inside the theme, every parent is one name, and sizes stay in a
// range where a folder's distance from any size is well defined.
#include "FuzzSupport.h"
#include "IconTheme.h"

#include <climits>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    Fuzz::setUp();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView input(reinterpret_cast<const char *>(data), qsizetype(size));
    const IconThemes::Index index = IconThemes::parseIndex(input);
    for (const QString &parent : index.parents)
        FUZZ_CHECK(!parent.isEmpty() && !parent.contains(u'/') && parent != QLatin1String(".."));
    for (const IconThemes::Directory &dir : index.directories) {
        FUZZ_CHECK(!dir.path.startsWith(u'/') && !dir.path.split(u'/').contains(QLatin1String("..")));
        FUZZ_CHECK(dir.size > 0 && dir.scale >= 1);
        for (const int pixels : {1, 16, 48, 256, INT_MAX / 2}) {
            const int distance = dir.distance(pixels);
            FUZZ_CHECK(distance >= 0);
            FUZZ_CHECK(dir.matches(pixels) == (distance == 0));
        }
    }
    return 0;
}
