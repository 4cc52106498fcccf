#!/usr/bin/env python3
"""Writes the kart meshes: body, wheels and driver as three OBJ files in content/meshes.

The kart faces +z with its wheels standing on y = 0, about 1.3 wide and 2.3 long. Each file is
one colour's worth of parts, so a scene colours a kart by its body and keeps the wheels dark.
Faces are wound counter-clockwise seen from outside, as OBJ files are.
"""
import math
import os

OUT = os.path.join(os.path.dirname(__file__), "..", "..", "content", "meshes")


class Mesh:
    def __init__(self):
        self.v = []
        self.f = []

    def tri(self, a, b, c, inside):
        """Adds a triangle turned so that it faces away from the point `inside`."""
        ab = [b[i] - a[i] for i in range(3)]
        ac = [c[i] - a[i] for i in range(3)]
        n = [ab[1] * ac[2] - ab[2] * ac[1], ab[2] * ac[0] - ab[0] * ac[2], ab[0] * ac[1] - ab[1] * ac[0]]
        out = [a[i] - inside[i] for i in range(3)]
        if sum(n[i] * out[i] for i in range(3)) < 0:
            b, c = c, b
        base = len(self.v)
        self.v += [a, b, c]
        self.f.append((base + 1, base + 2, base + 3))

    def quad(self, a, b, c, d, inside):
        self.tri(a, b, c, inside)
        self.tri(a, c, d, inside)

    def box(self, center, size, taper=1.0):
        """A box; `taper` narrows its top face in x (a wedge for noses and pods)."""
        cx, cy, cz = center
        hx, hy, hz = (s / 2 for s in size)
        def p(sx, sy, sz):
            k = taper if sy > 0 else 1.0
            return (cx + sx * hx * k, cy + sy * hy, cz + sz * hz)
        c = [p(sx, sy, sz) for sx in (-1, 1) for sy in (-1, 1) for sz in (-1, 1)]
        idx = lambda sx, sy, sz: c[((sx + 1) // 2) * 4 + ((sy + 1) // 2) * 2 + (sz + 1) // 2]
        for axis in range(3):
            for s in (-1, 1):
                corners = []
                for u, w in ((-1, -1), (1, -1), (1, 1), (-1, 1)):
                    k = [0, 0, 0]
                    k[axis] = s
                    k[(axis + 1) % 3] = u
                    k[(axis + 2) % 3] = w
                    corners.append(idx(*k))
                self.quad(*corners, inside=center)

    def wheel(self, center, radius, width, segments=14):
        """A cylinder along x."""
        cx, cy, cz = center
        ring = []
        for i in range(segments):
            t = 2 * math.pi * i / segments
            ring.append((cy + radius * math.cos(t), cz + radius * math.sin(t)))
        for side in (-1, 1):
            x = cx + side * width / 2
            hub = (x, cy, cz)
            for i in range(segments):
                y0, z0 = ring[i]
                y1, z1 = ring[(i + 1) % segments]
                self.tri(hub, (x, y0, z0), (x, y1, z1), inside=(cx, cy, cz))
        for i in range(segments):
            y0, z0 = ring[i]
            y1, z1 = ring[(i + 1) % segments]
            a, b = (cx - width / 2, y0, z0), (cx + width / 2, y0, z0)
            c, d = (cx + width / 2, y1, z1), (cx - width / 2, y1, z1)
            # Each tread face is turned away from the axle line at its own height.
            self.quad(a, b, c, d, inside=(cx, cy, cz))

    def ball(self, center, radius, rings=8, segments=12):
        cx, cy, cz = center
        def p(r, s):
            th = math.pi * r / rings
            ph = 2 * math.pi * s / segments
            return (cx + radius * math.sin(th) * math.cos(ph), cy + radius * math.cos(th),
                    cz + radius * math.sin(th) * math.sin(ph))
        for r in range(rings):
            for s in range(segments):
                a, b, c, d = p(r, s), p(r + 1, s), p(r + 1, s + 1), p(r, s + 1)
                if r == 0:
                    self.tri(a, b, c, inside=center)
                elif r == rings - 1:
                    self.tri(a, b, d, inside=center)
                else:
                    self.quad(a, b, c, d, inside=center)

    def write(self, name, comment):
        path = os.path.join(OUT, name)
        with open(path, "w") as out:
            out.write("# " + comment + "\n# Made by tools/meshes/kart.py.\n")
            for x, y, z in self.v:
                out.write("v %.3f %.3f %.3f\n" % (x, y, z))
            for a, b, c in self.f:
                out.write("f %d %d %d\n" % (a, b, c))


def body():
    m = Mesh()
    m.box((0, 0.2, -0.05), (0.95, 0.12, 1.9))          # floor pan
    m.box((0, 0.3, 0.85), (0.75, 0.2, 0.55), 0.7)       # nose
    m.box((0, 0.22, 1.2), (1.15, 0.1, 0.14))            # front bumper
    m.box((0, 0.22, -1.12), (1.2, 0.12, 0.14))          # rear bumper
    for side in (-1, 1):
        m.box((side * 0.58, 0.32, 0.0), (0.24, 0.26, 0.95), 0.75)  # side pods
    m.box((0, 0.48, -0.78), (0.62, 0.34, 0.42))         # engine
    m.box((0, 0.58, -0.42), (0.6, 0.55, 0.12))          # seat back
    m.box((0, 0.45, 0.45), (0.08, 0.08, 0.5))           # steering column
    m.box((0, 0.62, 0.3), (0.4, 0.06, 0.06))            # steering wheel
    m.write("kart_body.obj", "Kart body: floor pan, nose, bumpers, side pods, engine, seat and steering.")


def wheels():
    m = Mesh()
    for side in (-1, 1):
        m.wheel((side * 0.66, 0.22, 0.68), 0.22, 0.2)
        m.wheel((side * 0.68, 0.25, -0.72), 0.25, 0.28)
    m.write("kart_wheels.obj", "Kart wheels: two narrow front wheels and two wide rear ones.")


def driver():
    m = Mesh()
    m.box((0, 0.62, -0.18), (0.42, 0.42, 0.3), 0.85)    # torso
    for side in (-1, 1):
        m.box((side * 0.18, 0.62, 0.12), (0.1, 0.1, 0.4))  # arms to the wheel
    m.ball((0, 1.0, -0.14), 0.19)                        # helmet
    m.write("kart_driver.obj", "Kart driver: torso, arms and helmet.")


if __name__ == "__main__":
    body()
    wheels()
    driver()
