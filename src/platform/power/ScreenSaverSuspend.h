#pragma once

// The display server's own screen saver, held off on request: while suspended it neither blanks
// the screen nor, where the server ties the two (Xorg), powers it down through DPMS. Only an X11
// session has one (X11ScreenSaverSuspend, the MIT-SCREEN-SAVER extension's Suspend); the
// server lets go by itself when our connection closes. Main thread.
class ScreenSaverSuspend {
public:
    virtual ~ScreenSaverSuspend() = default;
    // True once held off; false where the server has no such screen saver.
    virtual bool suspend() = 0;
    // Lets it run again; nothing while not suspended.
    virtual void resume() = 0;
};
