#pragma once

#include "MouseButtons.h"

// Mouse buttons that are down exactly when a test says so.
class FakeMouseButtons final : public MouseButtons {
public:
    bool pressed = false;
    bool anyPressed() const override { return pressed; }
};
