#!/usr/bin/env python3
"""A DDE peer on the session bus for the tests: it owns the services named on the command line.

Execute and Poke calls are appended to the log file as "service|method|topic|item|data". The command "refuse"
is answered as not processed, "busy" as busy, and "hang" not at all. A poke stores the data under its item;
a request for "long" answers 300 bytes, one for "hang" never, one for any stored item its data, and anything
else is refused.
Once the names are owned, the peer prints its process id and the bus address on one line.
"""
import os
import sys

import dbus
import dbus.service
from dbus.mainloop.glib import DBusGMainLoop
from gi.repository import GLib

INTERFACE = "org.vantora.Dde"
PATH = "/org/vantora/Dde"


class NotProcessed(dbus.DBusException):
    _dbus_error_name = "org.vantora.Dde.Error.NotProcessed"


class Busy(dbus.DBusException):
    _dbus_error_name = "org.vantora.Dde.Error.Busy"


class Peer(dbus.service.Object):
    def __init__(self, connection, log):
        super().__init__(connection, PATH)
        self.log = log
        self.items = {}
        self.hanging = []

    def record(self, method, topic, item, data):
        with open(self.log, "a", encoding="utf-8") as out:
            out.write("%s|%s|%s|%s|%s\n" % (self.service, method, topic, item, data.decode("cp1252")))

    @dbus.service.method(INTERFACE, in_signature="say", out_signature="", async_callbacks=("ok", "fail"),
                         sender_keyword="sender", connection_keyword="connection", destination_keyword="destination")
    def Execute(self, topic, command, ok, fail, sender=None, connection=None, destination=None):
        self.service = destination.rsplit(".", 1)[1] if destination else "?"
        data = bytes(command)
        self.record("Execute", topic, "", data)
        if data == b"refuse":
            fail(NotProcessed("refused"))
        elif data == b"busy":
            fail(Busy("busy"))
        elif data == b"hang":
            self.hanging.append(ok)
        else:
            ok()

    @dbus.service.method(INTERFACE, in_signature="ssay", out_signature="", destination_keyword="destination")
    def Poke(self, topic, item, data, destination=None):
        self.service = destination.rsplit(".", 1)[1] if destination else "?"
        self.record("Poke", topic, item, bytes(data))
        self.items[str(item)] = bytes(data)

    @dbus.service.method(INTERFACE, in_signature="ss", out_signature="ay", byte_arrays=True,
                         async_callbacks=("ok", "fail"))
    def Request(self, topic, item, ok, fail):
        if item == "long":
            ok(dbus.ByteArray(b"x" * 300))
        elif item == "hang":
            self.hanging.append(ok)
        elif str(item) in self.items:
            ok(dbus.ByteArray(self.items[str(item)]))
        else:
            fail(NotProcessed("no such item"))


def main():
    log = sys.argv[1]
    DBusGMainLoop(set_as_default=True)
    bus = dbus.SessionBus()
    peer = Peer(bus, log)
    names = [dbus.service.BusName(INTERFACE + "." + service, bus) for service in sys.argv[2:]]
    print(os.getpid(), os.environ["DBUS_SESSION_BUS_ADDRESS"], flush=True)
    GLib.MainLoop().run()
    del names, peer


if __name__ == "__main__":
    main()
