// The colour history's crash case for the kill -9 test (tests/app/CrashSafetyStores.h); built
// only into the test program and the tests.
#include "ColorPickerStore.h"
#include "CrashSafetyStores.h"
#include "FeatureSet.h"

#include <cmath>

namespace {
// Each change picks one more colour whose red and green carry the step; a whole document holds
// the newest colours (at most 24), newest first, one step apart.
CrashSafetyStore colorsStore(const FeatureSet &features)
{
    ColorPickerStore *colors = features.get<ColorPickerStore>();
    const auto stepOf = [](const SampledColor &c) -> std::optional<int> {
        const int red = int(std::lround(c.r * 255));
        const int green = int(std::lround(c.g * 255));
        if (c.b != 0.5 || c.r != red / 255.0 || c.g != green / 255.0)
            return std::nullopt;
        return red + 256 * green;
    };
    return {
        QStringLiteral("colors"),
        colors->file(),
        [=](int step) {
            colors->record({(step % 256) / 255.0, ((step / 256) % 256) / 255.0, 0.5});
        },
        [=]() -> std::optional<int> {
            const auto &history = colors->history();
            if (history.isEmpty())
                return 0;
            const auto newest = stepOf(history.first());
            if (!newest || *newest <= 0 || history.size() != std::min(*newest, int(ColorPickerStore::maxColors)))
                return std::nullopt;
            for (int i = 0; i < history.size(); ++i)
                if (stepOf(history.at(i)) != *newest - i)
                    return std::nullopt;
            return *newest;
        },
    };
}

const CrashCase registered(&colorsStore);
}
