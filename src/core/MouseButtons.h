#pragma once

// Asks the window system whether a mouse button is down right now (anywhere on the desktop,
// not only over our windows).
class MouseButtons {
public:
    virtual ~MouseButtons() = default;
    virtual bool anyPressed() const = 0;
};
