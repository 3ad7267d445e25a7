"""A small desktop notification server for the tests and the benchmark of the reminder.

Runs under dbus-run-session, takes org.freedesktop.Notifications on that session bus and
records every call as one JSON line in the file given with --record (with the time it
arrived, time.time_ns()). Prints "bus ADDRESS" and then "ready" on standard output, and
"notified ID" after each Notify. Lines on standard input make it speak:

    click ID [TOKEN]    ActivationToken (when a token is given), then ActionInvoked "default"
    close ID REASON     NotificationClosed

It ends when standard input closes. --no-name stays on the bus without taking the name.
"""

import argparse
import json
import os
import sys
import time

import dbus
import dbus.mainloop.glib
import dbus.service
from gi.repository import GLib

NAME = "org.freedesktop.Notifications"
PATH = "/org/freedesktop/Notifications"


def plain(value):
    """A D-Bus value as JSON: variants keep their type's name beside the value."""
    if isinstance(value, dbus.Dictionary):
        return {str(k): [type(v).__name__, plain(v)] for k, v in value.items()}
    if isinstance(value, (dbus.Array, list)):
        return [plain(v) for v in value]
    if isinstance(value, (dbus.String, str)):
        return str(value)
    if isinstance(value, (dbus.Boolean, bool)):
        return bool(value)
    return int(value)


class Server(dbus.service.Object):
    def __init__(self, bus, record, caps):
        super().__init__(bus, PATH)
        self.record = record
        self.caps = caps
        self.next_id = 1

    def log(self, method, **args):
        args["method"] = method
        args["arrived_ns"] = time.time_ns()
        with open(self.record, "a", encoding="utf-8") as f:
            f.write(json.dumps(args) + "\n")

    @dbus.service.method(NAME, in_signature="", out_signature="as")
    def GetCapabilities(self):
        self.log("GetCapabilities")
        return self.caps

    @dbus.service.method(NAME, in_signature="", out_signature="ssss")
    def GetServerInformation(self):
        return ("test server", "Quillkeeper tests", "1", "1.2")

    @dbus.service.method(NAME, in_signature="susssasa{sv}i", out_signature="u")
    def Notify(self, app_name, replaces_id, app_icon, summary, body, actions, hints, timeout):
        nid = self.next_id
        self.next_id += 1
        self.log("Notify", app_name=plain(app_name), replaces_id=plain(replaces_id),
                 app_icon=plain(app_icon), summary=plain(summary), body=plain(body),
                 actions=plain(actions), hints=plain(hints), expire_timeout=plain(timeout),
                 id=nid)
        GLib.idle_add(say, "notified %d" % nid)
        return dbus.UInt32(nid)

    @dbus.service.method(NAME, in_signature="u", out_signature="")
    def CloseNotification(self, nid):
        self.log("CloseNotification", id=int(nid))
        self.NotificationClosed(nid, 3)

    @dbus.service.signal(NAME, signature="uu")
    def NotificationClosed(self, nid, reason):
        pass

    @dbus.service.signal(NAME, signature="us")
    def ActionInvoked(self, nid, action):
        pass

    @dbus.service.signal(NAME, signature="us")
    def ActivationToken(self, nid, token):
        pass


def say(line):
    sys.stdout.write(line + "\n")
    sys.stdout.flush()
    return False


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--record", required=True)
    parser.add_argument("--caps", default="actions body body-markup")
    parser.add_argument("--no-name", action="store_true")
    args = parser.parse_args()

    dbus.mainloop.glib.DBusGMainLoop(set_as_default=True)
    bus = dbus.SessionBus()
    server = Server(bus, args.record, args.caps.split())
    if not args.no_name:
        name = dbus.service.BusName(NAME, bus, do_not_queue=True)
        assert name
    loop = GLib.MainLoop()

    def command(source, _condition):
        line = source.readline()
        if not line:
            loop.quit()
            return False
        words = line.split()
        if words and words[0] == "click":
            nid = dbus.UInt32(int(words[1]))
            if len(words) > 2:
                server.ActivationToken(nid, words[2])
            server.ActionInvoked(nid, "default")
        elif words and words[0] == "close":
            server.NotificationClosed(dbus.UInt32(int(words[1])), dbus.UInt32(int(words[2])))
        return True

    GLib.io_add_watch(sys.stdin, GLib.IO_IN | GLib.IO_HUP, command)
    say("bus " + os.environ["DBUS_SESSION_BUS_ADDRESS"])
    say("ready")
    loop.run()


if __name__ == "__main__":
    main()
