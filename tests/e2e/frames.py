#!/usr/bin/env python3
"""Counts the frames the game draws, as changes of the X screen.

    frames.py FILE

Grabs the whole screen of $DISPLAY about ten times a second and writes to
FILE the number of grabs so far that differed from the one before (each is
at least one frame the game drew), then the middle of the last few times
between them in milliseconds (0 until there are any). Runs until the display
goes away.

A screenshot with ImageMagick takes most of a second on a loaded machine,
where the game may draw a frame a second: the end-to-end tests wait for
frames counted here rather than guess how long a loaded machine takes to
draw them.
"""
import collections
import ctypes
import os
import sys
import time
import zlib

ZPIXMAP = 2
ALL_PLANES = ctypes.c_ulong(~0 & 0xFFFFFFFFFFFFFFFF)


class XImage(ctypes.Structure):
    # The leading fields of Xlib's XImage, as far as they are read here.
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.c_void_p), ("byte_order", ctypes.c_int),
                ("bitmap_unit", ctypes.c_int), ("bitmap_bit_order", ctypes.c_int),
                ("bitmap_pad", ctypes.c_int), ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int),
                ("bits_per_pixel", ctypes.c_int)]


def open_x():
    x = ctypes.cdll.LoadLibrary("libX11.so.6")
    x.XOpenDisplay.restype = ctypes.c_void_p
    x.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x.XDefaultRootWindow.restype = ctypes.c_ulong
    x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    x.XDisplayWidth.argtypes = [ctypes.c_void_p, ctypes.c_int]
    x.XDisplayHeight.argtypes = [ctypes.c_void_p, ctypes.c_int]
    x.XGetImage.restype = ctypes.POINTER(XImage)
    x.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                            ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
    x.XFree.argtypes = [ctypes.c_void_p]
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
    return x, display


def grab_checksum(x, display, root, width, height):
    image = x.XGetImage(display, root, 0, 0, width, height, ALL_PLANES, ZPIXMAP)
    if not image:
        return None
    try:
        size = image.contents.bytes_per_line * image.contents.height
        return zlib.crc32(ctypes.string_at(image.contents.data, size))
    finally:
        x.XFree(image.contents.data)
        x.XFree(image)


def write_count(path, count, gaps):
    gap = sorted(gaps)[len(gaps) // 2] if gaps else 0
    with open(path + ".tmp", "w") as out:
        out.write("%d %d\n" % (count, gap))
    os.replace(path + ".tmp", path)


def main():
    path = sys.argv[1]
    x, display = open_x()
    root = x.XDefaultRootWindow(display)
    width, height = x.XDisplayWidth(display, 0), x.XDisplayHeight(display, 0)
    last = grab_checksum(x, display, root, width, height)
    changes = 0
    gaps = collections.deque(maxlen=7)
    changed_at = None
    write_count(path, changes, gaps)
    while True:
        time.sleep(0.1)
        checksum = grab_checksum(x, display, root, width, height)
        if checksum is not None and checksum != last:
            now = time.monotonic()
            if changed_at is not None:
                gaps.append(int((now - changed_at) * 1000))
            changed_at = now
            changes += 1
            last = checksum
            write_count(path, changes, gaps)


if __name__ == "__main__":
    sys.exit(main())
