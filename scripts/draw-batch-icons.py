#!/usr/bin/env python3
"""Draws the pictures of the batch tool bar, the batch outline buttons and the batch status cell
into src/batchsystem/Resources, with the canvas of draw-shell-icons.py.  Tool-bar pictures come in
a small (32 px) and a large (48 px) size; the status pictures are 16 px.  Run it again after a
change and commit the pictures."""

import importlib.util
import os

HERE = os.path.dirname(os.path.abspath(__file__))
_spec = importlib.util.spec_from_file_location("shell_icons", os.path.join(HERE, "draw-shell-icons.py"))
shell = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(shell)
shell.OUT = os.path.join(HERE, "..", "src", "batchsystem", "Resources")
Canvas = shell.Canvas

BLUE = (0x1E, 0x5F, 0xC8)
DARK = (0x33, 0x3B, 0x48)
GREEN = (0x2E, 0x9A, 0x46)
RED = (0xC8, 0x2A, 0x2A)
YELLOW = (0xF2, 0xC0, 0x3A)
WHITE = (0xFF, 0xFF, 0xFF)
GREY = (0x80, 0x80, 0x80)


def polygon(c, points, rgb):
    def inside(x, y):
        hit = False
        n = len(points)
        for i in range(n):
            x0, y0 = points[i]
            x1, y1 = points[(i + 1) % n]
            if (y0 > y) != (y1 > y) and x < x0 + (y - y0) * (x1 - x0) / (y1 - y0):
                hit = not hit
        return hit

    c.shape(rgb, inside)


def scaled(size, draw):
    c = Canvas(size, size)
    k = size / 32.0
    draw(c, lambda *v: [t * k for t in v], k)
    return c


def tri_right(c, s, x0, x1, rgb):
    polygon(c, [tuple(s(x0, 6)), tuple(s(x1, 16)), tuple(s(x0, 26))], rgb)


def tri_left(c, s, x0, x1, rgb):
    polygon(c, [tuple(s(x1, 6)), tuple(s(x0, 16)), tuple(s(x1, 26))], rgb)


def bar(c, s, x0, x1, rgb):
    c.rect(*s(x0, 6, x1, 26), rgb)


def first(c, s, k):
    bar(c, s, 5, 9, BLUE)
    tri_left(c, s, 9, 26, BLUE)


def last(c, s, k):
    tri_right(c, s, 6, 23, BLUE)
    bar(c, s, 23, 27, BLUE)


def back(c, s, k):
    tri_left(c, s, 7, 25, BLUE)


def forward(c, s, k):
    tri_right(c, s, 7, 25, BLUE)


def fast_forward(c, s, k):
    tri_right(c, s, 3, 17, GREEN)
    tri_right(c, s, 15, 29, GREEN)


def stop(c, s, k):
    c.rect(*s(7, 7, 25, 25), RED)


def redo(c, s, k):
    c.ring(*s(16, 17, 10), 4 * k, GREEN)
    polygon(c, [tuple(s(19, 2)), tuple(s(29, 8)), tuple(s(19, 14))], GREEN)


def exit_icon(c, s, k):
    c.line(*s(8, 8, 24, 24), 4 * k, RED)
    c.line(*s(24, 8, 8, 24), 4 * k, RED)


def edit(c, s, k):
    c.rect(*s(5, 4, 22, 28), GREY)
    c.rect(*s(7, 6, 20, 26), WHITE)
    for y in (10, 14, 18):
        c.rect(*s(9, y, 18, y + 1), DARK)
    c.line(*s(27, 9, 15, 23), 4 * k, YELLOW)
    c.line(*s(15, 23, 13, 27), 2 * k, DARK)


def choose(c, s, k):
    for i, y in enumerate((6, 14, 22)):
        c.rect(*s(5, y, 27, y + 5), BLUE if i == 1 else DARK)


def plus(c, s, k):
    c.rect(*s(13, 5, 19, 27), GREEN)
    c.rect(*s(5, 13, 27, 19), GREEN)


def delete(c, s, k):
    c.rect(*s(5, 13, 27, 19), RED)


def update(c, s, k):
    c.rect(*s(7, 4, 25, 28), GREY)
    c.rect(*s(9, 6, 23, 26), WHITE)
    c.ring(*s(16, 16, 6), 2.5 * k, BLUE)
    polygon(c, [tuple(s(18, 7)), tuple(s(23, 10)), tuple(s(18, 13))], BLUE)


def rows(c, s, x0):
    for y in (6, 14, 22):
        c.rect(*s(x0, y, 28, y + 3), DARK)


def indent(c, s, k):
    rows(c, s, 14)
    polygon(c, [tuple(s(3, 9)), tuple(s(11, 16)), tuple(s(3, 23))], BLUE)


def outdent(c, s, k):
    rows(c, s, 14)
    polygon(c, [tuple(s(11, 9)), tuple(s(3, 16)), tuple(s(11, 23))], BLUE)


def up(c, s, k):
    polygon(c, [tuple(s(16, 5)), tuple(s(27, 17)), tuple(s(5, 17))], BLUE)
    c.rect(*s(12, 17, 20, 27), BLUE)


def down(c, s, k):
    polygon(c, [tuple(s(16, 27)), tuple(s(27, 15)), tuple(s(5, 15))], BLUE)
    c.rect(*s(12, 5, 20, 15), BLUE)


def start_at(c, s, k):
    rows(c, s, 12)
    polygon(c, [tuple(s(3, 12)), tuple(s(10, 16)), tuple(s(3, 20))], GREEN)


def success(c, s, k):
    c.disc(*s(16, 16, 15), GREEN)
    c.line(*s(9, 16, 14, 22), 4 * k, WHITE)
    c.line(*s(14, 22, 24, 10), 4 * k, WHITE)


def warning(c, s, k):
    polygon(c, [tuple(s(16, 2)), tuple(s(31, 29)), tuple(s(1, 29))], YELLOW)
    c.rect(*s(14, 10, 18, 20), DARK)
    c.rect(*s(14, 23, 18, 26), DARK)


def error(c, s, k):
    c.disc(*s(16, 16, 15), RED)
    c.line(*s(10, 10, 22, 22), 4 * k, WHITE)
    c.line(*s(22, 10, 10, 22), 4 * k, WHITE)


TOOLBAR = {"Edit": edit, "First": first, "Back": back, "Redo": redo, "Forward": forward, "Last": last,
           "FastForward": fast_forward, "Stop": stop, "Exit": exit_icon}
OUTLINE = {"Choose": choose, "Plus": plus, "Delete": delete, "Update": update, "Indent": indent,
           "Outdent": outdent, "Up": up, "Down": down, "StartAt": start_at}
STATUS = {"Success": success, "Warning": warning, "Error": error}


def main():
    os.makedirs(shell.OUT, exist_ok=True)
    for name, draw in TOOLBAR.items():
        scaled(32, draw).write(name + ".png")
        scaled(48, draw).write(name + "48.png")
    for name, draw in OUTLINE.items():
        scaled(32, draw).write(name + ".png")
    for name, draw in STATUS.items():
        scaled(16, draw).write(name + ".png")


if __name__ == "__main__":
    main()
