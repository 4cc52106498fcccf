"""The road's centre line as the game builds it: control nodes joined by cubic Bezier segments
whose handles follow the chord between each node's neighbours (handle length factor 0.25 of the
distance to the neighbour, handles on the node at the two open ends). The level generator lays
nodes along a course drawn with straights and arcs, then samples this curve to place the start,
the finish and everything beside the road."""
import math

COEFFICIENT = 0.25


def v_add(a, b):
    return (a[0] + b[0], a[1] + b[1], a[2] + b[2])


def v_sub(a, b):
    return (a[0] - b[0], a[1] - b[1], a[2] - b[2])


def v_mul(a, k):
    return (a[0] * k, a[1] * k, a[2] * k)


def v_len(a):
    return math.sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2])


def handles(nodes):
    """(left, right) handle points of each node of an open spline."""
    out = []
    for i, p in enumerate(nodes):
        if i == 0 or i == len(nodes) - 1:
            out.append((p, p))
            continue
        left, right = nodes[i - 1], nodes[i + 1]
        chord = v_sub(right, left)
        n = v_len(chord)
        if n <= 0:
            out.append((p, p))
            continue
        r = v_add(p, v_mul(chord, COEFFICIENT * v_len(v_sub(right, p)) / n))
        l = v_sub(p, v_mul(chord, COEFFICIENT * v_len(v_sub(left, p)) / n))
        out.append((l, r))
    return out


def bezier(p0, p1, p2, p3, t):
    u = 1 - t
    a, b, c, d = u * u * u, 3 * u * u * t, 3 * u * t * t, t * t * t
    return tuple(a * p0[k] + b * p1[k] + c * p2[k] + d * p3[k] for k in range(3))


def sample(nodes, step=1.0):
    """Points along the curve about `step` apart, with their distance from the start."""
    hs = handles(nodes)
    points = [nodes[0]]
    for i in range(len(nodes) - 1):
        a, b = nodes[i], nodes[i + 1]
        count = max(2, int(math.ceil(v_len(v_sub(b, a)) / step)))
        for k in range(1, count + 1):
            points.append(bezier(a, hs[i][1], hs[i + 1][0], b, k / count))
    out, d = [], 0.0
    for i, p in enumerate(points):
        if i:
            d += v_len(v_sub(p, points[i - 1]))
        out.append((p, d))
    return out


class Centreline:
    """Dense samples of the curve with lookups by distance along it."""

    def __init__(self, nodes, step=1.0):
        self.samples = sample(nodes, step)
        self.length = self.samples[-1][1]

    def at(self, distance):
        """(position, unit heading in the ground plane, slope dy/ds) at a distance along."""
        distance = max(0.0, min(self.length, distance))
        lo, hi = 0, len(self.samples) - 1
        while hi - lo > 1:
            mid = (lo + hi) // 2
            if self.samples[mid][1] <= distance:
                lo = mid
            else:
                hi = mid
        (p, d0), (q, d1) = self.samples[lo], self.samples[hi]
        t = 0.0 if d1 <= d0 else (distance - d0) / (d1 - d0)
        pos = tuple(p[k] + (q[k] - p[k]) * t for k in range(3))
        dx, dz = q[0] - p[0], q[2] - p[2]
        flat = math.hypot(dx, dz) or 1.0
        return pos, (dx / flat, dz / flat), (q[1] - p[1]) / flat

    def yaw_degrees(self, distance):
        _, (hx, hz), _ = self.at(distance)
        return math.degrees(math.atan2(hx, hz))

    def distance_to(self, x, z):
        """Distance in the ground plane from (x, z) to the nearest sample, with that sample's
        height and distance along the road."""
        best, height, along = float("inf"), 0.0, 0.0
        for p, d in self.samples:
            dd = (p[0] - x) ** 2 + (p[2] - z) ** 2
            if dd < best:
                best, height, along = dd, p[1], d
        return math.sqrt(best), height, along
