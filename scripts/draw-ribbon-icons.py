#!/usr/bin/env python3
"""Draws the pictures of the main window's ribbon, canvas tools and start page into
src/MainWindow/Resources (32 x 32 PNGs; the ribbon scales them to 16 x 16 for its small buttons),
the 16 x 16 window icon and the maker's logo (SVG).  It uses the tiny canvas of
draw-shell-icons.py.  Run it again after a change and commit the pictures."""

import importlib.util
import math
import os

HERE = os.path.dirname(os.path.abspath(__file__))
_spec = importlib.util.spec_from_file_location("shell_icons", os.path.join(HERE, "draw-shell-icons.py"))
shell = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(shell)
Canvas = shell.Canvas

OUT = os.path.join(HERE, "..", "src", "MainWindow", "Resources")
shell.OUT = OUT

BLUE = (0x1E, 0x5F, 0xC8)
LIGHTBLUE = (0x4F, 0xA3, 0xF0)
NAVY = (0x12, 0x3A, 0x7A)
GREEN = (0x2E, 0x9A, 0x46)
RED = (0xD0, 0x33, 0x2E)
ORANGE = (0xE8, 0x8A, 0x1A)
YELLOW = (0xF2, 0xC0, 0x3A)
PURPLE = (0x7B, 0x4F, 0xC0)
GREY = (0x70, 0x70, 0x78)
LIGHT = (0xF4, 0xF4, 0xF0)
WHITE = (0xFF, 0xFF, 0xFF)
DARK = (0x30, 0x30, 0x38)


# --- Building blocks (32 x 32) ------------------------------------------------------------------


def frame(c, x0, y0, x1, y1, rgb, w=1.4):
    c.line(x0, y0, x1, y0, w, rgb)
    c.line(x1, y0, x1, y1, w, rgb)
    c.line(x1, y1, x0, y1, w, rgb)
    c.line(x0, y1, x0, y0, w, rgb)


def page(c, x0=7, y0=3, x1=25, y1=29):
    c.rect(x0, y0, x1, y1, LIGHT)
    frame(c, x0, y0, x1, y1, GREY)
    for y in range(int(y0) + 6, int(y1) - 3, 4):
        c.line(x0 + 3, y, x1 - 3, y, 1.2, (0xB0, 0xB0, 0xB8))


def folder(c, rgb=YELLOW):
    c.rect(3, 7, 13, 11, (0xD9, 0xA2, 0x2C))
    c.rect(3, 10, 29, 26, rgb)
    c.line(3, 26, 29, 26, 1.2, (0xB8, 0x86, 0x1E))


def disk(c, rgb=BLUE):
    c.rect(4, 4, 28, 28, rgb)
    c.rect(9, 4, 23, 13, LIGHT)
    c.rect(18, 6, 21, 11, rgb)
    c.rect(8, 17, 24, 28, WHITE)


def plus(c, cx, cy, r, rgb, w=4):
    c.line(cx - r, cy, cx + r, cy, w, rgb)
    c.line(cx, cy - r, cx, cy + r, w, rgb)


def cross(c, cx, cy, r, rgb, w=4):
    c.line(cx - r, cy - r, cx + r, cy + r, w, rgb)
    c.line(cx - r, cy + r, cx + r, cy - r, w, rgb)


def arrow(c, x0, y0, x1, y1, rgb, w=3):
    c.line(x0, y0, x1, y1, w, rgb)
    a = math.atan2(y1 - y0, x1 - x0)
    for s in (-1, 1):
        c.line(x1, y1, x1 - 7 * math.cos(a + s * 0.5), y1 - 7 * math.sin(a + s * 0.5), w, rgb)


def triangle_right(c, x0, y0, x1, y1, rgb):
    cy = (y0 + y1) / 2
    c.shape(rgb, lambda x, y: x0 <= x <= x1 and abs(y - cy) <= (y1 - y0) / 2 * (x1 - x) / (x1 - x0))


def curve(c, rgb, w=2.2, peak=16, width=5, base=26, x0=3, x1=29):
    prev = None
    for i in range(0, 61):
        x = x0 + (x1 - x0) * i / 60
        y = base - (base - 6) * math.exp(-((x - peak) ** 2) / (2 * width * width))
        if prev:
            c.line(prev[0], prev[1], x, y, w, rgb)
        prev = (x, y)


def badge(c, kind, rgb):
    """A small sign at the lower right: plus, cross, star or tick."""
    c.disc(24, 24, 7, WHITE)
    c.disc(24, 24, 6, rgb)
    if kind == "plus":
        plus(c, 24, 24, 3.5, WHITE, 2.2)
    elif kind == "cross":
        cross(c, 24, 24, 3, WHITE, 2.2)
    elif kind == "tick":
        c.line(20.5, 24, 23, 27, 2.2, WHITE)
        c.line(23, 27, 27.5, 20.5, 2.2, WHITE)
    elif kind == "arrow":
        arrow(c, 20, 24, 28, 24, WHITE, 2)


def letter_p(c, rgb):
    c.line(11, 7, 11, 25, 3.4, rgb)
    for step in range(0, 181, 8):
        a = math.radians(90 - step)
        c.disc(14 + 5 * math.cos(a), 11.5 - 4.5 * math.sin(a), 1.7, rgb)
    c.line(11, 7, 14, 7, 3.4, rgb)
    c.line(11, 16, 14, 16, 3.4, rgb)


def dots(c, rgb, seed=3):
    x, y = 9.0, 20.0
    for i in range(28):
        seed = (seed * 1103515245 + 12345) & 0x7FFFFFFF
        dx = (seed % 1000) / 1000.0 - 0.5
        seed = (seed * 1103515245 + 12345) & 0x7FFFFFFF
        dy = (seed % 1000) / 1000.0 - 0.5
        x = min(27, max(6, x + dx * 6 + 0.5))
        y = min(26, max(5, y + dy * 6 - 0.4))
        c.disc(x, y, 1.2, rgb)


def axes(c):
    c.line(5, 4, 5, 27, 1.6, DARK)
    c.line(5, 27, 29, 27, 1.6, DARK)


def gear(c, cx, cy, r, rgb):
    c.shape(rgb, lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r
            or ((x - cx) ** 2 + (y - cy) ** 2 <= (r + 3) ** 2
                and math.cos(8 * math.atan2(y - cy, x - cx)) > 0.3))
    c.disc(cx, cy, r * 0.45, WHITE)


def table(c, rgb=BLUE, rows=4, cols=3):
    c.rect(4, 6, 28, 26, WHITE)
    c.rect(4, 6, 28, 10, rgb)
    frame(c, 4, 6, 28, 26, GREY, 1.2)
    for i in range(1, rows):
        y = 10 + i * 16 / rows
        c.line(4, y, 28, y, 1, GREY)
    for j in range(1, cols):
        x = 4 + j * 24 / cols
        c.line(x, 6, x, 26, 1, GREY)


def wand(c):
    c.line(6, 26, 20, 12, 3.2, DARK)
    c.line(18, 14, 21, 11, 3.2, WHITE)
    for a in range(0, 360, 45):
        r = math.radians(a)
        c.line(23, 9, 23 + 6 * math.cos(r), 9 + 6 * math.sin(r), 1.4, YELLOW)
    c.disc(23, 9, 2.2, ORANGE)


def star(c, cx, cy, r, rgb):
    pts = []
    for i in range(10):
        a = math.radians(-90 + 36 * i)
        rr = r if i % 2 == 0 else r * 0.45
        pts.append((cx + rr * math.cos(a), cy + rr * math.sin(a)))

    def inside(x, y):
        n, j, hit = len(pts), len(pts) - 1, False
        for i in range(n):
            xi, yi = pts[i]
            xj, yj = pts[j]
            if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi + 1e-9) + xi:
                hit = not hit
            j = i
        return hit

    c.shape(rgb, inside)


def people(c, rgb):
    c.disc(16, 10, 5, rgb)
    c.shape(rgb, lambda x, y: (x - 16) ** 2 / 100 + (y - 27) ** 2 / 81 <= 1 and y <= 27)


def tube(c, rgb):
    c.rect(12, 3, 20, 6, GREY)
    c.rect(13, 6, 19, 24, LIGHT)
    c.disc(16, 24, 3, LIGHT)
    c.rect(13, 15, 19, 24, rgb)
    c.disc(16, 24, 3, rgb)
    frame(c, 13, 6, 19, 24, GREY, 1)


# --- The pictures --------------------------------------------------------------------------------


def icon(draw):
    c = Canvas(32, 32)
    draw(c)
    return c


def profile(c, on):
    axes(c)
    curve(c, GREEN if on else GREY, 2.6, peak=12, width=4)
    curve(c, BLUE if on else GREY, 2.6, peak=22, width=3)
    if on is not None:
        badge(c, "tick" if on else "cross", GREEN if on else RED)


RIBBON = {
    "AddCalc": lambda c: (c.rect(5, 4, 23, 28, LIGHT), frame(c, 5, 4, 23, 28, GREY), c.rect(8, 7, 20, 12, GREEN),
                          [c.rect(8 + 4.5 * i, 15 + 4.5 * j, 11 + 4.5 * i, 18 + 4.5 * j, GREY)
                           for i in range(3) for j in range(2)], badge(c, "plus", GREEN)),
    "ArchiveMethod": lambda c: (c.rect(4, 8, 28, 28, (0xC8, 0x9A, 0x5C)), c.rect(3, 4, 29, 10, (0xA8, 0x7A, 0x3C)),
                                c.rect(13, 14, 19, 17, LIGHT)),
    "CellTypeLegend": lambda c: ([(c.disc(8, 8 + 8 * i, 3, col), c.line(14, 8 + 8 * i, 27, 8 + 8 * i, 2, GREY))
                                  for i, col in enumerate((RED, GREEN, BLUE))]),
    "CellTypeWizard": lambda c: ([c.disc(x, y, r, col) for x, y, r, col in
                                  ((11, 20, 7, GREEN), (20, 13, 6, BLUE), (22, 23, 4, ORANGE))], star(c, 8, 7, 5, YELLOW)),
    "ChooseDataset": lambda c: ([(c.rect(5 + 4 * i, 5 + 4 * i, 21 + 4 * i, 19 + 4 * i, WHITE),
                                  frame(c, 5 + 4 * i, 5 + 4 * i, 21 + 4 * i, 19 + 4 * i, BLUE)) for i in range(3)]),
    "ChooseFile": lambda c: (page(c, 6, 3, 22, 27), arrow(c, 29, 16, 19, 16, GREEN, 3)),
    "Classify": lambda c: (c.disc(10, 11, 6, RED), c.disc(22, 11, 6, GREEN), c.disc(16, 22, 6, BLUE)),
    "CleanMethod": lambda c: (letter_p(c, BLUE), c.line(18, 28, 28, 14, 3, (0xA8, 0x7A, 0x3C)),
                              [c.line(14 + i * 2, 28, 18 + i * 2, 22, 1.4, YELLOW) for i in range(3)]),
    "Copy": lambda c: (page(c, 4, 3, 19, 22), page(c, 13, 10, 28, 29)),
    "Cursor": lambda c: c.shape(DARK, lambda x, y: x >= 9 and y >= 4 and (y - 4) >= (x - 9) * 1.0 and
                                (x - 9) + 0.55 * (y - 4) <= 18 and y <= 26 or (14 <= x <= 18 and 18 <= y <= 28 and
                                                                             abs((x - 16) - (y - 23) * 0.35) < 2)),
    "Cut": lambda c: (c.ring(10, 24, 4.5, 2, RED), c.ring(22, 24, 4.5, 2, RED), c.line(12, 20, 22, 4, 2.4, GREY),
                      c.line(20, 20, 10, 4, 2.4, GREY)),
    "Database": lambda c: ([c.shape(BLUE if i % 2 == 0 else LIGHTBLUE,
                                    lambda x, y, i=i: ((x - 16) ** 2 / 144 + (y - (8 + 7 * i)) ** 2 / 16 <= 1)
                                    or (4 <= x <= 28 and 8 + 7 * i <= y <= 14 + 7 * i and i < 3)) for i in range(4)]),
    "Delete": lambda c: cross(c, 16, 16, 9, RED, 5),
    "DeleteMethod": lambda c: (letter_p(c, BLUE), badge(c, "cross", RED)),
    "EditZones": lambda c: (axes(c), curve(c, BLUE, 2.2), [c.line(x, 6, x, 26, 1.6, ORANGE) for x in (11, 21)]),
    "Enrich": lambda c: (c.shape(BLUE, lambda x, y: 4 <= y <= 12 and abs(x - 16) <= 12 - (y - 4) * 0.9
                                 or 12 <= y <= 28 and abs(x - 16) <= 3), [c.disc(x, 7, 1.3, WHITE) for x in (10, 16, 22)]),
    "Exclamation": lambda c: (c.disc(16, 16, 14, ORANGE), c.line(16, 7, 16, 19, 4, WHITE), c.disc(16, 24, 2.3, WHITE)),
    "Exit": lambda c: (c.rect(5, 4, 17, 28, (0xA8, 0x7A, 0x3C)), c.disc(14, 16, 1.3, YELLOW),
                       arrow(c, 16, 16, 29, 16, RED, 3)),
    "Export": lambda c: (page(c, 4, 3, 20, 29), arrow(c, 14, 16, 29, 16, GREEN, 3)),
    "ExpressionProfile": lambda c: profile(c, None),
    "ExpressionProfileOn": lambda c: profile(c, True),
    "ExpressionProfileOff": lambda c: profile(c, False),
    "EyeGlasses": lambda c: (c.ring(9, 18, 6, 2.2, DARK), c.ring(23, 18, 6, 2.2, DARK), c.line(15, 17, 17, 17, 2, DARK),
                             c.line(3, 16, 1, 11, 2, DARK), c.line(29, 16, 31, 11, 2, DARK)),
    "FastForward": lambda c: (triangle_right(c, 3, 7, 16, 25, BLUE), triangle_right(c, 16, 7, 29, 25, BLUE)),
    "Forward": lambda c: triangle_right(c, 8, 5, 26, 27, GREEN),
    "Gears": lambda c: (gear(c, 12, 13, 6, GREY), gear(c, 23, 22, 4.5, BLUE)),
    "GreenMarker": lambda c: (c.line(8, 24, 22, 10, 7, GREEN), c.line(22, 10, 26, 6, 4, DARK), c.line(4, 28, 9, 23, 2.4, GREEN)),
    "Grid": lambda c: table(c),
    "Halvex2": lambda c: (c.disc(16, 16, 13, (0xE8, 0xEE, 0xF8)), c.ring(16, 16, 13, 1.6, NAVY),
                          c.shape(ORANGE, lambda x, y: (x - 16) ** 2 + (y - 16) ** 2 <= 100 and x <= 16),
                          c.shape(LIGHTBLUE, lambda x, y: (x - 16) ** 2 + (y - 16) ** 2 <= 100 and x > 16)),
    "HeatMap": lambda c: ([c.rect(4 + 6 * i, 4 + 6 * j, 9.5 + 6 * i, 9.5 + 6 * j,
                                  (min(255, 60 + 50 * ((i + j) % 5)), 60 + 30 * (j % 3), max(40, 220 - 45 * i)))
                           for i in range(4) for j in range(4)]),
    "Income": lambda c: (c.disc(16, 16, 3, NAVY), [(c.line(16, 16, 16 + 11 * math.cos(math.radians(a)),
                                                           16 + 11 * math.sin(math.radians(a)), 1.4, GREY),
                                                    c.disc(16 + 11 * math.cos(math.radians(a)),
                                                           16 + 11 * math.sin(math.radians(a)), 2.6, col))
                                                   for a, col in ((0, RED), (72, GREEN), (144, BLUE), (216, ORANGE),
                                                                  (288, PURPLE))]),
    "Info": lambda c: (c.disc(16, 16, 14, BLUE), c.disc(16, 9, 2.3, WHITE), c.rect(14, 13, 18, 25, WHITE)),
    "Key": lambda c: (c.ring(10, 12, 6, 3, YELLOW), c.line(14, 16, 27, 27, 3.2, YELLOW), c.line(22, 22, 19, 25, 3, YELLOW),
                      c.line(25, 25, 22, 28, 3, YELLOW)),
    "Legend": lambda c: (c.rect(4, 5, 28, 27, WHITE), frame(c, 4, 5, 28, 27, GREY, 1.2),
                         [(c.line(7, 10 + 6 * i, 13, 10 + 6 * i, 2.6, col), c.line(16, 10 + 6 * i, 25, 10 + 6 * i, 1.4, GREY))
                          for i, col in enumerate((GREEN, BLUE, ORANGE))]),
    "List": lambda c: ([(c.disc(7, 8 + 6 * i, 1.8, BLUE), c.line(12, 8 + 6 * i, 27, 8 + 6 * i, 2, GREY)) for i in range(4)]),
    "MeasurementWizard": lambda c: (axes(c), curve(c, GREEN, 2.6), star(c, 25, 7, 5, YELLOW)),
    "MethodManager": lambda c: (folder(c, LIGHTBLUE), gear(c, 22, 20, 4, GREY)),
    "Model": lambda c: ([c.disc(x, y, r, col) for x, y, r, col in
                         ((10, 10, 5, GREEN), (22, 10, 5, BLUE), (16, 22, 6, ORANGE))],
                        c.line(10, 10, 22, 10, 1.4, GREY), c.line(10, 10, 16, 22, 1.4, GREY), c.line(22, 10, 16, 22, 1.4, GREY)),
    "ModelDesign": lambda c: ([c.rect(x, y, x + 8, y + 6, col) for x, y, col in
                               ((12, 3, NAVY), (4, 14, GREEN), (20, 14, BLUE), (12, 24, ORANGE))],
                              c.line(16, 9, 8, 14, 1.4, GREY), c.line(16, 9, 24, 14, 1.4, GREY),
                              c.line(8, 20, 16, 24, 1.4, GREY), c.line(24, 20, 16, 24, 1.4, GREY)),
    "New": lambda c: (page(c), badge(c, "plus", GREEN)),
    "NewMethod": lambda c: (letter_p(c, BLUE), badge(c, "plus", GREEN)),
    "Normalize": lambda c: (axes(c), curve(c, GREY, 1.6, peak=12, width=3), curve(c, BLUE, 2.4, peak=18, width=5)),
    "OpenFile": lambda c: folder(c),
    "OpenMethod": lambda c: (folder(c), letter_p(c, BLUE)),
    "OptimizeModel": lambda c: (axes(c), curve(c, BLUE, 2.4), c.line(9, 25, 27, 7, 2, RED), badge(c, "tick", GREEN)),
    "Options": lambda c: (gear(c, 16, 16, 8, BLUE)),
    "Ostrel": lambda c: ([c.disc(x, y, 2.4, col) for x, y, col in
                          ((8, 9, RED), (11, 7, RED), (10, 12, RED), (22, 10, BLUE), (24, 13, BLUE), (20, 12, BLUE),
                           (14, 23, GREEN), (17, 25, GREEN), (12, 26, GREEN), (25, 24, ORANGE))]),
    # The map's dots with a pencil over them: edit the map's graphics.
    "OstrelEdit": lambda c: ([c.disc(x, y, 2.4, col) for x, y, col in
                              ((7, 8, RED), (10, 6, RED), (9, 11, RED), (21, 8, BLUE), (24, 11, BLUE),
                               (8, 24, GREEN), (12, 26, GREEN))],
                             c.line(11, 25, 25, 11, 4.5, ORANGE), c.line(25, 11, 28, 8, 4.5, RED),
                             c.line(8, 28, 11, 25, 2, DARK)),
    "Overlay": lambda c: (axes(c), curve(c, RED, 2.2, peak=13, width=4), curve(c, BLUE, 2.2, peak=19, width=4)),
    "Palette": lambda c: (c.disc(16, 16, 13, (0xE8, 0xD5, 0xB0)), c.disc(22, 22, 3, WHITE),
                          [c.disc(x, y, 2.6, col) for x, y, col in ((9, 12, RED), (14, 8, YELLOW), (21, 9, GREEN), (9, 20, BLUE))]),
    "Paste": lambda c: (c.rect(5, 5, 23, 28, (0xC8, 0x9A, 0x5C)), c.rect(10, 3, 18, 8, GREY), page(c, 13, 11, 28, 29)),
    "Plus": lambda c: (c.disc(16, 16, 14, GREEN), plus(c, 16, 16, 8, WHITE, 4.5)),
    "Print": lambda c: (c.rect(9, 3, 23, 12, LIGHT), frame(c, 9, 3, 23, 12, GREY), c.rect(3, 11, 29, 23, GREY),
                        c.rect(8, 19, 24, 29, WHITE), frame(c, 8, 19, 24, 29, GREY), c.disc(25, 15, 1.3, GREEN)),
    "Printer": lambda c: (c.rect(3, 11, 29, 23, GREY), c.rect(8, 5, 24, 11, LIGHT), c.rect(8, 20, 24, 27, WHITE),
                          gear(c, 24, 24, 3.5, BLUE)),
    "Relations": lambda c: ([c.disc(x, y, 4, col) for x, y, col in ((8, 8, BLUE), (24, 8, GREEN), (16, 24, ORANGE))],
                            c.line(8, 8, 24, 8, 1.8, GREY), c.line(24, 8, 16, 24, 1.8, GREY), c.line(16, 24, 8, 8, 1.8, GREY)),
    "Repeat": lambda c: ([c.disc(16 + 10 * math.cos(math.radians(a)), 16 + 10 * math.sin(math.radians(a)), 1.8, GREEN)
                          for a in range(-60, 220, 8)], arrow(c, 21, 6, 25, 9, GREEN, 3)),
    "Save": lambda c: disk(c),
    "SaveAs": lambda c: (disk(c), c.line(16, 26, 29, 13, 3, ORANGE)),
    "SaveMethod": lambda c: (disk(c, NAVY), letter_p(c, WHITE)),
    "Script": lambda c: (page(c, 6, 3, 26, 29), c.line(10, 10, 22, 10, 2, BLUE), c.line(12, 15, 22, 15, 2, GREEN),
                         c.line(12, 20, 20, 20, 2, GREEN)),
    "SearchArchives": lambda c: (c.rect(4, 10, 24, 28, (0xC8, 0x9A, 0x5C)), c.ring(20, 12, 6, 2.4, DARK),
                                 c.line(24, 16, 29, 22, 3.2, DARK)),
    "SelectParam": lambda c: (axes(c), [c.rect(8 + 5 * i, 27 - h, 11 + 5 * i, 27, BLUE if i != 2 else ORANGE)
                                        for i, h in enumerate((8, 14, 20, 11))]),
    "StarBlue": lambda c: star(c, 16, 17, 13, BLUE),
    "StatsApply": lambda c: (axes(c), [c.rect(8 + 6 * i, 27 - h, 12 + 6 * i, 27, GREEN) for i, h in enumerate((9, 15, 12))],
                             badge(c, "arrow", BLUE)),
    "StatsReset": lambda c: (axes(c), [c.rect(8 + 6 * i, 27 - h, 12 + 6 * i, 27, GREY) for i, h in enumerate((9, 15, 12))],
                             badge(c, "cross", RED)),
    "StatsTrack": lambda c: (axes(c), [c.rect(8 + 6 * i, 27 - h, 12 + 6 * i, 27, BLUE) for i, h in enumerate((9, 15, 19))],
                             c.line(7, 17, 26, 5, 2, RED)),
    "Stop": lambda c: (c.disc(16, 16, 14, RED), c.rect(10, 10, 22, 22, WHITE)),
    "Sum": lambda c: (c.line(8, 6, 24, 6, 3, NAVY), c.line(8, 6, 17, 16, 3, NAVY), c.line(17, 16, 8, 26, 3, NAVY),
                      c.line(8, 26, 24, 26, 3, NAVY)),
    "Sync": lambda c: ([c.disc(16 + 10 * math.cos(math.radians(a)), 16 + 10 * math.sin(math.radians(a)), 1.8, BLUE)
                        for a in list(range(200, 340, 8)) + list(range(20, 160, 8))],
                       arrow(c, 24, 8, 27, 12, BLUE, 2.6), arrow(c, 8, 24, 5, 20, BLUE, 2.6)),
    "TestTube": lambda c: tube(c, PURPLE),
    "Transform": lambda c: (axes(c), [c.disc(6 + i * 0.5, 26 - 20 * math.log10(1 + i * 0.4) / math.log10(9.8), 1.3, BLUE)
                                      for i in range(0, 46, 1)]),
    "Update": lambda c: (page(c, 5, 3, 22, 28), arrow(c, 27, 5, 27, 22, GREEN, 3.2)),
    "WandQlx": lambda c: wand(c),
    "ZV_Summary": lambda c: (c.disc(16, 16, 13, (0xE8, 0xEE, 0xF8)),
                             [c.disc(x, y, r, col) for x, y, r, col in ((11, 12, 5, GREEN), (21, 12, 4, BLUE),
                                                                        (16, 22, 5, ORANGE))]),
    "ZoneTable": lambda c: (table(c, ORANGE, 3, 2)),
}

CANVAS = {
    "Arrow": lambda c: arrow(c, 5, 27, 26, 6, DARK, 2.6),
    "Edit": lambda c: (c.line(7, 25, 23, 9, 5, ORANGE), c.line(23, 9, 26, 6, 5, RED), c.line(5, 27, 7, 25, 2, DARK)),
    "Ellipse": lambda c: c.shape(BLUE, lambda x, y: 0.78 <= (x - 16) ** 2 / 169 + (y - 16) ** 2 / 81 <= 1.0),
    "Line": lambda c: c.line(5, 26, 27, 6, 2.4, DARK),
    "Rectangle": lambda c: frame(c, 5, 8, 27, 24, BLUE, 2.2),
    "Text": lambda c: (c.line(8, 6, 24, 6, 3.4, DARK), c.line(16, 6, 16, 27, 3.4, DARK), c.line(12, 27, 20, 27, 2, DARK)),
}

PLOTS = {
    "1pHist": lambda c: (axes(c), [c.rect(7 + 3 * i, 27 - h, 9 + 3 * i, 27, BLUE)
                                   for i, h in enumerate((3, 6, 12, 18, 21, 16, 9, 5))]),
    "2pDots": lambda c: (axes(c), dots(c, BLUE)),
}


def window_icon_16():
    c = Canvas(16, 16)
    c.disc(8, 8, 7.5, NAVY)
    c.line(4.5, 4.8, 11.5, 4.8, 1.7, WHITE)
    c.line(11.5, 4.8, 4.5, 11.2, 1.7, WHITE)
    c.line(4.5, 11.2, 11.5, 11.2, 1.7, WHITE)
    return c


LOGO_SVG = """<svg xmlns="http://www.w3.org/2000/svg" width="48" height="48" viewBox="0 0 48 48">
  <defs>
    <linearGradient id="g" x1="0" y1="0" x2="0" y2="1">
      <stop offset="0" stop-color="#2f6fd0"/>
      <stop offset="1" stop-color="#123a7a"/>
    </linearGradient>
  </defs>
  <rect x="2" y="2" width="44" height="44" rx="9" fill="url(#g)"/>
  <path d="M13 15 H33 L15 33 H35" fill="none" stroke="#ffffff" stroke-width="4.5"
        stroke-linecap="round" stroke-linejoin="round"/>
  <circle cx="36" cy="12" r="3.5" fill="#4fc3f7"/>
</svg>
"""


def main():
    os.makedirs(OUT, exist_ok=True)
    for name, draw in RIBBON.items():
        icon(draw).write("Ribbon_%s.png" % name)
    for name, draw in CANVAS.items():
        icon(draw).write("Canvas_%s.png" % name)
    for name, draw in PLOTS.items():
        icon(draw).write("Plot_%s.png" % name)
    window_icon_16().write("ZorvaneNew_16.png")
    with open(os.path.join(OUT, "BranvikLogo.svg"), "w") as f:
        f.write(LOGO_SVG)
    # The resource file lists what was drawn.
    lines = ['<!DOCTYPE RCC>', '<RCC version="1.0">', '  <qresource prefix="/Ribbon">']
    lines += ['    <file alias="%s.png">Resources/Ribbon_%s.png</file>' % (n, n) for n in sorted(RIBBON)]
    lines += ['    <file alias="BranvikLogo.svg">Resources/BranvikLogo.svg</file>', '  </qresource>',
              '  <qresource prefix="/CanvasActions">']
    lines += ['    <file alias="%s.png">Resources/Canvas_%s.png</file>' % (n, n) for n in sorted(CANVAS)]
    lines += ['  </qresource>', '  <qresource prefix="/RIDizuvi">']
    lines += ['    <file alias="%s.png">Resources/Plot_%s.png</file>' % (n, n) for n in sorted(PLOTS)]
    lines += ['  </qresource>', '  <qresource prefix="/">',
              '    <file alias="ZorvaneNew_16.png">Resources/ZorvaneNew_16.png</file>', '  </qresource>', '</RCC>', '']
    with open(os.path.join(HERE, "..", "src", "MainWindow", "MainWindow.qrc"), "w") as f:
        f.write("\n".join(lines))


if __name__ == "__main__":
    main()
