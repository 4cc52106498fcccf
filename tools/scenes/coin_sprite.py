"""Writes content/textures/coin.png: a gold coin with a rim and a raised centre, transparent corners."""
import math
import os
import struct
import zlib

SIZE = 64
OUT = os.path.normpath(os.path.join(os.path.dirname(__file__), "..", "..", "content", "textures", "coin.png"))


def pixel(x, y):
    c = (SIZE - 1) / 2
    dx, dy = (x - c) / c, (y - c) / c
    r = math.hypot(dx, dy)
    if r > 1.0:
        return (0, 0, 0, 0)
    edge = max(0.0, min(1.0, (1.0 - r) * c))  # soft outer edge, one pixel wide
    light = 0.75 + 0.25 * (-dx - dy) / math.sqrt(2)  # lit from the top-left
    if r > 0.82:
        tone = 0.78  # the rim
    elif r > 0.72:
        tone = 1.05  # the bevel inside the rim
    else:
        tone = 0.95 + 0.1 * (0.72 - r)
    # A raised bar in the middle, like a stamped mark.
    if abs(dx) < 0.14 and abs(dy) < 0.42:
        tone *= 1.15
    shade = max(0.0, min(1.0, light * tone))
    return (int(255 * min(1, 1.0 * shade + 0.05)), int(255 * 0.78 * shade), int(255 * 0.18 * shade), int(255 * edge))


def write_png(path):
    rows = b"".join(b"\0" + b"".join(struct.pack("4B", *pixel(x, y)) for x in range(SIZE)) for y in range(SIZE))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b"")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(png)


if __name__ == "__main__":
    write_png(OUT)
    print(os.path.relpath(OUT))
