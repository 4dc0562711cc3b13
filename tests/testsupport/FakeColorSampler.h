#pragma once

#include "ColorSampler.h"

#include <QList>

// A colour sampler whose picks wait until the test answers them (finish or cancel), in order.
class FakeColorSampler final : public ColorSampler {
public:
    bool canPick() const override { return available; }
    void pick(Done done) override
    {
        ++picks;
        m_waiting.append(std::move(done));
    }
    int waiting() const { return int(m_waiting.size()); }
    void finish(SampledRgb rgb) { m_waiting.takeFirst()(rgb); }
    void cancel() { m_waiting.takeFirst()(std::nullopt); }

    bool available = true;
    int picks = 0;

private:
    QList<Done> m_waiting;
};
