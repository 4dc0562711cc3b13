#pragma once

#include "ShelfProvider.h"

#include <QList>

// Where dropped items go to become shelf items.
class ShelfIntake {
public:
    virtual ~ShelfIntake() = default;
    // True when at least one item was taken; the items appear later.
    virtual bool take(const QList<ShelfProvider> &providers) = 0;
};

// The shelf store is not wired in yet: it takes nothing.
class NoShelfIntake final : public ShelfIntake {
public:
    bool take(const QList<ShelfProvider> &) override { return false; }
};
