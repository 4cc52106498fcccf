"""Small mesh building blocks for the car generator: flat-shaded faces, boxes, lofts and OBJ output.

Points are in the engine's frame: +x right, +y up, +z forward, metres. Faces are flat-shaded
(one normal per face), which suits a low-poly car and keeps the files small. Every face is
oriented by a hint, a direction that points out of the solid there, so the pieces never need
their corners listed in a particular order.
"""

import math


def sub(a, b):
    return (a[0] - b[0], a[1] - b[1], a[2] - b[2])


def add(a, b):
    return (a[0] + b[0], a[1] + b[1], a[2] + b[2])


def scale(a, s):
    return (a[0] * s, a[1] * s, a[2] * s)


def dot(a, b):
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]


def cross(a, b):
    return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])


def length(a):
    return math.sqrt(dot(a, a))


def normalise(a):
    n = length(a)
    return (0.0, 0.0, 0.0) if n < 1e-9 else scale(a, 1.0 / n)


def centroid(points):
    n = float(len(points))
    return (sum(p[0] for p in points) / n, sum(p[1] for p in points) / n, sum(p[2] for p in points) / n)


def lerp(a, b, t):
    return a + (b - a) * t


def piecewise(points, x):
    """Straight lines between (x, y) points in rising x; flat beyond the ends."""
    if x <= points[0][0]:
        return points[0][1]
    for (x0, y0), (x1, y1) in zip(points, points[1:]):
        if x <= x1:
            return lerp(y0, y1, (x - x0) / (x1 - x0) if x1 > x0 else 1.0)
    return points[-1][1]


def polygon_normal(points):
    # Newell's method: robust for any planar or nearly planar polygon.
    n = [0.0, 0.0, 0.0]
    for i, a in enumerate(points):
        b = points[(i + 1) % len(points)]
        n[0] += (a[1] - b[1]) * (a[2] + b[2])
        n[1] += (a[2] - b[2]) * (a[0] + b[0])
        n[2] += (a[0] - b[0]) * (a[1] + b[1])
    # Along (b - a) x (c - a) of the corners in order: clockwise seen from that side.
    return normalise((n[0], n[1], n[2]))


class Mesh:
    """Faces, each a list of corners with one outward normal."""

    def __init__(self):
        self.faces = []  # (corners, normal)

    def face(self, corners, outward):
        """Adds a polygon, turned so its normal points along `outward`; slivers are dropped."""
        corners = [tuple(float(c) for c in p) for p in corners]
        unique = []
        for p in corners:
            if not unique or length(sub(p, unique[-1])) > 1e-6:
                unique.append(p)
        if len(unique) > 1 and length(sub(unique[0], unique[-1])) < 1e-6:
            unique.pop()
        if len(unique) < 3:
            return
        n = polygon_normal(unique)
        if length(n) < 0.5:
            return
        if dot(n, outward) < 0:
            unique.reverse()
            n = scale(n, -1)
        self.faces.append((unique, n))

    def extend(self, other):
        self.faces.extend(other.faces)

    def triangle_count(self):
        return sum(len(c) - 2 for c, _ in self.faces)

    def transformed(self, fn_point, fn_normal):
        m = Mesh()
        m.faces = [([fn_point(p) for p in c], normalise(fn_normal(n))) for c, n in self.faces]
        return m


def box(mesh, centre, size, skip=()):
    """An axis-aligned box; `skip` leaves out faces by name ('-y', '+z', ...)."""
    cx, cy, cz = centre
    hx, hy, hz = size[0] / 2, size[1] / 2, size[2] / 2
    x0, x1, y0, y1, z0, z1 = cx - hx, cx + hx, cy - hy, cy + hy, cz - hz, cz + hz
    faces = {
        "+x": ([(x1, y0, z0), (x1, y1, z0), (x1, y1, z1), (x1, y0, z1)], (1, 0, 0)),
        "-x": ([(x0, y0, z0), (x0, y1, z0), (x0, y1, z1), (x0, y0, z1)], (-1, 0, 0)),
        "+y": ([(x0, y1, z0), (x1, y1, z0), (x1, y1, z1), (x0, y1, z1)], (0, 1, 0)),
        "-y": ([(x0, y0, z0), (x1, y0, z0), (x1, y0, z1), (x0, y0, z1)], (0, -1, 0)),
        "+z": ([(x0, y0, z1), (x1, y0, z1), (x1, y1, z1), (x0, y1, z1)], (0, 0, 1)),
        "-z": ([(x0, y0, z0), (x1, y0, z0), (x1, y1, z0), (x0, y1, z0)], (0, 0, -1)),
    }
    for name, (corners, outward) in faces.items():
        if name not in skip:
            mesh.face(corners, outward)


def slab(mesh, corners_top, thickness, up=(0, 1, 0)):
    """A thin solid under a top quad: for panels, wings and light lenses."""
    bottom = [sub(p, scale(up, thickness)) for p in corners_top]
    mesh.face(corners_top, up)
    mesh.face(bottom, scale(up, -1))
    c = centroid(corners_top + bottom)
    for i in range(len(corners_top)):
        j = (i + 1) % len(corners_top)
        quad = [corners_top[i], corners_top[j], bottom[j], bottom[i]]
        mesh.face(quad, sub(centroid(quad), c))


def loft(mesh, rings, classify=None, caps=True):
    """Joins closed rings of equal size, one after the other, into a tube.

    `classify(ring_index, edge_index, quad)` may return the Mesh a quad goes to instead of
    `mesh` (or None to leave it out); the ends are closed with the first and last ring.
    """
    for r in range(len(rings) - 1):
        a, b = rings[r], rings[r + 1]
        centre = centroid(a + b)
        for e in range(len(a)):
            f = (e + 1) % len(a)
            quad = [a[e], a[f], b[f], b[e]]
            target = classify(r, e, quad) if classify else mesh
            if target is None:
                continue
            outward = sub(centroid(quad), centre)
            # Along a tube the outward direction is across it, never along it.
            axis = normalise(sub(centroid(b), centroid(a)))
            outward = sub(outward, scale(axis, dot(outward, axis)))
            target.face(quad, outward)
    if caps:
        first, last = rings[0], rings[-1]
        axis = normalise(sub(centroid(last), centroid(first)))
        mesh.face(first, scale(axis, -1))
        mesh.face(last, axis)


def cylinder_x(mesh, x0, x1, radius, segments, centre=(0, 0, 0), caps=(True, True), phase=0.0):
    """A cylinder along x from x0 to x1 about `centre`'s y and z."""
    ring0, ring1 = [], []
    for i in range(segments):
        a = phase + 2 * math.pi * i / segments
        y, z = centre[1] + radius * math.cos(a), centre[2] + radius * math.sin(a)
        ring0.append((x0, y, z))
        ring1.append((x1, y, z))
    for i in range(segments):
        j = (i + 1) % segments
        quad = [ring0[i], ring0[j], ring1[j], ring1[i]]
        c = centroid(quad)
        mesh.face(quad, (0, c[1] - centre[1], c[2] - centre[2]))
    if caps[0]:
        mesh.face(ring0, (-1 if x0 < x1 else 1, 0, 0))
    if caps[1]:
        mesh.face(ring1, (1 if x0 < x1 else -1, 0, 0))


def annulus_x(mesh, x, inner, outer, segments, outward_x, centre=(0, 0, 0), phase=0.0):
    """A flat ring facing along x (for tyre walls)."""
    for i in range(segments):
        a0 = phase + 2 * math.pi * i / segments
        a1 = phase + 2 * math.pi * (i + 1) / segments
        pts = [
            (x, centre[1] + inner * math.cos(a0), centre[2] + inner * math.sin(a0)),
            (x, centre[1] + outer * math.cos(a0), centre[2] + outer * math.sin(a0)),
            (x, centre[1] + outer * math.cos(a1), centre[2] + outer * math.sin(a1)),
            (x, centre[1] + inner * math.cos(a1), centre[2] + inner * math.sin(a1)),
        ]
        mesh.face(pts, (outward_x, 0, 0))


def write_obj(mesh, path, comment):
    """Writes an OBJ file with positions, uvs and normals.

    OBJ is right-handed with counter-clockwise fronts, the engine left-handed with clockwise
    fronts: x is mirrored and each face's corners reversed, as the engine's reader undoes.
    """
    positions, uvs, normals = {}, {}, {}
    lines_v, lines_vt, lines_vn, lines_f = [], [], [], []

    def index(table, lines, key, text):
        if key not in table:
            table[key] = len(table) + 1
            lines.append(text)
        return table[key]

    def fmt(x):
        s = "%.4f" % x
        s = s.rstrip("0").rstrip(".") if "." in s else s
        return "0" if s in ("-0", "") else s

    for corners, n in mesh.faces:
        ax = max(range(3), key=lambda k: abs(n[k]))
        refs = []
        for p in reversed(corners):
            # A box projection: each face takes the texture from the axis it faces most.
            u, v = [(p[2], p[1]), (p[0], p[2]), (p[0], p[1])][ax]
            kp = tuple(fmt(c) for c in (-p[0], p[1], p[2]))
            kt = (fmt(u), fmt(v))
            kn = tuple(fmt(c) for c in (-n[0], n[1], n[2]))
            vi = index(positions, lines_v, kp, "v %s %s %s" % kp)
            ti = index(uvs, lines_vt, kt, "vt %s %s" % kt)
            ni = index(normals, lines_vn, kn, "vn %s %s %s" % kn)
            refs.append("%d/%d/%d" % (vi, ti, ni))
        lines_f.append("f " + " ".join(refs))
    with open(path, "w", encoding="utf-8") as f:
        f.write("# %s\n" % comment)
        f.write("\n".join(lines_v + lines_vt + lines_vn + lines_f) + "\n")
