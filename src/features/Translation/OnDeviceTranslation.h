#pragma once

// Translation on this computer, by Apertium. The capability is asked for when the translation tab
// or the Integrations page shows, so a user who installs Apertium meanwhile sees it at once.
class OnDeviceTranslation {
public:
    // Whether `apertium` is on PATH. A few stat calls: cheap enough for a page being shown.
    static bool isAvailable();
};
