#!/usr/bin/env python3
"""Draws the UI's pictures: white shapes on a clear background that each Image tints with its
colour. Writes PNG files into content/ui/ (run from anywhere; the output is committed).

    python3 tools/sprites/ui_sprites.py

Shapes are drawn by coverage: each pixel is sampled on a 4x4 grid, so edges are smooth.
"""
import math
import os
import struct
import zlib

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "content", "ui")
SAMPLES = 4


def write_png(path, width, height, pixels):
    """pixels: list of rows, each a list of (r, g, b, a) bytes."""
    raw = b"".join(b"\x00" + bytes(v for px in row for v in px) for row in pixels)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


def render(width, height, inside, shade=lambda x, y: 1.0):
    """inside(x, y) -> bool in unit coordinates (0..1, y down); shade(x, y) -> brightness."""
    rows = []
    for py in range(height):
        row = []
        for px in range(width):
            hits = 0
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    x = (px + (sx + 0.5) / SAMPLES) / width
                    y = (py + (sy + 0.5) / SAMPLES) / height
                    hits += 1 if inside(x, y) else 0
            a = hits / (SAMPLES * SAMPLES)
            v = max(0.0, min(1.0, shade((px + 0.5) / width, (py + 0.5) / height)))
            c = int(round(255 * v))
            row.append((c, c, c, int(round(255 * a))))
        rows.append(row)
    return rows


def rounded_rect(w, h, r):
    """Unit-space test for a rectangle of aspect w:h with corner radius r (in the same units)."""
    def inside(x, y):
        X, Y = x * w, y * h
        cx = min(max(X, r), w - r)
        cy = min(max(Y, r), h - r)
        return (X - cx) ** 2 + (Y - cy) ** 2 <= r * r
    return inside


def disc(x, y, cx=0.5, cy=0.5, r=0.5):
    return (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def ring(x, y, r_out, r_in):
    d = math.hypot(x - 0.5, y - 0.5)
    return r_in <= d <= r_out


def polar(x, y):
    """Angle in degrees clockwise from straight up, and distance from the centre."""
    return (math.degrees(math.atan2(x - 0.5, 0.5 - y)) % 360, math.hypot(x - 0.5, y - 0.5))


def gloss(x, y):
    # A soft light from above: the shape is brightest at the top and a little darker below.
    return 1.0 - 0.22 * y


def wheel(x, y):
    """A steering wheel: rim, hub and three spokes (left, right, down)."""
    a, d = polar(x, y)
    if 0.40 <= d <= 0.495:
        return True
    if d <= 0.13:
        return True
    for spoke in (90, 270, 180):
        off = abs(((a - spoke + 180) % 360) - 180)
        if d < 0.42 and off * math.pi / 180 * max(d, 0.01) < 0.05:
            return True
    return False


def dial(x, y):
    """A gauge face's ring with ticks over a 240-degree sweep, open at the bottom."""
    a, d = polar(x, y)
    swept = a <= 120 or a >= 240
    if swept and 0.455 <= d <= 0.49:
        return True
    if not swept:
        return False
    step = 240 / 12
    rel = (a + 120) % 360
    nearest = round(rel / step) * step
    off = abs(rel - nearest)
    major = int(round(nearest / step)) % 2 == 0
    inner = 0.36 if major else 0.40
    return inner <= d <= 0.455 and off * math.pi / 180 * d < (0.012 if major else 0.007)


def lock(x, y):
    """A padlock: body with a keyhole and a shackle above."""
    body = rounded_rect(1, 1, 0.06)
    bx, by = (x - 0.2) / 0.6, (y - 0.45) / 0.45
    in_body = 0 <= bx <= 1 and 0 <= by <= 1 and body(bx, by)
    hole = disc(x, y, 0.5, 0.62, 0.06) or (abs(x - 0.5) < 0.025 and 0.62 <= y <= 0.78)
    d = math.hypot(x - 0.5, y - 0.42)
    shackle = 0.17 <= d <= 0.25 and y <= 0.45 + 0.001
    legs = (0.25 <= x <= 0.33 or 0.67 <= x <= 0.75) and 0.42 <= y <= 0.47
    return (in_body and not hole) or shackle or legs


def arrow(x, y):
    """A solid triangle pointing right."""
    return 0.22 <= x <= 0.8 and abs(y - 0.5) <= (0.8 - x) * 0.62


def pause(x, y):
    return (0.26 <= x <= 0.42 or 0.58 <= x <= 0.74) and 0.22 <= y <= 0.78


def main():
    os.makedirs(OUT, exist_ok=True)
    shapes = {
        "button.png": (192, 64, rounded_rect(3, 1, 0.28), gloss),
        "panel.png": (128, 128, rounded_rect(1, 1, 0.12), lambda x, y: 1.0 - 0.12 * y),
        "circle.png": (128, 128, disc, gloss),
        "ring.png": (128, 128, lambda x, y: ring(x, y, 0.5, 0.42), lambda x, y: 1.0),
        "wheel.png": (256, 256, wheel, lambda x, y: 1.0),
        "dial.png": (256, 256, dial, lambda x, y: 1.0),
        "lock.png": (128, 128, lock, lambda x, y: 1.0),
        "arrow.png": (128, 128, arrow, lambda x, y: 1.0),
        "pause.png": (96, 96, pause, lambda x, y: 1.0),
    }
    for name, (w, h, inside, shade) in shapes.items():
        write_png(os.path.join(OUT, name), w, h, render(w, h, inside, shade))
        print("wrote", os.path.join("content", "ui", name))


if __name__ == "__main__":
    main()
