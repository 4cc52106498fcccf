"""Writes the meshes of the race levels into content/meshes/: the road pieces that the lofter
lays along a spline (asphalt, kerbs, guard rails; each 4 long along +z with the road surface on
the z axis at y = 0) and the world around the road (ground, hills, sky dome, trees, rocks,
buildings, cacti, rock spires, street lamps, bridge pillars, marker posts). Deterministic."""
import math
import os
import random
import sys

sys.path.insert(0, os.path.dirname(__file__))
from obj_writer import MeshBuilder  # noqa: E402

OUT = os.path.join(os.path.dirname(__file__), "..", "..", "content", "meshes")
SEGMENT_LENGTH = 4.0
HALF_WIDTH = 4.0      # the carriageway is 8 wide
KERB_WIDTH = 0.7
RAIL_OFFSET = 5.4     # guard rails stand this far from the centre line

# u ranges of the scenery atlas's regions (see make_textures.scenery_atlas).
BARK, LEAVES, ROCK, WALL = (0.0, 0.25), (0.25, 0.5), (0.5, 0.75), (0.75, 1.0)


def strip(mesh, cross_section, rows, u_of, v_scale=1.0):
    """Lofts a polyline cross-section (x, y points, left to right) along z in `rows` steps,
    faces toward +y for a left-to-right section seen from above."""
    ids = []
    for r in range(rows + 1):
        z = SEGMENT_LENGTH * r / rows
        ids.append([mesh.vertex((x, y, z), (u_of(i, x), v_scale * r / rows)) for i, (x, y) in enumerate(cross_section)])
    for r in range(rows):
        for i in range(len(cross_section) - 1):
            a, b = ids[r][i], ids[r][i + 1]
            c, d = ids[r + 1][i + 1], ids[r + 1][i]
            mesh.quad(a, d, c, b)


def road_asphalt():
    m = MeshBuilder()
    w = HALF_WIDTH
    top = [(-w - 0.3, -0.7), (-w, 0.0), (-w / 2, 0.0), (0.0, 0.0), (w / 2, 0.0), (w, 0.0), (w + 0.3, -0.7)]

    def u(i, x):
        return min(1.0, max(0.0, (x + w) / (2 * w)))

    strip(m, top, 2, u)
    return m


def road_kerbs():
    """Low rounded kerbs that end level with the road at their outer edge, where the shoulder
    of the embankment (or the deck's ledge on a bridge) carries on: no lip a wheel meets."""
    m = MeshBuilder()
    w, k = HALF_WIDTH, KERB_WIDTH
    for side in (-1, 1):
        xs = [w - 0.02, w + 0.1, w + k - 0.1, w + k]
        ys = [0.0, 0.06, 0.06, 0.0]
        section = [(side * x, y) for x, y in zip(xs, ys)]
        if side < 0:
            section.reverse()
        strip(m, section, 2, lambda i, x: i / 4.0)
    return m


def road_guard_rails():
    m = MeshBuilder()
    for side in (-1, 1):
        x = side * RAIL_OFFSET
        lo, hi = 0.35, 0.8
        rail = [(x, lo, 0.0), (x, lo, SEGMENT_LENGTH), (x, hi, SEGMENT_LENGTH), (x, hi, 0.0)]
        uvs = [(0, 0), (1, 0), (1, 0.5), (0, 0.5)]
        m.face_quad(rail, uvs)  # both faces of the rail
        m.face_quad(rail[::-1], uvs[::-1])
        box(m, (x - side * 0.12, -0.4, 0.05), (0.12, 0.75, 0.12), (0.0, 0.5, 1.0, 1.0))
    return m


# The embankment's cross-section outward from the kerb's edge: (outward run, drop) of each
# slope, top first. A car that leaves the road where it runs low (no guard rail) meets only the
# gentle shoulder and drives back up it; the steeper slopes lie under the raised stretches,
# behind their guard rails.
EMBANKMENT_SLOPES = ((3.6, 0.6), (3.0, 1.0), (18.0, 14.4))


def embankment_section():
    """(x, y) points of the right-hand slope, from the kerb's outer edge out and down."""
    x, y = HALF_WIDTH + KERB_WIDTH, 0.0
    points = [(x, y)]
    for run, drop in EMBANKMENT_SLOPES:
        x, y = x + run, y - drop
        points.append((round(x, 4), round(y, 4)))
    return points


def road_embankment():
    """Grass slopes from the kerbs down and out, deep enough for the highest stretch of road;
    where the road runs on the ground they lie below it, out of sight. The level generator gives
    them a collider, so that the ground beside the road leads back onto it."""
    m = MeshBuilder()
    right = embankment_section()
    for side in (-1, 1):
        section = [(side * x, y) for x, y in right]
        if side < 0:
            section.reverse()
        strip(m, section, 2, lambda i, x: abs(x) / 6.0, v_scale=0.5)
    return m


DECK_LEDGE = RAIL_OFFSET + 0.3  # the deck reaches past the guard rails' posts
DECK_DEPTH = 0.9


def road_deck():
    """The underside of a road on a bridge: a ledge level with the kerbs out to beyond the guard
    rails, the deck's sides and its soffit, each face flat so that the corners stay sharp."""
    m = MeshBuilder()
    edge, out, depth = HALF_WIDTH + KERB_WIDTH, DECK_LEDGE, DECK_DEPTH
    # Each face a left-to-right run seen from its front, so that it faces outward.
    faces = [[(edge, 0.0), (out, 0.0)], [(out, 0.0), (out, -depth)], [(out, -depth), (-out, -depth)],
             [(-out, -depth), (-out, 0.0)], [(-out, 0.0), (-edge, 0.0)]]
    u0, u1 = ROCK
    for face in faces:
        length = math.hypot(face[1][0] - face[0][0], face[1][1] - face[0][1])
        strip(m, face, 2, lambda i, x, length=length: u0 + (u1 - u0) * min(1.0, i * length / (2 * out)), v_scale=0.4)
    return m


def pond():
    """A pond of radius 1 on y = 0 with a ragged shore."""
    m = MeshBuilder()
    rng = random.Random(31)
    sides = 20
    centre = m.vertex((0.0, 0.0, 0.0), (0.5, 0.5), (0.0, 1.0, 0.0))
    ring = []
    for s in range(sides):
        a = 2 * math.pi * s / sides
        r = 1.0 - rng.uniform(0.0, 0.12)
        x, z = r * math.sin(a), r * math.cos(a)
        ring.append(m.vertex((x, 0.0, z), (0.5 + x * 2, 0.5 + z * 2), (0.0, 1.0, 0.0)))
    for s in range(sides):
        m.triangle(centre, ring[s], ring[(s + 1) % sides])
    return m


def box(m, base, size, uv_rect, top=True):
    """An axis-aligned box standing on `base` (centre of its bottom); uv_rect (u0, v0, u1, v1)."""
    cx, y0, cz = base
    sx, sy, sz = size[0] / 2, size[1], size[2] / 2
    u0, v0, u1, v1 = uv_rect
    x0, x1, y1, z0, z1 = cx - sx, cx + sx, y0 + sy, cz - sz, cz + sz
    sides = [
        [(x0, y0, z0), (x1, y0, z0), (x1, y1, z0), (x0, y1, z0)],  # facing -z
        [(x1, y0, z1), (x0, y0, z1), (x0, y1, z1), (x1, y1, z1)],  # +z
        [(x0, y0, z1), (x0, y0, z0), (x0, y1, z0), (x0, y1, z1)],  # -x
        [(x1, y0, z0), (x1, y0, z1), (x1, y1, z1), (x1, y1, z0)],  # +x
    ]
    for q in sides:
        m.face_quad(q[::-1], [(u0, v1), (u1, v1), (u1, v0), (u0, v0)])
    if top:
        m.face_quad([(x0, y1, z0), (x1, y1, z0), (x1, y1, z1), (x0, y1, z1)][::-1],
                    [(u0, v0), (u0, v1), (u1, v1), (u1, v0)])


def ring_solid(m, rings, sides, region, twist=0.0, rng=None, jitter=0.0):
    """A solid of revolution about +y from (radius, height, v) rings, bottom to top; a ring of
    radius 0 is a tip. The atlas region gives u, the ring its v."""
    ids = []
    u0, u1 = region
    for r, (radius, h, v) in enumerate(rings):
        row = []
        for s in range(sides + 1):
            a = 2 * math.pi * (s % sides) / sides + twist * r
            rr = radius * (1 + (rng.uniform(-jitter, jitter) if rng and s < sides else 0))
            row.append(m.vertex((rr * math.sin(a), h, rr * math.cos(a)), (u0 + (u1 - u0) * s / sides, v)))
        ids.append(row)
    for r in range(len(rings) - 1):
        for s in range(sides):
            a, b = ids[r][s], ids[r][s + 1]
            c, d = ids[r + 1][s + 1], ids[r + 1][s]
            m.quad(a, b, c, d)


def tree_broadleaf():
    m = MeshBuilder()
    ring_solid(m, [(0.28, 0.0, 0.0), (0.2, 2.2, 1.0), (0.1, 3.2, 1.0)], 6, BARK)
    rng = random.Random(11)
    crown = [(0.3, 1.8, 0.0), (1.6, 2.6, 0.3), (2.0, 3.6, 0.55), (1.7, 4.7, 0.8), (0.9, 5.5, 0.95), (0.0, 5.9, 1.0)]
    ring_solid(m, crown, 8, LEAVES, twist=0.2, rng=rng, jitter=0.12)
    return m


def tree_pine():
    m = MeshBuilder()
    ring_solid(m, [(0.22, 0.0, 0.0), (0.14, 1.6, 1.0)], 6, BARK)
    for base, radius, height in ((1.2, 1.9, 2.6), (2.6, 1.5, 2.3), (3.9, 1.05, 2.1)):
        ring_solid(m, [(0.1, base - 0.2, 0.0), (radius, base, 0.25), (0.0, base + height, 1.0)], 8, LEAVES)
    return m


def rock():
    m = MeshBuilder()
    rng = random.Random(21)
    rings = [(0.0, -0.2, 0.0), (0.9, 0.0, 0.2), (1.1, 0.45, 0.45), (0.85, 0.9, 0.75), (0.35, 1.15, 0.95), (0.0, 1.2, 1.0)]
    ring_solid(m, rings, 7, ROCK, twist=0.3, rng=rng, jitter=0.22)
    return m


def cactus():
    """A branching cactus about 4 high: a ribbed trunk and two arms that turn up, in the leaves region."""
    m = MeshBuilder()
    ring_solid(m, [(0.32, 0.0, 0.0), (0.34, 2.8, 0.7), (0.26, 3.7, 0.95), (0.0, 3.9, 1.0)], 8, LEAVES)
    for side, low, high in ((1, 1.3, 2.6), (-1, 1.8, 3.0)):
        # The arm out from the trunk, then its upright part.
        x0, x1 = side * 0.25, side * 0.95
        box(m, ((x0 + x1) / 2, low - 0.18, 0.0), (abs(x1 - x0), 0.36, 0.36), (LEAVES[0], 0.3, LEAVES[1], 0.5))
        arm = MeshBuilder()
        ring_solid(arm, [(0.2, 0.0, 0.3), (0.2, high - low, 0.8), (0.0, high - low + 0.2, 0.9)], 6, LEAVES)
        m.append(arm, (x1, low - 0.18, 0.0))
    return m


def rock_spire():
    """A tall, leaning column of rock about 7 high, as wind leaves in a canyon."""
    m = MeshBuilder()
    rng = random.Random(23)
    rings = [(0.0, -0.3, 0.0), (1.8, 0.0, 0.1), (1.5, 1.5, 0.3), (1.1, 3.2, 0.5), (1.3, 4.6, 0.65), (1.0, 6.0, 0.85),
             (0.5, 6.9, 0.95), (0.0, 7.1, 1.0)]
    ring_solid(m, rings, 7, ROCK, twist=0.25, rng=rng, jitter=0.18)
    return m


def lamp_post():
    """A street lamp's post 6 high with an arm reaching 1.6 toward -x (over the road when the lamp
    stands on the road's right); the glowing head is lamp_head.obj."""
    m = MeshBuilder()
    box(m, (0.0, 0.0, 0.0), (0.18, 6.0, 0.18), (ROCK[0], 0.0, ROCK[1], 0.3))
    box(m, (-0.8, 5.85, 0.0), (1.7, 0.12, 0.12), (ROCK[0], 0.0, ROCK[1], 0.3))
    return m


def lamp_head():
    """The lamp at the end of a post's arm: drawn unlit in the lamp's colour."""
    m = MeshBuilder()
    box(m, (-1.55, 5.62, 0.0), (0.6, 0.24, 0.32), (0.0, 0.0, 1.0, 1.0))
    return m


def building():
    """4 x 6 floor plan, 6 high: walls with windows and a darker flat roof."""
    m = MeshBuilder()
    box(m, (0.0, 0.0, 0.0), (6.0, 6.0, 4.0), (WALL[0], 0.0, WALL[1], 1.0), top=False)
    m.face_quad([(-3.1, 6.0, -2.1), (-3.1, 6.0, 2.1), (3.1, 6.0, 2.1), (3.1, 6.0, -2.1)],
                [(ROCK[0], 0.0), (ROCK[0], 0.3), (ROCK[1], 0.3), (ROCK[1], 0.0)])
    return m


def pillar():
    """A bridge pillar 1 high (scaled to the deck's height), 1.6 x 1.6."""
    m = MeshBuilder()
    box(m, (0.0, 0.0, 0.0), (1.6, 1.0, 1.6), (ROCK[0], 0.0, ROCK[1], 0.4))
    return m


def marker_post():
    m = MeshBuilder()
    box(m, (0.0, 0.0, 0.0), (0.16, 1.1, 0.16), (0.0, 0.0, 1.0, 1.0))
    return m


# The chevron texture: the board above v = 1/8, grey for the back and edges below it.
CHEVRON_FACE, CHEVRON_BACK = (0.0, 0.125, 1.0, 1.0), (0.1, 0.0, 0.9, 0.1)


def chevron_board(points):
    """A bend board 1.2 wide and 0.9 high, 0.06 thick, centred on the origin, its face toward -z
    (toward a driver heading +z) with the arrow pointing to +x (points 1) or -x (points -1)."""
    m = MeshBuilder()
    w, h, t = 0.6, 0.45, 0.03
    u0, v0, u1, v1 = CHEVRON_FACE
    if points < 0:
        u0, u1 = u1, u0  # the arrow mirrored
    # Corners counter-clockwise seen from the front, as box() lists them.
    m.face_quad([(-w, h, -t), (w, h, -t), (w, -h, -t), (-w, -h, -t)], [(u0, v1), (u1, v1), (u1, v0), (u0, v0)])
    b0, c0, b1, c1 = CHEVRON_BACK
    grey = [(b0, c1), (b1, c1), (b1, c0), (b0, c0)]
    for q in ([(w, h, t), (-w, h, t), (-w, -h, t), (w, -h, t)],      # the back, toward +z
              [(-w, h, t), (w, h, t), (w, h, -t), (-w, h, -t)],      # top
              [(-w, -h, -t), (w, -h, -t), (w, -h, t), (-w, -h, t)],  # bottom
              [(-w, h, t), (-w, h, -t), (-w, -h, -t), (-w, -h, t)],  # -x edge
              [(w, h, -t), (w, h, t), (w, -h, t), (w, -h, -t)]):     # +x edge
        m.face_quad(q, grey)
    return m


def chevron_post():
    """The post under a bend board: 0.1 square and 1 high, scaled to the height it needs."""
    m = MeshBuilder()
    box(m, (0.0, 0.0, 0.0), (0.1, 1.0, 0.1), CHEVRON_BACK)
    return m


def ground(cells=8):
    """1200 x 1200 on y = 0 in cells x cells squares, the texture repeated every 8 units."""
    m = MeshBuilder()
    n, half, tile = cells, 600.0, 8.0
    ids = [[m.vertex((-half + 2 * half * i / n, 0.0, -half + 2 * half * j / n),
                     ((-half + 2 * half * i / n) / tile, (-half + 2 * half * j / n) / tile))
            for i in range(n + 1)] for j in range(n + 1)]
    for j in range(n):
        for i in range(n):
            m.quad(ids[j][i], ids[j + 1][i], ids[j + 1][i + 1], ids[j][i + 1])
    return m


# The ground of a level drawn with the curved world: cells short enough that a bend (at most
# 0.002 per metre squared, with the ground scaled up to 1.8 times) lifts none of them by more
# than the road stands above the ground. The bend moves vertices, and a cell stays flat between
# them, so a long cell under a gentle upward bend rises over the road and the car. A flat level
# keeps the coarse grid: its ground never bends.
CURVED_GROUND_CELLS = 160


def hill():
    """A smooth mound of radius 1 and height 1 (scaled per hill), grass repeated by its size."""
    m = MeshBuilder()
    rings, sides = 7, 16
    ids = []
    for r in range(rings + 1):
        t = r / rings
        radius = 1.0 - t
        height = 0.5 + 0.5 * math.cos(math.pi * radius) if r < rings else 1.0
        row = []
        for s in range(sides + 1):
            a = 2 * math.pi * s / sides
            x, z = radius * math.sin(a), radius * math.cos(a)
            row.append(m.vertex((x, height - 0.02, z), (x * 6, z * 6)))
        ids.append(row)
    for r in range(rings):
        for s in range(sides):
            a, b = ids[r][s], ids[r][s + 1]
            c, d = ids[r + 1][s + 1], ids[r + 1][s]
            m.quad(a, b, c, d)
    return m


def sky_dome():
    """A dome of radius 1 seen from inside: v 0 at the horizon (and below it), 1 at the top."""
    m = MeshBuilder()
    rings, sides = 8, 16
    ids = []
    for r in range(rings + 1):
        elevation = -0.15 + (math.pi / 2 + 0.15) * r / rings
        row = []
        for s in range(sides + 1):
            a = 2 * math.pi * s / sides
            c = math.cos(elevation)
            row.append(m.vertex((c * math.sin(a), math.sin(elevation), c * math.cos(a)),
                                (s / sides * 2, max(0.0, r / rings)), None))
        ids.append(row)
    for r in range(rings):
        for s in range(sides):
            a, b = ids[r][s], ids[r][s + 1]
            c, d = ids[r + 1][s + 1], ids[r + 1][s]
            m.quad(a, d, c, b)
    return m


def main():
    os.makedirs(OUT, exist_ok=True)
    pieces = {
        "road_asphalt.obj": (road_asphalt, "Road piece for lofting: an 8 wide carriageway, 4 long along +z, with a\n"
                             "skirt down each edge; u runs across, v along."),
        "road_kerbs.obj": (road_kerbs, "Road piece for lofting: a kerb on each edge of the carriageway, 4 long along +z."),
        "road_guard_rails.obj": (road_guard_rails, "Road piece for lofting: a guard rail with a post on each side, 4 long along +z."),
        "road_embankment.obj": (road_embankment, "Road piece for lofting: grass slopes falling away from both road edges,\n"
                                "gentle next to the kerbs, steeper further down."),
        "road_deck.obj": (road_deck, "Road piece for lofting: a bridge deck's ledges, sides and soffit under the road."),
        "pond.obj": (pond, "A pond of radius 1 on y = 0."),
        "tree_broadleaf.obj": (tree_broadleaf, "A broadleaf tree about 6 high, mapped into the scenery atlas."),
        "tree_pine.obj": (tree_pine, "A pine about 6 high, mapped into the scenery atlas."),
        "rock.obj": (rock, "A rock about 1.2 high, mapped into the scenery atlas."),
        "cactus.obj": (cactus, "A branching cactus about 4 high, mapped into the scenery atlas."),
        "rock_spire.obj": (rock_spire, "A column of rock about 7 high, mapped into the scenery atlas."),
        "lamp_post.obj": (lamp_post, "A street lamp's post, 6 high, its arm reaching toward -x."),
        "lamp_head.obj": (lamp_head, "The head of a street lamp, at the end of the post's arm."),
        "building.obj": (building, "A small building, 6 x 4 and 6 high, mapped into the scenery atlas."),
        "pillar.obj": (pillar, "A bridge pillar of height 1, scaled to the deck."),
        "marker_post.obj": (marker_post, "A striped marker post beside the road."),
        "chevron_right.obj": (lambda: chevron_board(1), "A bend board with its arrow pointing right, face toward -z."),
        "chevron_left.obj": (lambda: chevron_board(-1), "A bend board with its arrow pointing left, face toward -z."),
        "chevron_post.obj": (chevron_post, "The post of a bend board, 1 high."),
        "ground.obj": (ground, "The ground: 1200 x 1200 at y = 0, its texture repeated every 8 units."),
        "ground_curved.obj": (lambda: ground(CURVED_GROUND_CELLS),
                              "The ground of a curved-world level: the same in cells 7.5 across."),
        "hill.obj": (hill, "A smooth hill of radius 1 and height 1, scaled per hill."),
        "sky_dome.obj": (sky_dome, "A sky dome of radius 1 seen from inside."),
    }
    for name, (make, comment) in pieces.items():
        make().write(os.path.join(OUT, name), comment)


if __name__ == "__main__":
    main()
