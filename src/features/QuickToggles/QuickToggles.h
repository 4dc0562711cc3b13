#pragma once

// The desktop's quick switches.
namespace QuickToggles {
// Whether the desktop appearance is dark. Qt 6.4 has no colour-scheme query, so this reads the
// application palette the platform theme derived from the desktop: dark when the window
// background is darker than its text.
bool isDarkMode();
}
