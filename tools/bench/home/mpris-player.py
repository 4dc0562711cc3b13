#!/usr/bin/python3
# A media player on the session bus that plays one long track (MPRIS), for the benchmark's
# realistic home. Runs until killed. usage: mpris-player.py [name]
import sys
import time

import dbus
import dbus.service
from dbus.mainloop.glib import DBusGMainLoop
from gi.repository import GLib

ROOT = "org.mpris.MediaPlayer2"
PLAYER = "org.mpris.MediaPlayer2.Player"
PROPS = "org.freedesktop.DBus.Properties"


class Player(dbus.service.Object):
    def __init__(self, bus, name):
        super().__init__(bus, "/org/mpris/MediaPlayer2")
        self.started = time.monotonic()
        self.props = {
            ROOT: {
                "Identity": "Bench Player", "DesktopEntry": name, "CanQuit": False, "CanRaise": False,
                "HasTrackList": False, "SupportedUriSchemes": dbus.Array([], "s"),
                "SupportedMimeTypes": dbus.Array([], "s"),
            },
            PLAYER: {
                "PlaybackStatus": "Playing", "Rate": 1.0, "MinimumRate": 1.0, "MaximumRate": 1.0,
                "Volume": 1.0, "CanGoNext": True, "CanGoPrevious": True, "CanPlay": True,
                "CanPause": True, "CanSeek": True, "CanControl": True, "LoopStatus": "None",
                "Shuffle": False,
                "Metadata": dbus.Dictionary({
                    "mpris:trackid": dbus.ObjectPath("/bench/track/1"),
                    "mpris:length": dbus.Int64(3600 * 1000000),
                    "xesam:title": "A Long Track",
                    "xesam:artist": dbus.Array(["The Bench"], "s"),
                    "xesam:album": "Rest",
                }, "sv"),
            },
        }

    def position(self):
        return dbus.Int64(int((time.monotonic() - self.started) * 1000000))

    @dbus.service.method(PROPS, in_signature="ss", out_signature="v")
    def Get(self, interface, name):
        if interface == PLAYER and name == "Position":
            return self.position()
        return self.props[interface][name]

    @dbus.service.method(PROPS, in_signature="s", out_signature="a{sv}")
    def GetAll(self, interface):
        values = dict(self.props.get(interface, {}))
        if interface == PLAYER:
            values["Position"] = self.position()
        return dbus.Dictionary(values, "sv")

    @dbus.service.method(PROPS, in_signature="ssv")
    def Set(self, interface, name, value):
        pass

    @dbus.service.signal(PROPS, signature="sa{sv}as")
    def PropertiesChanged(self, interface, changed, invalidated):
        pass

    @dbus.service.method(PLAYER)
    def Play(self):
        pass

    @dbus.service.method(PLAYER)
    def Pause(self):
        pass

    @dbus.service.method(PLAYER)
    def PlayPause(self):
        pass

    @dbus.service.method(PLAYER)
    def Next(self):
        pass

    @dbus.service.method(PLAYER)
    def Previous(self):
        pass

    @dbus.service.method(PLAYER, in_signature="x")
    def Seek(self, offset):
        pass

    @dbus.service.method(PLAYER, in_signature="ox")
    def SetPosition(self, track, position):
        pass


def main():
    name = sys.argv[1] if len(sys.argv) > 1 else "benchplayer"
    DBusGMainLoop(set_as_default=True)
    bus = dbus.SessionBus()
    player = Player(bus, name)
    keep = dbus.service.BusName(ROOT + "." + name, bus)
    print("ready", flush=True)
    GLib.MainLoop().run()
    del player, keep


main()
