"""The low-poly car bodies and wheels, built from each car's Body (car_specs.py).

A body is a lower hull lofted through cross-sections along the car (cut in at the wheels into
arches), a greenhouse lofted on top of it (side windows, windscreen and rear window as glass,
the roof and pillars in paint), and small parts: bumpers, grille, mirrors, lights, spoilers and
what marks each silhouette (a pickup's bed, a roadster's open cockpit, a rally car's roof scoop).
The car stands with its wheels on y = 0 once it has settled on its springs; +z is forward.
"""

import math

from geometry import Mesh, box, centroid, cylinder_x, annulus_x, loft, piecewise, slab, sub

# --- silhouettes -------------------------------------------------------------------------------
# Along the car z runs from -0.5 (rear) to 0.5 (front), as a share of its length.
#   top: the lower hull's top line (bonnet, waist, boot deck), as a share of the roof height
#   width: half-width along the car, as a share of the half-width
#   cabin: greenhouse stations (z, roof height share, roof half-width share); a height share of
#          None puts the station on the waist (the foot of the windscreen or rear window)
#   pillars: z ranges whose side windows are painted over (door and rear pillars)
SHAPES = {
    "hatchback": dict(
        top=[(-0.5, 0.5), (-0.47, 0.6), (0.0, 0.62), (0.22, 0.6), (0.44, 0.52), (0.5, 0.43)],
        width=[(-0.5, 0.9), (-0.44, 0.99), (0.38, 1.0), (0.5, 0.86)],
        cabin=[(-0.46, None, 0.74), (-0.43, 0.97, 0.76), (-0.08, 1.0, 0.8), (0.02, 0.99, 0.8), (0.24, None, 0.86)],
        pillars=[(-0.46, -0.36), (-0.09, -0.05)],
    ),
    "sedan": dict(
        top=[(-0.5, 0.5), (-0.46, 0.58), (-0.25, 0.6), (0.2, 0.59), (0.44, 0.51), (0.5, 0.42)],
        width=[(-0.5, 0.9), (-0.44, 0.99), (0.38, 1.0), (0.5, 0.86)],
        cabin=[(-0.3, None, 0.78), (-0.17, 0.98, 0.78), (0.06, 1.0, 0.8), (0.27, None, 0.86)],
        pillars=[(-0.3, -0.2), (-0.06, -0.03)],
    ),
    "pickup": dict(
        top=[(-0.5, 0.52), (-0.47, 0.56), (0.0, 0.57), (0.22, 0.56), (0.45, 0.52), (0.5, 0.45)],
        width=[(-0.5, 0.96), (-0.46, 1.0), (0.42, 1.0), (0.5, 0.9)],
        cabin=[(-0.13, None, 0.84), (-0.125, 1.0, 0.84), (0.06, 1.0, 0.85), (0.24, None, 0.9)],
        pillars=[(-0.13, -0.08)],
        bed=(-0.47, -0.145),
    ),
    "coupe": dict(
        top=[(-0.5, 0.5), (-0.45, 0.58), (-0.25, 0.6), (0.15, 0.57), (0.44, 0.48), (0.5, 0.4)],
        width=[(-0.5, 0.88), (-0.43, 0.99), (0.36, 1.0), (0.5, 0.84)],
        cabin=[(-0.34, None, 0.72), (-0.12, 0.98, 0.74), (0.03, 1.0, 0.76), (0.21, None, 0.84)],
        pillars=[(-0.34, -0.16)],
    ),
    "muscle": dict(
        top=[(-0.5, 0.56), (-0.46, 0.61), (-0.3, 0.62), (0.3, 0.62), (0.48, 0.59), (0.5, 0.52)],
        width=[(-0.5, 0.95), (-0.45, 1.0), (0.44, 1.0), (0.5, 0.94)],
        cabin=[(-0.31, None, 0.74), (-0.15, 0.99, 0.76), (0.0, 1.0, 0.78), (0.13, None, 0.86)],
        pillars=[(-0.31, -0.17)],
        scoop=True,
    ),
    "rally": dict(
        top=[(-0.5, 0.52), (-0.46, 0.6), (0.0, 0.61), (0.24, 0.58), (0.44, 0.51), (0.5, 0.43)],
        width=[(-0.5, 0.92), (-0.42, 1.0), (0.38, 1.0), (0.5, 0.86)],
        cabin=[(-0.45, None, 0.74), (-0.42, 0.97, 0.76), (-0.06, 1.0, 0.8), (0.04, 0.99, 0.8), (0.26, None, 0.86)],
        pillars=[(-0.45, -0.36), (-0.1, -0.06)],
        roof_scoop=True,
        wing="roof",
        spotlights=True,
    ),
    "gt": dict(
        top=[(-0.5, 0.5), (-0.44, 0.58), (-0.2, 0.6), (0.2, 0.57), (0.46, 0.46), (0.5, 0.38)],
        width=[(-0.5, 0.86), (-0.42, 0.99), (0.34, 1.0), (0.5, 0.82)],
        cabin=[(-0.38, None, 0.68), (-0.1, 0.98, 0.72), (0.02, 1.0, 0.74), (0.13, None, 0.84)],
        pillars=[(-0.38, -0.13)],
        wing="lip",
    ),
    "roadster": dict(
        top=[(-0.5, 0.56), (-0.44, 0.66), (-0.2, 0.69), (0.2, 0.66), (0.45, 0.55), (0.5, 0.47)],
        width=[(-0.5, 0.88), (-0.42, 0.99), (0.36, 1.0), (0.5, 0.82)],
        cabin=None,
        cockpit=(-0.2, 0.02),
    ),
    "wedge": dict(
        top=[(-0.5, 0.6), (-0.4, 0.66), (-0.18, 0.66), (0.1, 0.56), (0.5, 0.33)],
        width=[(-0.5, 0.94), (-0.42, 1.0), (0.3, 1.0), (0.5, 0.84)],
        cabin=[(-0.3, None, 0.66), (-0.13, 0.99, 0.7), (-0.02, 1.0, 0.72), (0.22, None, 0.84)],
        pillars=[(-0.3, -0.15)],
        wing="high",
    ),
    "prototype": dict(
        top=[(-0.5, 0.56), (-0.38, 0.62), (-0.05, 0.58), (0.25, 0.5), (0.5, 0.3)],
        width=[(-0.5, 0.96), (-0.4, 1.0), (0.3, 1.0), (0.5, 0.86)],
        cabin=[(-0.22, None, 0.4), (-0.1, 0.98, 0.42), (0.0, 1.0, 0.44), (0.2, None, 0.5)],
        pillars=[(-0.22, -0.11)],
        wing="high",
        fin=True,
    ),
}

ARCH_SCALE = 1.1  # wheel-arch radius over the wheel's


class Parts:
    """The meshes of one car body, by material."""

    def __init__(self):
        self.paint, self.trim, self.glass, self.head, self.tail, self.dark = (Mesh() for _ in range(6))


class Hull:
    """The lower hull's lines for one car."""

    def __init__(self, body, shape):
        self.b, self.s = body, shape
        self.half = body.width / 2
        self.axles = (body.wheelbase / 2, -body.wheelbase / 2)

    def z(self, share):
        return share * self.b.length

    def top(self, z):
        return piecewise(self.s["top"], z / self.b.length) * self.b.height

    def width(self, z):
        return piecewise(self.s["width"], z / self.b.length) * self.half

    def bottom(self, z):
        share = abs(z / self.b.length)
        return self.b.ride_height + max(0.0, share - 0.42) / 0.08 * 0.12

    def arch(self, z):
        """How far up the wheel arch is cut at z (None outside the arches)."""
        r = self.b.wheel_radius * ARCH_SCALE
        for axle in self.axles:
            d = z - axle
            if abs(d) <= r + 1e-6:
                return self.b.wheel_radius + math.sqrt(max(0.0, r * r - d * d))
        return None

    def stations(self):
        zs = {self.z(zf) for zf, _ in self.s["top"]} | {self.z(zf) for zf, _ in self.s["width"]}
        r = self.b.wheel_radius * ARCH_SCALE
        for axle in self.axles:
            for k in (-1.0, -0.75, -0.4, 0.0, 0.4, 0.75, 1.0):
                zs.add(axle + k * r)
            zs.add(axle - r - 0.02)
            zs.add(axle + r + 0.02)
        cabin = self.s.get("cabin") or []
        zs |= {self.z(c[0]) for c in cabin}
        for p in self.s.get("pillars", []):
            zs |= {self.z(p[0]), self.z(p[1])}
        lo, hi = -self.b.length / 2, self.b.length / 2
        return sorted(z for z in zs if lo - 1e-9 <= z <= hi + 1e-9)

    def ring(self, z):
        """Cross-section at z, going round: right side bottom to top, over, left side down."""
        b = self.b
        w, top, bottom = self.width(z), self.top(z), self.bottom(z)
        inner = b.track / 2 - b.tyre_width / 2 - 0.03
        arch = self.arch(z)
        shoulder_top = top
        if arch is not None:
            low_w, mid_y = min(inner, w * 0.98), min(arch, top + 0.2)
            # Tall wheels under a low bonnet: the wing bulges over the arch.
            shoulder_top = max(top, mid_y + 0.08)
        else:
            low_w, mid_y = w * 0.97, bottom + 0.45 * (top - bottom)
        mid_y = max(mid_y, bottom + 0.12)
        right = [
            (low_w * 0.92, bottom, z),
            (low_w, bottom + 0.08, z),
            (w, mid_y, z),
            (w, max(mid_y + 0.02, shoulder_top - 0.05), z),
            (w * 0.9, shoulder_top, z),
        ]
        crown = (0.0, top + 0.015 * b.height, z)
        left = [(-x, y, zz) for x, y, zz in reversed(right)]
        return right + [crown] + left

    def waist(self, z):
        return self.top(z) + 0.015 * self.b.height


def build_hull(parts, hull):
    rings = [hull.ring(z) for z in hull.stations()]
    loft(parts.paint, rings)


def build_cabin(parts, hull):
    """The greenhouse: glass at the sides and steep ends, paint on the roof and pillars."""
    cabin = hull.s.get("cabin")
    if not cabin:
        return
    b = hull.b
    stations = sorted({hull.z(c[0]) for c in cabin} | {hull.z(p) for ps in hull.s.get("pillars", []) for p in ps})
    cz = [hull.z(c[0]) for c in cabin]
    stations = [z for z in stations if cz[0] - 1e-9 <= z <= cz[-1] + 1e-9]

    def roof_at(z):
        heights = [(hull.z(c[0]), c[1]) for c in cabin]
        widths = [(hull.z(c[0]), c[2]) for c in cabin]
        share = piecewise(heights, z) if all(h is not None for _, h in heights) else None
        # Feet of the screens sit on the waist; between stations the roof line is straight.
        pts = [(zz, (h * b.height if h is not None else hull.waist(zz))) for zz, h in heights]
        return piecewise(pts, z), piecewise(widths, z) * hull.half, share

    rings = []
    for z in stations:
        roof_y, roof_w, _ = roof_at(z)
        waist = hull.waist(z) - 0.01
        base_w = hull.width(z) * 0.9
        rings.append([
            (base_w, waist, z), (roof_w, roof_y, z), (roof_w * 0.55, roof_y + 0.02, z),
            (-roof_w * 0.55, roof_y + 0.02, z), (-roof_w, roof_y, z), (-base_w, waist, z),
        ])
    pillars = [(hull.z(a), hull.z(c)) for a, c in hull.s.get("pillars", [])]

    def classify(r, e, quad):
        z0, z1 = stations[r], stations[r + 1]
        if e == 5:  # the cabin's floor, hidden in the hull
            return None
        if e in (0, 4):  # side windows
            mid = (z0 + z1) / 2
            return parts.paint if any(a - 1e-6 <= mid <= c + 1e-6 for a, c in pillars) else parts.glass
        rise = abs(centroid(quad[2:])[1] - centroid(quad[:2])[1])
        return parts.glass if rise > 0.45 * (z1 - z0) else parts.paint

    loft(parts.paint, rings, classify, caps=False)
    # The side windows' black frames, a thin line along the waist.
    for side in (1, -1):
        for r in range(len(stations) - 1):
            z0, z1 = stations[r], stations[r + 1]
            w0, w1 = hull.width(z0) * 0.9 * side, hull.width(z1) * 0.9 * side
            y0, y1 = hull.waist(z0), hull.waist(z1)
            parts.trim.face([(w0 * 1.005, y0 - 0.005, z0), (w1 * 1.005, y1 - 0.005, z1),
                             (w1 * 1.005, y1 + 0.025, z1), (w0 * 1.005, y0 + 0.025, z0)], (side, 0.3, 0))


def build_ends(parts, hull):
    """Bumpers, grille, number plates and lights."""
    b = hull.b
    front, rear = b.length / 2, -b.length / 2
    for end, sign in ((front, 1), (rear, -1)):
        z_in = end - sign * 0.14
        bottom = hull.bottom(z_in)
        w = hull.width(end) * 1.02
        box(parts.trim, (0, bottom + 0.08, end - sign * 0.05), (w * 2, 0.16, 0.22))
        plate_y = bottom + 0.22
        box(parts.dark if sign > 0 else parts.trim, (0, plate_y, end + sign * 0.005), (0.46, 0.11, 0.02))
    # Grille: a dark panel across the nose, under the bonnet line.
    top_front = hull.top(front)
    gy0, gy1 = hull.bottom(front) + 0.2, top_front - 0.06
    if gy1 > gy0 + 0.04:
        box(parts.dark, (0, (gy0 + gy1) / 2, front + 0.004), (hull.width(front) * 0.9, gy1 - gy0, 0.02))

    # Headlights: lenses set into the corners of the nose, angled up with the bonnet.
    fz = front - 0.02
    hy = top_front - 0.05
    hw = hull.width(fz) * 0.72
    for side in (1, -1):
        cx = side * hw
        slab(parts.head, [(cx - 0.16, hy + 0.035, fz + 0.03), (cx + 0.16, hy + 0.035, fz + 0.03),
                          (cx + 0.16, hy - 0.05, fz + 0.045), (cx - 0.16, hy - 0.05, fz + 0.045)], 0.04, up=(0, 0.3, 1))
    # Tail lights: wide red lenses across the rear corners, seen from the chase view.
    top_rear = hull.top(rear)
    ty = top_rear - 0.09
    tw = hull.width(rear) * 0.7
    for side in (1, -1):
        cx = side * tw
        box(parts.tail, (cx, ty, rear - 0.005), (0.34, 0.1, 0.04))
    box(parts.tail, (0, ty + 0.02, rear - 0.004), (hull.width(rear) * 0.7, 0.025, 0.03))


def build_details(parts, hull):
    b, s = hull.b, hull.s
    # Mirrors at the foot of the windscreen.
    cabin = s.get("cabin")
    if cabin:
        mz = hull.z(cabin[-1][0]) - 0.1
        my = hull.waist(mz) + 0.07
        for side in (1, -1):
            box(parts.paint, (side * (hull.width(mz) * 0.9 + 0.05), my, mz), (0.14, 0.09, 0.07))
            box(parts.dark, (side * (hull.width(mz) * 0.9 + 0.05), my, mz - 0.036), (0.12, 0.07, 0.005))
    # Side skirts between the arches.
    inner = b.track / 2 - b.tyre_width / 2
    za, zb = hull.axles[1] + b.wheel_radius * 1.15, hull.axles[0] - b.wheel_radius * 1.15
    for side in (1, -1):
        x = side * (max(hull.width(0) * 0.97, inner) - 0.01)
        box(parts.trim, (x, b.ride_height + 0.06, (za + zb) / 2), (0.05, 0.1, zb - za))
    # Exhaust.
    rear = -b.length / 2
    box(parts.dark, (hull.width(rear) * 0.5, hull.bottom(rear) + 0.03, rear - 0.02), (0.12, 0.08, 0.12))

    if s.get("bed"):
        z0, z1 = hull.z(s["bed"][0]), hull.z(s["bed"][1])
        y = hull.waist((z0 + z1) / 2) + 0.006
        w = hull.width((z0 + z1) / 2) * 0.8
        parts.dark.face([(-w, y, z0), (w, y, z0), (w, y, z1), (-w, y, z1)], (0, 1, 0))
        # A roll bar over the bed behind the cab, and a tailgate line.
        box(parts.trim, (0, y + 0.16, z1 - 0.05), (w * 2, 0.05, 0.05))
        for side in (1, -1):
            box(parts.trim, (side * w * 0.95, y + 0.08, z1 - 0.05), (0.05, 0.16, 0.05))
    if s.get("scoop"):
        z0, z1 = hull.z(0.12), hull.z(0.32)
        y = hull.waist((z0 + z1) / 2)
        box(parts.dark, (0, y + 0.045, (z0 + z1) / 2), (0.55, 0.09, z1 - z0))
        box(parts.paint, (0, y + 0.02, (z0 + z1) / 2 - 0.02), (0.66, 0.06, z1 - z0 + 0.08))
        # Twin stripes over the bonnet, roof and deck.
        for side in (1, -1):
            for zf0, zf1 in ((0.33, 0.5), (-0.5, -0.32)):
                za_, zb_ = hull.z(zf0), hull.z(zf1)
                ya, yb = hull.waist(za_) + 0.004, hull.waist(zb_) + 0.004
                parts.trim.face([(side * 0.12, ya, za_), (side * 0.3, ya, za_), (side * 0.3, yb, zb_), (side * 0.12, yb, zb_)], (0, 1, 0))
    if s.get("roof_scoop") and cabin:
        rz = hull.z(-0.02)
        ry = cabin[2][1] * b.height
        box(parts.trim, (0, ry + 0.05, rz), (0.3, 0.08, 0.3))
    if s.get("spotlights"):
        fz = b.length / 2 + 0.06
        y = hull.bottom(fz - 0.1) + 0.34
        for x in (-0.5, -0.18, 0.18, 0.5):
            box(parts.head, (x, y, fz), (0.18, 0.16, 0.05))
            box(parts.dark, (x, y, fz - 0.04), (0.2, 0.18, 0.05))
        # Mud flaps behind each wheel.
        for axle in hull.axles:
            for side in (1, -1):
                box(parts.dark, (side * (b.track / 2), 0.12, axle - b.wheel_radius - 0.08), (b.tyre_width, 0.22, 0.02))
    wing = s.get("wing")
    if wing:
        if wing == "roof" and cabin:
            z = hull.z(cabin[1][0]) - 0.05
            y = cabin[1][1] * b.height + 0.02
            slab(parts.trim, [(-hull.half * 0.72, y, z - 0.28), (hull.half * 0.72, y, z - 0.28),
                              (hull.half * 0.72, y + 0.02, z + 0.02), (-hull.half * 0.72, y + 0.02, z + 0.02)], 0.03)
        elif wing == "lip":
            z = -b.length / 2 + 0.12
            y = hull.waist(z)
            slab(parts.trim, [(-hull.width(z) * 0.85, y + 0.06, z - 0.12), (hull.width(z) * 0.85, y + 0.06, z - 0.12),
                              (hull.width(z) * 0.85, y + 0.01, z + 0.08), (-hull.width(z) * 0.85, y + 0.01, z + 0.08)], 0.02)
        else:
            z = -b.length / 2 + 0.22
            y = hull.waist(z) + 0.32
            half = hull.half * 0.92
            slab(parts.trim, [(-half, y + 0.05, z - 0.2), (half, y + 0.05, z - 0.2),
                              (half, y, z + 0.14), (-half, y, z + 0.14)], 0.04)
            for side in (1, -1):
                box(parts.trim, (side * half * 0.55, y - 0.16, z), (0.05, 0.34, 0.16))
                # End plates.
                box(parts.trim, (side * half, y, z - 0.03), (0.025, 0.16, 0.4))
    if s.get("fin"):
        z0, z1 = hull.z(-0.48), hull.z(-0.2)
        y0 = hull.waist(z1)
        parts.paint.face([(0, y0, z1), (0, y0 + 0.2, z0), (0, hull.waist(z0), z0)], (1, 0, 0))
        parts.paint.face([(0, y0, z1), (0, y0 + 0.2, z0), (0, hull.waist(z0), z0)], (-1, 0, 0))
        # Side pods' intakes.
        for side in (1, -1):
            z = hull.z(-0.12)
            box(parts.dark, (side * hull.width(z) * 1.0, hull.bottom(z) + 0.28, z), (0.02, 0.16, 0.5))
    if s.get("cockpit"):
        z0, z1 = hull.z(s["cockpit"][0]), hull.z(s["cockpit"][1])
        w = hull.half * 0.72
        y = max(hull.waist(z0), hull.waist(z1)) + 0.005
        parts.dark.face([(-w, y, z0), (w, y, z0), (w, y, z1), (-w, y, z1)], (0, 1, 0))
        # Seats' backs and a roll hoop behind each.
        for side in (1, -1):
            box(parts.dark, (side * w * 0.5, y + 0.22, z0 + 0.2), (0.45, 0.44, 0.1))
            box(parts.paint, (side * w * 0.5, y + 0.05, z0 - 0.12), (0.4, 0.1, 0.3))
            box(parts.trim, (side * w * 0.5, y + 0.36, z0 + 0.08), (0.32, 0.05, 0.05))
        # A raked windscreen in a black frame.
        zs = z1 + 0.02
        ys = hull.waist(zs)
        glass = [(-hull.half * 0.8, ys, zs + 0.12), (hull.half * 0.8, ys, zs + 0.12),
                 (hull.half * 0.74, ys + 0.32, zs - 0.12), (-hull.half * 0.74, ys + 0.32, zs - 0.12)]
        parts.glass.face(glass, (0, 0.6, 1))
        parts.glass.face(glass, (0, -0.6, -1))
        box(parts.trim, (0, ys + 0.325, zs - 0.12), (hull.half * 1.5, 0.03, 0.03))


def build_body(body):
    """The body's meshes by material, for one car's Body."""
    shape = SHAPES[body.kind]
    hull = Hull(body, shape)
    parts = Parts()
    build_hull(parts, hull)
    build_cabin(parts, hull)
    build_ends(parts, hull)
    build_details(parts, hull)
    return parts


# --- wheels ------------------------------------------------------------------------------------
# One wheel of radius 0.5 and width 1, turning about x, with its face (the rim's spokes) towards
# +x; each car scales it to its own size and turns it round for the left side.

def build_tyre(segments=18):
    m = Mesh()
    half = 0.5
    # Tread, a slight shoulder on each side, the sidewalls down to the rim.
    cylinder_x(m, -half * 0.86, half * 0.86, 0.5, segments, caps=(False, False))
    for sign in (1, -1):
        ring_outer = [(sign * half * 0.86, 0.5 * math.cos(a), 0.5 * math.sin(a)) for a in _angles(segments)]
        ring_wall = [(sign * half, 0.46 * math.cos(a), 0.46 * math.sin(a)) for a in _angles(segments)]
        for i in range(segments):
            j = (i + 1) % segments
            quad = [ring_outer[i], ring_outer[j], ring_wall[j], ring_wall[i]]
            c = centroid(quad)
            m.face(quad, (sign * 0.5, c[1], c[2]))
        annulus_x(m, sign * half, 0.33, 0.46, segments, sign)
    # Tread blocks: raised bars across the tread so the spin shows.
    for i in range(segments):
        a = 2 * math.pi * (i + 0.5) / segments
        y, z = 0.5 * math.cos(a), 0.5 * math.sin(a)
        n = (0, math.cos(a), math.sin(a))
        t = (0, -math.sin(a), math.cos(a))
        w = 0.045
        corners = [(x, y + n[1] * 0.012 + t[1] * s * w, z + n[2] * 0.012 + t[2] * s * w)
                   for x, s in ((-0.4, -1), (0.4, -1), (0.4, 1), (-0.4, 1))]
        m.face(corners, n)
    return m


def build_rim(spokes, segments=18):
    m = Mesh()
    x = 0.44
    # Barrel (visible between spokes), dish, hub and spokes.
    cylinder_x(m, -0.3, x - 0.08, 0.33, segments, caps=(False, False))
    annulus_x(m, x - 0.02, 0.28, 0.34, segments, 1)
    m.face([(x - 0.16, 0.28 * math.cos(a), 0.28 * math.sin(a)) for a in _angles(segments)], (1, 0, 0))
    cylinder_x(m, x - 0.16, x + 0.01, 0.08, 8)
    for i in range(spokes):
        a = 2 * math.pi * i / spokes
        c, s = math.cos(a), math.sin(a)
        # A spoke from the hub out to the dish, a little proud of the face.
        inner, outer, half = 0.07, 0.3, 0.035 if spokes > 6 else 0.05
        pts = []
        for r, w in ((inner, half * 1.3), (outer, half)):
            pts.append((r * c - w * s, r * s + w * c))
            pts.append((r * c + w * s, r * s - w * c))
        top = [(x, pts[0][0], pts[0][1]), (x, pts[2][0], pts[2][1]), (x, pts[3][0], pts[3][1]), (x, pts[1][0], pts[1][1])]
        back = [(x - 0.12, p[1], p[2]) for p in top]
        m.face(top, (1, 0, 0))
        for k in range(4):
            q = [top[k], top[(k + 1) % 4], back[(k + 1) % 4], back[k]]
            m.face(q, sub(centroid(q), (x - 0.06, 0.185 * c, 0.185 * s)))
    return m


def _angles(segments):
    return [2 * math.pi * i / segments for i in range(segments)]
