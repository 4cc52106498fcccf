"""Writes the textures of the race levels into content/textures/: asphalt with its markings,
kerb stripes, grass, gravel verge, guard rail, the scenery atlas, water and the sky gradient,
with the variants of each level theme (autumn, desert, snow, dusk).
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


def asphalt(base=(70, 70, 72.8), grain=(22, 14), edge=(215, 215, 206.4), centre="dashed", centre_colour=None,
            verge=None, studs=None, seed=2):
    """u runs across the carriageway (0 left edge, 1 right edge), v along one road copy.
    `centre` is "dashed", "double" (two solid lines) or "none"; `verge` (colour) drifts over the
    edges (snow, sand), `studs` (colour) are reflective studs along the centre."""
    size = 256
    rng = random.Random(seed)
    coarse = smooth_noise(size, 16, rng)
    fine = [rng.random() for _ in range(size * size)]
    centre_colour = centre_colour or edge
    tint = (base[0] / 70, base[1] / 70, base[2] / 70)

    def shade(x, y):
        u, v = (x + 0.5) / size, 1 - (y + 0.5) / size
        n, f = coarse[y * size + x], fine[y * size + x]
        g = 70 + grain[0] * n + grain[1] * f
        col = (g * tint[0], g * tint[1], g * tint[2])
        edge_line = 0.035 < u < 0.065 or 0.935 < u < 0.965
        if centre == "dashed":
            mark = abs(u - 0.5) < 0.014 and v < 0.55
        elif centre == "double":
            mark = 0.012 < abs(u - 0.5) < 0.034
        else:
            mark = False
        w = 1 + 20 / 215 * f
        if edge_line:
            col = (edge[0] * w, edge[1] * w, edge[2] * w)
        if mark:
            col = (centre_colour[0] * w, centre_colour[1] * w, centre_colour[2] * w)
        if studs and abs(u - 0.5) < 0.02 and 0.7 < v < 0.78:
            col = studs
        if verge:
            reach = 0.05 + 0.06 * n
            k = max(0.0, 1 - min(u, 1 - u) / reach) if min(u, 1 - u) < reach else 0.0
            if k > 0:
                k = min(1.0, k * 1.6)
                col = tuple(col[i] + (verge[i] - col[i]) * k for i in range(3))
        return col

    return size, image(size, shade)


def kerb(stripe=(200, 30, 28), other=(230, 230, 226)):
    size = 64

    def shade(x, y):
        v = 1 - (y + 0.5) / size
        first = int(v * 4) % 2 == 0
        n = 8 * math.sin(x * 1.7 + y * 0.9)
        c = stripe if first else other
        return (c[0] + n, c[1] + n, c[2] + n)

    return size, image(size, shade)


def noise_texture(seed, base, spread, cells=8, specks=(), speck_share=0.0, streaks=0.0):
    """Tiling noise around `base`; `specks` are colours scattered over a share of the pixels
    (fallen leaves, pebbles), `streaks` the strength of ripples across v (wind on sand)."""
    size = 128
    rng = random.Random(seed)
    coarse = smooth_noise(size, cells, rng)
    fine = [rng.random() for _ in range(size * size)]
    speck_rng = random.Random(seed + 100)
    spots = {}
    for _ in range(int(size * size * speck_share / 6)):
        cx, cy, colour = speck_rng.randrange(size), speck_rng.randrange(size), speck_rng.choice(specks)
        for dx, dy in ((0, 0), (1, 0), (0, 1), (1, 1), (-1, 0), (0, -1)):
            spots[((cx + dx) % size, (cy + dy) % size)] = colour

    def shade(x, y):
        k = coarse[y * size + x] - 0.5
        f = fine[y * size + x] - 0.5
        if (x, y) in spots:
            c = spots[(x, y)]
            return tuple(c[i] + 0.35 * spread[i] * f for i in range(3))
        ripple = streaks * math.sin((y + 6 * k) * 2 * math.pi / 16)
        return tuple(base[i] + spread[i] * k + 0.35 * spread[i] * f + ripple for i in range(3))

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


def meadow_leaves(k, f, v):
    return (50 + 50 * k + 30 * f, 110 + 70 * k + 30 * f, 42 + 30 * k + 20 * f)


def autumn_leaves(k, f, v):
    """Oranges, reds and yellows in patches."""
    if k > 0.12:
        return (215 + 40 * k + 25 * f, 150 + 60 * k + 25 * f, 40 + 20 * f)
    if k < -0.15:
        return (170 + 40 * k + 25 * f, 52 + 20 * f, 30 + 15 * f)
    return (205 + 30 * f, 95 + 50 * k + 25 * f, 32 + 15 * f)


def cactus_skin(k, f, v):
    """Ribbed green of a cactus."""
    return (70 + 30 * k + 20 * f, 120 + 40 * k + 25 * f, 60 + 20 * k + 15 * f)


def snowy_needles(k, f, v):
    """Dark needles under snow that lies thicker toward the top of each tier."""
    if k + 0.5 * v > 0.35:
        w = 232 + 18 * f
        return (w - 4, w, w + 8)
    return (30 + 25 * k + 15 * f, 62 + 30 * k + 20 * f, 48 + 20 * k + 15 * f)


def dusk_leaves(k, f, v):
    return (40 + 40 * k + 25 * f, 88 + 55 * k + 25 * f, 50 + 30 * k + 20 * f)


def scenery_atlas(leaves=meadow_leaves, rock=(1.0, 0.97, 0.92), windows=(70, 105, 140), walls=(205, 196, 176)):
    """Four regions side by side in u: bark, leaves, rock, walls with windows; v is the height
    within a region. Each mesh of the scenery maps its faces into one region; a theme changes
    the leaves (a function of the noise, a random value and v), the rock's tint and the walls."""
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
                c = leaves(k, f, 1 - (y + 0.5) / h)
            elif region == 2:
                k = rock_noise[y * h + (lx * 2) % h] - 0.5
                g = 130 + 80 * k + 30 * f
                c = (g * rock[0], g * rock[1], g * rock[2])
            else:
                fy = y % 16
                window = 4 <= lx % 16 <= 11 and 4 <= fy <= 11
                c = (windows[0] + 30 * f, windows[1] + 30 * f, windows[2] + 25 * f) if window else \
                    (walls[0] + 20 * f, walls[1] + 20 * f, walls[2] + 20 * f)
            px.extend(clamp(v) for v in c)
    return w, h, px


def sky(top=(58, 118, 205), horizon=(190, 214, 236), cloud=(250, 250, 250), cover=0.55, glow=None):
    """A vertical gradient: v 0 at the horizon, 1 at the top, with soft cloud bands; `cover` is
    the noise level above which there is cloud (lower is cloudier), `glow` a colour that warms
    the band just above the horizon (a low sun)."""
    w, h = 128, 128
    rng = random.Random(9)
    clouds = smooth_noise(w, 8, rng)
    px = []
    for y in range(h):
        v = 1 - (y + 0.5) / h
        for x in range(w):
            t = min(1.0, v * 1.6)
            c = [horizon[i] + (top[i] - horizon[i]) * t for i in range(3)]
            if glow:
                g = max(0.0, 1 - v * 4)
                c = [c[i] + (glow[i] - c[i]) * g for i in range(3)]
            cl = clouds[(y % w) * w + x]
            band = max(0.0, math.sin(v * math.pi * 1.2)) * max(0.0, cl - cover) * 2.2
            c = [c[i] + (cloud[i] - c[i]) * min(1.0, band) for i in range(3)]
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


LEAF_SPECKS = ((196, 92, 30), (222, 160, 48), (160, 48, 30), (120, 70, 36))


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
        # The themes' grounds, road surfaces and kerbs (tools/levels/themes.py).
        "grass_autumn.png": noise_texture(13, (112, 104, 50), (40, 36, 22), specks=LEAF_SPECKS, speck_share=0.35),
        "sand.png": noise_texture(14, (214, 170, 112), (30, 26, 22), cells=16, streaks=7),
        "snow.png": noise_texture(15, (232, 238, 246), (18, 16, 10), cells=16),
        "grass_dusk.png": noise_texture(16, (58, 92, 62), (30, 36, 26)),
        "asphalt_autumn.png": asphalt(base=(66, 64, 62), verge=(150, 90, 38), seed=12),
        "asphalt_desert.png": asphalt(base=(112, 100, 88), grain=(18, 12), edge=(236, 224, 200), centre="double",
                                      centre_colour=(232, 180, 40), verge=(206, 164, 108), seed=13),
        "asphalt_snow.png": asphalt(base=(58, 60, 66), centre_colour=(230, 190, 50), verge=(236, 240, 246), seed=14),
        "asphalt_dusk.png": asphalt(base=(54, 54, 60), edge=(240, 240, 236), studs=(255, 244, 190), seed=15),
        "kerb_desert.png": kerb((196, 104, 56), (236, 222, 196)),
        "kerb_snow.png": kerb((40, 80, 170), (236, 240, 246)),
    }
    for name, (size, px) in square.items():
        write_png(os.path.join(OUT, name), size, size, px)
    wide = {
        "scenery.png": scenery_atlas(),
        "sky.png": sky(),
        "scenery_autumn.png": scenery_atlas(autumn_leaves, windows=(60, 70, 80), walls=(190, 150, 110)),
        "scenery_desert.png": scenery_atlas(cactus_skin, rock=(1.25, 0.78, 0.55), walls=(222, 196, 150)),
        "scenery_snow.png": scenery_atlas(snowy_needles, rock=(0.9, 0.95, 1.05)),
        "scenery_dusk.png": scenery_atlas(dusk_leaves, windows=(255, 214, 120), walls=(150, 140, 150)),
        "sky_autumn.png": sky(top=(84, 120, 178), horizon=(236, 204, 160), cloud=(250, 236, 214), cover=0.5),
        "sky_desert.png": sky(top=(40, 110, 215), horizon=(236, 220, 190), cover=0.75),
        "sky_snow.png": sky(top=(150, 164, 186), horizon=(222, 228, 236), cloud=(236, 238, 242), cover=0.3),
        "sky_dusk.png": sky(top=(24, 26, 70), horizon=(150, 80, 110), cloud=(90, 60, 100), cover=0.5,
                            glow=(250, 140, 60)),
    }
    for name, (w, h, px) in wide.items():
        write_png(os.path.join(OUT, name), w, h, px)


if __name__ == "__main__":
    main()
