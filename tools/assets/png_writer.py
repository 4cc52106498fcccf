"""Writes RGB or RGBA images as PNG files with the standard library only (zlib for the data)."""
import struct
import zlib


def _chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def write_png(path, width, height, pixels, channels=3):
    """`pixels` is a flat list of width*height*channels integers in 0..255, rows from the top."""
    if len(pixels) != width * height * channels:
        raise ValueError(f"{path}: expected {width * height * channels} values, got {len(pixels)}")
    stride = width * channels
    raw = bytearray()
    for y in range(height):
        raw.append(0)  # filter: none
        raw.extend(bytes(pixels[y * stride:(y + 1) * stride]))
    colour_type = 2 if channels == 3 else 6
    header = struct.pack(">IIBBBBB", width, height, 8, colour_type, 0, 0, 0)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(_chunk(b"IHDR", header))
        f.write(_chunk(b"IDAT", zlib.compress(bytes(raw), 9)))
        f.write(_chunk(b"IEND", b""))
