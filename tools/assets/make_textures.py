"""Writes the textures of the race levels into content/textures/: asphalt with its markings,
kerb stripes, grass, gravel verge, guard rail, the scenery atlas, water and the sky gradient.
Deterministic: the same script writes the same files."""
import math
import os
import random
import sys

sys.path.insert(0, os.path.dirname(__file__))
from png_writer import write_png  # noqa: E402

OUT = os.path.join(os.path.dirname(__file__), "..", "..", "content", "textures")


def clamp(v):
    return max(0, min(255, int(v)))


def smooth_noise(size, cells, rng):
    """Value noise that tiles: a grid of random values interpolated with smoothstep."""
    grid = [[rng.random() for _ in range(cells)] for _ in range(cells)]
    out = []
    for y in range(size):
        for x in range(size):
            fx, fy = x * cells / size, y * cells / size
            x0, y0 = int(fx), int(fy)
            tx, ty = fx - x0, fy - y0
            tx, ty = tx * tx * (3 - 2 * tx), ty * ty * (3 - 2 * ty)
            a = grid[y0 % cells][x0 % cells]
            b = grid[y0 % cells][(x0 + 1) % cells]
            c = grid[(y0 + 1) % cells][x0 % cells]
            d = grid[(y0 + 1) % cells][(x0 + 1) % cells]
            out.append((a * (1 - tx) + b * tx) * (1 - ty) + (c * (1 - tx) + d * tx) * ty)
    return out


def image(size, shade):
    px = []
    for y in range(size):
        for x in range(size):
            px.extend(clamp(c) for c in shade(x, y))
    return px


def asphalt():
    """u runs across the carriageway (0 left edge, 1 right edge), v along one road copy."""
    size = 256
    rng = random.Random(2)
    coarse = smooth_noise(size, 16, rng)
    fine = [rng.random() for _ in range(size * size)]

    def shade(x, y):
        u, v = (x + 0.5) / size, 1 - (y + 0.5) / size
        g = 70 + 22 * coarse[y * size + x] + 14 * fine[y * size + x]
        col = (g, g, g * 1.04)
        edge = 0.035 < u < 0.065 or 0.935 < u < 0.965
        centre = abs(u - 0.5) < 0.014 and v < 0.55
        if edge or centre:
            w = 215 + 20 * fine[y * size + x]
            col = (w, w, w * 0.96)
        return col

    return size, image(size, shade)


def kerb():
    size = 64

    def shade(x, y):
        v = 1 - (y + 0.5) / size
        red = int(v * 4) % 2 == 0
        n = 8 * math.sin(x * 1.7 + y * 0.9)
        return (200 + n, 30 + n, 28 + n) if red else (230 + n, 230 + n, 226 + n)

    return size, image(size, shade)


def noise_texture(seed, base, spread, cells=8):
    size = 128
    rng = random.Random(seed)
    coarse = smooth_noise(size, cells, rng)
    fine = [rng.random() for _ in range(size * size)]

    def shade(x, y):
        k = coarse[y * size + x] - 0.5
        f = fine[y * size + x] - 0.5
        return tuple(base[i] + spread[i] * k + 0.35 * spread[i] * f for i in range(3))

    return size, image(size, shade)


def guard_rail():
    size = 64

    def shade(x, y):
        v = (y + 0.5) / size
        if v < 0.5:  # the rail: galvanised steel with a ridge
            g = 175 + 40 * math.cos(v * 4 * math.pi)
            return (g, g, g + 6)
        g = 95 + 10 * math.sin(x * 0.8)  # the posts
        return (g, g, g)

    return size, image(size, shade)


def scenery_atlas():
    """Four regions side by side in u: bark, leaves, rock, walls with windows; v is the height
    within a region. Each mesh of the scenery maps its faces into one region."""
    w, h = 256, 128
    rng = random.Random(5)
    leaf_noise = smooth_noise(h, 16, rng)
    rock_noise = smooth_noise(h, 8, rng)
    fine = [rng.random() for _ in range(w * h)]
    px = []
    for y in range(h):
        for x in range(w):
            region, lx = divmod(x, 64)
            f = fine[y * w + x] - 0.5
            if region == 0:
                g = 90 + 30 * math.sin(lx * 0.9) + 20 * f
                c = (g * 0.85, g * 0.6, g * 0.38)
            elif region == 1:
                k = leaf_noise[y * h + (lx * 2) % h] - 0.5
                c = (50 + 50 * k + 30 * f, 110 + 70 * k + 30 * f, 42 + 30 * k + 20 * f)
            elif region == 2:
                k = rock_noise[y * h + (lx * 2) % h] - 0.5
                g = 130 + 80 * k + 30 * f
                c = (g, g * 0.97, g * 0.92)
            else:
                fy = y % 16
                window = 4 <= lx % 16 <= 11 and 4 <= fy <= 11
                c = (70 + 30 * f, 105 + 30 * f, 140 + 25 * f) if window else (205 + 20 * f, 196 + 20 * f, 176 + 20 * f)
            px.extend(clamp(v) for v in c)
    return w, h, px


def sky():
    """A vertical gradient: v 0 at the horizon, 1 at the top, with soft cloud bands."""
    w, h = 128, 128
    rng = random.Random(9)
    clouds = smooth_noise(w, 8, rng)
    px = []
    for y in range(h):
        v = 1 - (y + 0.5) / h
        for x in range(w):
            top = (58, 118, 205)
            horizon = (190, 214, 236)
            t = min(1.0, v * 1.6)
            c = [horizon[i] + (top[i] - horizon[i]) * t for i in range(3)]
            cl = clouds[(y % w) * w + x]
            band = max(0.0, math.sin(v * math.pi * 1.2)) * max(0.0, cl - 0.55) * 2.2
            c = [c[i] + (250 - c[i]) * min(1.0, band) for i in range(3)]
            px.extend(clamp(v2) for v2 in c)
    return w, h, px


def chequer():
    size = 64

    def shade(x, y):
        dark = (x // 8 + y // 8) % 2 == 0
        return (25, 25, 28) if dark else (240, 240, 240)

    return size, image(size, shade)


def chevron():
    """A bend board: a white arrow pointing right (toward +u) on red with a white rim, over a
    grey strip (the bottom eighth) for the board's back and edges."""
    size = 64
    board = 56
    mid = (board - 1) / 2

    def shade(x, y):
        if y >= board:
            return (92, 94, 98)
        if x < 3 or x >= size - 3 or y < 3 or y >= board - 3:
            return (240, 240, 236)
        tip = 46 - abs(y - mid) * 0.95
        if tip - 13 < x <= tip and abs(y - mid) < mid - 6:
            return (240, 240, 236)
        return (196, 30, 28)

    return size, image(size, shade)


def main():
    os.makedirs(OUT, exist_ok=True)
    square = {
        "asphalt.png": asphalt(),
        "kerb.png": kerb(),
        "grass.png": noise_texture(3, (82, 128, 60), (40, 46, 26)),
        "verge.png": noise_texture(4, (140, 126, 100), (50, 45, 40), cells=16),
        "water.png": noise_texture(6, (50, 100, 140), (30, 40, 40)),
        "guard_rail.png": guard_rail(),
        "chequer.png": chequer(),
        "chevron.png": chevron(),
    }
    for name, (size, px) in square.items():
        write_png(os.path.join(OUT, name), size, size, px)
    for name, (w, h, px) in {"scenery.png": scenery_atlas(), "sky.png": sky()}.items():
        write_png(os.path.join(OUT, name), w, h, px)


if __name__ == "__main__":
    main()
