#!/usr/bin/env python3
"""Draws the icon a phone shows for the installed web game: a road sweeping across a dark
square, with its yellow centre line. Full bleed, so that the launcher may cut it to any shape
("maskable"). Writes icon-192.png and icon-512.png into the folder given (the web build calls
it; nothing of it is committed).

    python3 tools/web/app_icon.py OUT_DIR
"""
import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets"))
from png_writer import write_png  # noqa: E402

BACKGROUND = (16, 19, 28)
ROAD = (70, 74, 84)
VERGE = (235, 235, 235)
LINE = (255, 200, 40)


def centre(x):
    """The road's centre line, in unit coordinates (y down), as a function of x."""
    return 0.5 + 0.22 * math.sin((x - 0.5) * 2.6)


def colour(x, y):
    d = y - centre(x)
    if abs(d) > 0.17:
        return BACKGROUND
    if abs(d) > 0.145:
        return VERGE
    # A dashed centre line: dashes along x.
    if abs(d) < 0.016 and (x * 7.0) % 1.0 < 0.55:
        return LINE
    return ROAD


def draw(size):
    pixels = []
    for py in range(size):
        for px in range(size):
            # 2x2 samples per pixel smooth the edges.
            acc = [0, 0, 0]
            for sy in (0.25, 0.75):
                for sx in (0.25, 0.75):
                    c = colour((px + sx) / size, (py + sy) / size)
                    for i in range(3):
                        acc[i] += c[i]
            pixels.extend(v // 4 for v in acc)
    return pixels


def main(argv):
    if len(argv) != 2:
        print("usage: app_icon.py OUT_DIR", file=sys.stderr)
        return 2
    os.makedirs(argv[1], exist_ok=True)
    for size in (192, 512):
        write_png(os.path.join(argv[1], f"icon-{size}.png"), size, size, draw(size))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
