#!/usr/bin/env python3
"""Draws the small pictures of the shell widgets (Help menu, ribbon corner and separator, shared
folder, company logo) into src/WidgetComponents/Resources.  Plain Python: a tiny RGBA canvas with
anti-aliased discs, rectangles and thick lines, written as PNG.  Run it again after a change and
commit the pictures."""

import math
import os
import struct
import zlib

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "src", "WidgetComponents", "Resources")


class Canvas:
    def __init__(self, w, h):
        self.w, self.h = w, h
        self.px = [[(0, 0, 0, 0) for _ in range(w)] for _ in range(h)]

    def blend(self, x, y, rgb, a):
        if not (0 <= x < self.w and 0 <= y < self.h) or a <= 0:
            return
        a = min(1.0, a)
        r0, g0, b0, a0 = self.px[y][x]
        a0 /= 255.0
        out = a + a0 * (1 - a)
        if out <= 0:
            return
        mix = [int(round((c * a + c0 * a0 * (1 - a)) / out)) for c, c0 in zip(rgb, (r0, g0, b0))]
        self.px[y][x] = (mix[0], mix[1], mix[2], int(round(out * 255)))

    def coverage(self, x, y, inside, n=4):
        hits = 0
        for i in range(n):
            for j in range(n):
                if inside(x + (i + 0.5) / n, y + (j + 0.5) / n):
                    hits += 1
        return hits / (n * n)

    def shape(self, rgb, inside, alpha=1.0):
        for y in range(self.h):
            for x in range(self.w):
                c = self.coverage(x, y, inside)
                if c:
                    self.blend(x, y, rgb, c * alpha)

    def disc(self, cx, cy, r, rgb):
        self.shape(rgb, lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r)

    def ring(self, cx, cy, r, width, rgb):
        self.shape(rgb, lambda x, y: (r - width) ** 2 <= (x - cx) ** 2 + (y - cy) ** 2 <= r * r)

    def rect(self, x0, y0, x1, y1, rgb, alpha=1.0):
        self.shape(rgb, lambda x, y: x0 <= x <= x1 and y0 <= y <= y1, alpha)

    def line(self, x0, y0, x1, y1, width, rgb):
        dx, dy = x1 - x0, y1 - y0
        length2 = dx * dx + dy * dy

        def inside(x, y):
            t = max(0.0, min(1.0, ((x - x0) * dx + (y - y0) * dy) / length2))
            px, py = x0 + t * dx, y0 + t * dy
            return (x - px) ** 2 + (y - py) ** 2 <= (width / 2) ** 2

        self.shape(rgb, inside)

    def write(self, name):
        raw = b"".join(b"\x00" + b"".join(struct.pack("4B", *p) for p in row) for row in self.px)

        def chunk(tag, data):
            return struct.pack(">I", len(data)) + tag + data + struct.pack(">I", zlib.crc32(tag + data) & 0xFFFFFFFF)

        png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", self.w, self.h, 8, 6, 0, 0, 0))
        png += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
        with open(os.path.join(OUT, name), "wb") as f:
            f.write(png)


BLUE = (0x1E, 0x5F, 0xC8)
WHITE = (0xFF, 0xFF, 0xFF)
GREEN = (0x2E, 0x9A, 0x46)
ORANGE = (0xE8, 0x8A, 0x1A)
GREY = (0x80, 0x80, 0x80)
YELLOW = (0xF2, 0xC0, 0x3A)


def help_icon(size):
    c = Canvas(size, size)
    k = size / 32.0
    c.disc(16 * k, 16 * k, 15 * k, BLUE)
    # The question mark: an arc opening down-left, a stem and a dot.
    for step in range(0, 181, 6):
        a = math.radians(200 - step * 1.25)
        x, y = 16 * k + 5.5 * k * math.cos(a), 12 * k - 5.5 * k * math.sin(a)
        c.disc(x, y, 1.5 * k, WHITE)
    c.line(16 * k, 17.5 * k, 16 * k, 20.5 * k, 3 * k, WHITE)
    c.disc(16 * k, 25 * k, 1.9 * k, WHITE)
    return c


def email_icon():
    c = Canvas(16, 16)
    c.rect(1, 3, 15, 13, (0xF4, 0xF4, 0xF0))
    c.line(1.5, 3.5, 14.5, 3.5, 1, GREY)
    c.line(1.5, 12.5, 14.5, 12.5, 1, GREY)
    c.line(1.5, 3.5, 1.5, 12.5, 1, GREY)
    c.line(14.5, 3.5, 14.5, 12.5, 1, GREY)
    c.line(1.5, 3.8, 8, 9, 1.2, BLUE)
    c.line(14.5, 3.8, 8, 9, 1.2, BLUE)
    return c


def updates_icon():
    c = Canvas(16, 16)
    c.disc(8, 8, 7.5, GREEN)
    c.line(8, 12, 8, 4.5, 2.2, WHITE)
    c.line(8, 4, 4.5, 7.5, 2.2, WHITE)
    c.line(8, 4, 11.5, 7.5, 2.2, WHITE)
    return c


def info_icon():
    c = Canvas(16, 16)
    c.disc(8, 8, 7.5, BLUE)
    c.disc(8, 4.5, 1.3, WHITE)
    c.rect(6.9, 6.8, 9.1, 12.5, WHITE)
    return c


def about_icon():
    c = Canvas(16, 16)
    c.disc(8, 8, 7.5, ORANGE)
    c.disc(8, 8, 5.2, WHITE)
    c.disc(8, 8, 3.0, ORANGE)
    return c


def separator():
    c = Canvas(2, 64)
    for y in range(64):
        # Strongest in the middle, fading out at both ends.
        a = max(0.0, 1 - abs(y - 31.5) / 32.0) * 0.85
        c.blend(0, y, (0x90, 0x90, 0x98), a)
        c.blend(1, y, WHITE, a * 0.8)
    return c


def shared_folder():
    c = Canvas(32, 32)
    c.rect(3, 8, 14, 12, (0xD9, 0xA2, 0x2C))
    c.rect(3, 11, 29, 26, YELLOW)
    c.line(3, 26, 29, 26, 1.2, (0xB8, 0x86, 0x1E))
    # Two people: the folder is shared.
    c.disc(20, 15.5, 2.3, BLUE)
    c.disc(25, 15.5, 2.3, GREEN)
    c.shape(BLUE, lambda x, y: (x - 20) ** 2 / 16 + (y - 23) ** 2 / 9 <= 1 and y <= 23.5)
    c.shape(GREEN, lambda x, y: (x - 25) ** 2 / 16 + (y - 23) ** 2 / 9 <= 1 and y <= 23.5)
    return c


def logo():
    c = Canvas(32, 32)
    c.disc(16, 16, 15, (0x12, 0x3A, 0x7A))
    # A stylised Z of three strokes: the program's mark.
    c.line(9, 9.5, 23, 9.5, 3.2, WHITE)
    c.line(23, 9.5, 9, 22.5, 3.2, WHITE)
    c.line(9, 22.5, 23, 22.5, 3.2, WHITE)
    c.disc(24, 8, 2.2, (0x4F, 0xC3, 0xF7))
    return c


def main():
    os.makedirs(OUT, exist_ok=True)
    # The Help menu and the ribbon corner show the same picture.
    help_icon(16).write("Help.png")
    email_icon().write("HelpMenuEmail.png")
    updates_icon().write("HelpMenuUpdates.png")
    info_icon().write("HelpMenuInfo.png")
    about_icon().write("HelpMenuAbout.png")
    separator().write("RibbonBarSeparator.png")
    shared_folder().write("ComplianceSharedFolder.png")
    logo().write("Qlx.png")


if __name__ == "__main__":
    main()
