#!/usr/bin/env python3
"""orknet from Python through ctypes: log in to a camera, read its clock, set
it to this computer's time (UTC), read its identity, log out.

usage: orknet_example.py HOST PORT USER      (the password in ORKNET_PASSWORD)

The library is found as "liborknet.so.0", or at the path in ORKNET_LIBRARY.
"""
import ctypes
import datetime
import os
import sys

ORKNET_OK = 0
ORKNET_CFG_DEVICEINFO = 1
ORKNET_CFG_TIME = 2


class ParamTime(ctypes.Structure):
    """ORKNET_CFG_TIME: the year counts from 1900; the two high bits of
    second are the device's."""
    _pack_ = 1
    _fields_ = [("year", ctypes.c_uint8), ("month", ctypes.c_uint8), ("day", ctypes.c_uint8),
                ("week", ctypes.c_uint8), ("hour", ctypes.c_uint8), ("minute", ctypes.c_uint8),
                ("second", ctypes.c_uint8)]

    def text(self):
        return "%04d-%02d-%02d %02d:%02d:%02d" % (1900 + self.year, self.month, self.day, self.hour,
                                                  self.minute, self.second & 0x3F)


class ParamDeviceInfo(ctypes.Structure):
    """ORKNET_CFG_DEVICEINFO (586 bytes), as far as a plain get fills it; the
    fields of the extended read are left as bytes."""
    _pack_ = 1
    _fields_ = [("name", ctypes.c_char * 32), ("reserved0", ctypes.c_uint8 * 2),
                ("mac_addr", ctypes.c_uint8 * 6), ("ip", ctypes.c_uint32), ("submask", ctypes.c_uint32),
                ("gateway", ctypes.c_uint32), ("listen_port", ctypes.c_uint16), ("http_port", ctypes.c_uint16),
                ("reserved1", ctypes.c_uint8 * 2), ("update_port", ctypes.c_uint16), ("id", ctypes.c_char * 16),
                ("version", ctypes.c_char * 48), ("reserved2", ctypes.c_uint8 * 24),
                ("serial", ctypes.c_char * 24), ("extended", ctypes.c_uint8 * 414)]


assert ctypes.sizeof(ParamTime) == 7 and ctypes.sizeof(ParamDeviceInfo) == 586


def load():
    lib = ctypes.CDLL(os.environ.get("ORKNET_LIBRARY", "liborknet.so.0"))
    lib.ORKNET_Login.argtypes = [ctypes.c_char_p, ctypes.c_uint16, ctypes.c_char_p, ctypes.c_char_p,
                                 ctypes.c_uint32, ctypes.POINTER(ctypes.c_uint32)]
    lib.ORKNET_Logout.argtypes = [ctypes.c_uint32]
    lib.ORKNET_GetServerConfig.argtypes = [ctypes.c_uint32, ctypes.c_uint32, ctypes.c_void_p,
                                           ctypes.POINTER(ctypes.c_uint32), ctypes.c_uint32]
    lib.ORKNET_SetServerConfig.argtypes = [ctypes.c_uint32, ctypes.c_uint32, ctypes.c_void_p, ctypes.c_uint32,
                                           ctypes.c_uint32]
    for function in (lib.ORKNET_Login, lib.ORKNET_Logout, lib.ORKNET_GetServerConfig, lib.ORKNET_SetServerConfig):
        function.restype = ctypes.c_int32
    return lib


def get(lib, session, code, record):
    size = ctypes.c_uint32(ctypes.sizeof(record))
    result = lib.ORKNET_GetServerConfig(session, code, ctypes.byref(record), ctypes.byref(size), 0)
    if result != ORKNET_OK:
        raise RuntimeError("reading record %d failed: 0x%08x" % (code, result & 0xFFFFFFFF))


def main():
    password = os.environ.get("ORKNET_PASSWORD")
    if len(sys.argv) != 4 or password is None:
        print("usage: ORKNET_PASSWORD=... orknet_example.py HOST PORT USER", file=sys.stderr)
        return 2
    host, port, user = sys.argv[1], int(sys.argv[2]), sys.argv[3]
    lib = load()

    session = ctypes.c_uint32(0)
    result = lib.ORKNET_Login(host.encode(), port, user.encode("latin-1"), password.encode("latin-1"), 0,
                              ctypes.byref(session))
    if result != ORKNET_OK:
        print("login failed: 0x%08x" % (result & 0xFFFFFFFF), file=sys.stderr)
        return 1
    print("logged in, session %d" % session.value)
    try:
        clock = ParamTime()
        get(lib, session, ORKNET_CFG_TIME, clock)
        print("device time: " + clock.text())

        now = datetime.datetime.now(datetime.timezone.utc)
        clock.year, clock.month, clock.day = now.year - 1900, now.month, now.day
        clock.hour, clock.minute, clock.second = now.hour, now.minute, (clock.second & 0xC0) | now.second
        lib.ORKNET_SetServerConfig(session, ORKNET_CFG_TIME, ctypes.byref(clock), ctypes.sizeof(clock), 0)
        # A set returns ORKNET_OK whatever the device answered: read it back.
        get(lib, session, ORKNET_CFG_TIME, clock)
        if (clock.year + 1900, clock.month, clock.day) != (now.year, now.month, now.day):
            print("the device did not take the time", file=sys.stderr)
            return 1
        print("set to: " + clock.text())

        info = ParamDeviceInfo()
        get(lib, session, ORKNET_CFG_DEVICEINFO, info)
        print("device: %s, serial %s, MAC %s, firmware %s" % (
            info.name.decode("latin-1"), info.serial.decode("latin-1"),
            ":".join("%02x" % b for b in info.mac_addr), info.version.decode("latin-1")))
    except RuntimeError as error:
        print(error, file=sys.stderr)
        return 1
    finally:
        result = lib.ORKNET_Logout(session)
        print("logged out: %d" % result)
    return 0


if __name__ == "__main__":
    sys.exit(main())
