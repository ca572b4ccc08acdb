#!/usr/bin/env python3
"""Draws the handle and cursor pictures of the canvas objects (src/Graphics/Canvas/DragControls/).

Run it again after changing a picture here; it writes plain RGBA PNGs with the standard library
only.  Cursors are white arrows with a black outline on a transparent ground, the handle a dark
blue square with a white rim, the rotation grip a round arrow.
"""
import math
import os
import struct
import sys
import zlib


def png(path, width, height, pixels):
    raw = b"".join(b"\x00" + bytes(pixels[y * width * 4:(y + 1) * width * 4]) for y in range(height))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n")
        out.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)))
        out.write(chunk(b"IDAT", zlib.compress(raw, 9)))
        out.write(chunk(b"IEND", b""))


class Canvas:
    def __init__(self, size):
        self.size = size
        self.px = [0] * (size * size * 4)

    def put(self, x, y, color):
        if 0 <= x < self.size and 0 <= y < self.size:
            i = (y * self.size + x) * 4
            self.px[i:i + 4] = list(color)

    def shape(self, inside, color):
        for y in range(self.size):
            for x in range(self.size):
                if inside(x + 0.5, y + 0.5):
                    self.put(x, y, color)

    def save(self, path):
        png(path, self.size, self.size, self.px)


def near_segment(ax, ay, bx, by, r):
    def inside(x, y):
        dx, dy = bx - ax, by - ay
        t = max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy)))
        return math.hypot(x - (ax + t * dx), y - (ay + t * dy)) <= r
    return inside


def in_polygon(points):
    def inside(x, y):
        result = False
        j = len(points) - 1
        for i in range(len(points)):
            xi, yi = points[i]
            xj, yj = points[j]
            if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
                result = not result
            j = i
        return result
    return inside


BLACK = (0, 0, 0, 255)
WHITE = (255, 255, 255, 255)


def outlined(size, shapes, fill, rim=1.5):
    """The union of the shapes in the fill colour with a black rim of the given width round it."""
    canvas = Canvas(size)
    mask = [[any(inside(x + 0.5, y + 0.5) for inside in shapes) for x in range(size)] for y in range(size)]
    reach = int(math.ceil(rim))
    for y in range(size):
        for x in range(size):
            if mask[y][x]:
                canvas.put(x, y, fill)
                continue
            near = any(mask[y + dy][x + dx]
                       for dy in range(-reach, reach + 1) for dx in range(-reach, reach + 1)
                       if 0 <= y + dy < size and 0 <= x + dx < size and math.hypot(dx, dy) <= rim)
            if near:
                canvas.put(x, y, BLACK)
    return canvas


def double_arrow(size, angle):
    """A two-headed arrow through the centre of a size x size picture at the angle (degrees)."""
    c = size / 2
    ux, uy = math.cos(math.radians(angle)), -math.sin(math.radians(angle))
    vx, vy = -uy, ux
    half = size * 0.40
    head = size * 0.22
    wing = size * 0.17
    shapes = []
    a = (c - ux * (half - head), c - uy * (half - head))
    b = (c + ux * (half - head), c + uy * (half - head))
    shapes.append(near_segment(a[0], a[1], b[0], b[1], 1.3))
    for s in (1, -1):
        tip = (c + s * ux * half, c + s * uy * half)
        base = (tip[0] - s * ux * head, tip[1] - s * uy * head)
        shapes.append(in_polygon([tip, (base[0] + vx * wing, base[1] + vy * wing),
                                  (base[0] - vx * wing, base[1] - vy * wing)]))
    return outlined(size, shapes, WHITE)


def cross(size):
    c = size / 2
    arm = size * 0.40
    canvas = outlined(size, [near_segment(c - arm, c, c + arm, c, 1.0), near_segment(c, c - arm, c, c + arm, 1.0)],
                      WHITE)
    canvas.shape(lambda x, y: math.hypot(x - c, y - c) <= 1.6, (200, 0, 0, 255))
    return canvas


def handle(size):
    canvas = Canvas(size)
    canvas.shape(lambda x, y: 1 <= x <= size - 1 and 1 <= y <= size - 1, BLACK)
    canvas.shape(lambda x, y: 2 <= x <= size - 2 and 2 <= y <= size - 2, WHITE)
    canvas.shape(lambda x, y: 4 <= x <= size - 4 and 4 <= y <= size - 4, (20, 60, 160, 255))
    return canvas


def rotate(size):
    c = size / 2
    radius = size * 0.30

    def ring(x, y):
        d = math.hypot(x - c, y - c)
        a = math.degrees(math.atan2(c - y, x - c)) % 360
        return abs(d - radius) <= 0.9 and not (20 < a < 80)

    tip_angle = math.radians(20)
    tx, ty = c + radius * math.cos(tip_angle), c - radius * math.sin(tip_angle)
    tri = [(tx - 3.2, ty - 1.0), (tx + 3.2, ty - 1.0), (tx, ty + 3.6)]
    return outlined(size, [ring, in_polygon(tri)], (20, 120, 40, 255), rim=1.0)


def box(x0, y0, x1, y1):
    return lambda x, y: x0 <= x <= x1 and y0 <= y <= y1


def framed(canvas, x0, y0, x1, y1, fill, rim=BLACK):
    """A filled rectangle with a one-pixel rim, corners given in pixels (inclusive)."""
    canvas.shape(box(x0, y0, x1 + 1, y1 + 1), rim)
    canvas.shape(box(x0 + 1, y0 + 1, x1, y1), fill)


DARK = (40, 40, 60, 255)
PAPER = (250, 250, 250, 255)
BLUE = (40, 90, 190, 255)
GREY = (170, 170, 180, 255)


def copy_icon(size=16):
    """Two overlapping sheets of paper with lines of text."""
    canvas = Canvas(size)
    framed(canvas, 1, 1, 9, 11, PAPER, DARK)
    framed(canvas, 6, 4, 14, 14, PAPER, DARK)
    for y in (7, 9, 11):
        canvas.shape(box(8, y, 13, y + 1), GREY)
    return canvas


def save_icon(size=16):
    """A disk: blue body, white label, grey shutter."""
    canvas = Canvas(size)
    framed(canvas, 1, 1, 14, 14, BLUE, DARK)
    canvas.shape(box(4, 2, 12, 7), PAPER)
    canvas.shape(box(5, 10, 11, 15), GREY)
    canvas.shape(box(9, 11, 10, 14), DARK)
    return canvas


def edit_icon(size=32):
    """A sheet of properties with a pencil across it."""
    canvas = Canvas(size)
    framed(canvas, 3, 2, 22, 28, PAPER, DARK)
    for y in (7, 11, 15, 19, 23):
        canvas.shape(box(6, y, 19, y + 1.5), GREY)
    canvas.shape(near_segment(13, 27, 27, 9, 2.6), (230, 170, 40, 255))
    canvas.shape(near_segment(26, 10, 28.5, 7, 2.4), (200, 80, 80, 255))
    canvas.shape(near_segment(11.5, 29.5, 13.5, 26.5, 1.4), DARK)
    return canvas


def stacked_icon(front_on_top, size=16):
    """Two squares, the blue one drawn over the grey one (bring to front) or under it (send to back)."""
    canvas = Canvas(size)
    back, front = (1, 1, 9, 9), (6, 6, 14, 14)
    if front_on_top:
        framed(canvas, *back, GREY, DARK)
        framed(canvas, *front, BLUE, DARK)
    else:
        framed(canvas, *front, GREY, DARK)
        framed(canvas, *back, BLUE, DARK)
    return canvas


def delete_icon(size=16):
    """A red cross."""
    red = (200, 30, 30, 255)
    return outlined(size, [near_segment(3.5, 3.5, 12.5, 12.5, 1.6), near_segment(12.5, 3.5, 3.5, 12.5, 1.6)], red,
                    rim=0.8)


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
        os.path.dirname(os.path.abspath(__file__)), "..", "src", "Graphics", "Canvas", "DragControls")
    os.makedirs(folder, exist_ok=True)
    pictures = {
        "ControlHandle16.png": handle(16),
        "SizeFDiagCursor32.png": double_arrow(32, 135),
        "SizeBDiagCursor32.png": double_arrow(32, 45),
        "SizeVerCursor32.png": double_arrow(32, 90),
        "SizeHorCursor32.png": double_arrow(32, 0),
        "CrossCursor32.png": cross(32),
        "Rotate16.png": rotate(16),
        "Copy.png": copy_icon(),
        "Save.png": save_icon(),
        "EditProperties32.png": edit_icon(),
        "bringtofront.png": stacked_icon(True),
        "sendtoback.png": stacked_icon(False),
        "Delete.png": delete_icon(),
    }
    for name, canvas in pictures.items():
        canvas.save(os.path.join(folder, name))


if __name__ == "__main__":
    main()
