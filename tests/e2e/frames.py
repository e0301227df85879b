#!/usr/bin/env python3
"""Counts the frames the game draws, as the X server's damage reports.

    frames.py FILE

Asks the X server of $DISPLAY (its DAMAGE extension) to report drawing on the
screen, and writes to FILE the number of frames drawn so far, then the middle
of the last few times between them in milliseconds (0 until there are any).
Drawing that arrives within one short tick counts as one frame, so a frame
sent to the screen in pieces is counted once. Runs until the display goes away.

The server tells of each frame as it is drawn: nothing is grabbed or compared,
so counting costs next to nothing, however large the screen and however fast
the game draws. A screenshot with ImageMagick takes most of a second on a
loaded machine, where the game may draw a frame a second: the end-to-end tests
wait for frames counted here rather than guess how long a loaded machine takes
to draw them.
"""
import collections
import ctypes
import os
import select
import sys
import time

# Drawing within one tick is one frame: the game draws at most 60 a second.
TICK_SECONDS = 0.012
DAMAGE_REPORT_NON_EMPTY = 3
DAMAGE_NOTIFY = 0


def open_x():
    x = ctypes.cdll.LoadLibrary("libX11.so.6")
    damage = ctypes.cdll.LoadLibrary("libXdamage.so.1")
    x.XOpenDisplay.restype = ctypes.c_void_p
    x.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x.XDefaultRootWindow.restype = ctypes.c_ulong
    x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    x.XConnectionNumber.argtypes = [ctypes.c_void_p]
    x.XPending.argtypes = [ctypes.c_void_p]
    x.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.c_void_p]
    x.XFlush.argtypes = [ctypes.c_void_p]
    damage.XDamageQueryExtension.argtypes = [ctypes.c_void_p, ctypes.POINTER(ctypes.c_int),
                                             ctypes.POINTER(ctypes.c_int)]
    damage.XDamageCreate.restype = ctypes.c_ulong
    damage.XDamageCreate.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int]
    damage.XDamageSubtract.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_ulong]
    # A loaded machine may hand out the display a moment before it takes
    # connections: try for some seconds.
    display = None
    for _ in range(25):
        display = x.XOpenDisplay(None)
        if display:
            break
        time.sleep(0.2)
    if not display:
        sys.exit("frames.py: cannot open the display")
    return x, damage, display


def write_count(path, count, gaps):
    gap = sorted(gaps)[len(gaps) // 2] if gaps else 0
    with open(path + ".tmp", "w") as out:
        out.write("%d %d\n" % (count, gap))
    os.replace(path + ".tmp", path)


def drain_damage(x, damage, display, region, notify_type):
    """True when the server reported drawing since the last call."""
    event = ctypes.create_string_buffer(192)  # an XEvent is 24 longs
    drawn = False
    while x.XPending(display):
        x.XNextEvent(display, event)
        if ctypes.c_int.from_buffer(event).value == notify_type:
            drawn = True
    if drawn:
        # Clears what was reported, so the next drawing reports anew.
        damage.XDamageSubtract(display, region, 0, 0)
        x.XFlush(display)
    return drawn


def main():
    path = sys.argv[1]
    x, damage, display = open_x()
    event_base, error_base = ctypes.c_int(), ctypes.c_int()
    if not damage.XDamageQueryExtension(display, ctypes.byref(event_base), ctypes.byref(error_base)):
        sys.exit("frames.py: the display has no DAMAGE extension")
    region = damage.XDamageCreate(display, x.XDefaultRootWindow(display), DAMAGE_REPORT_NON_EMPTY)
    x.XFlush(display)
    notify_type = event_base.value + DAMAGE_NOTIFY
    connection = x.XConnectionNumber(display)
    changes = 0
    gaps = collections.deque(maxlen=7)
    changed_at = None
    write_count(path, changes, gaps)
    while True:
        # Waits for the server to say something; a closed display reads as
        # end of file, which Xlib ends the program on. Xlib may already hold
        # an event it read while sending, which the socket no longer shows:
        # its queue is asked first, and the wait is short.
        if not x.XPending(display):
            select.select([connection], [], [], 0.1)
        if not drain_damage(x, damage, display, region, notify_type):
            continue
        now = time.monotonic()
        if changed_at is not None:
            gaps.append(int((now - changed_at) * 1000))
        changed_at = now
        changes += 1
        write_count(path, changes, gaps)
        time.sleep(TICK_SECONDS)


if __name__ == "__main__":
    sys.exit(main())
