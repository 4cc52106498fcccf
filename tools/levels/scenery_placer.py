"""Places the world beside the road: it walks the road's waypoints, tries spots on both sides at
random offsets and keeps those clear of the asphalt (and of any embankment under a raised
stretch), of water and of each other."""
import math
import random

from spatial_index import PointGrid

ROAD_EDGE = 4.7          # half the carriageway plus the kerb
# The embankment's slopes outward from the kerb, (run, drop) top first, as
# tools/assets/make_meshes.py lofts them.
EMBANKMENT_SLOPES = ((3.6, 0.6), (3.0, 1.0), (18.0, 14.4))


def embankment_reach(height):
    """How far from the centre line the embankment of a road `height` above the ground meets it."""
    reach, left = ROAD_EDGE, max(0.0, height)
    for run, drop in EMBANKMENT_SLOPES:
        step = min(left, drop)
        reach += run * step / drop
        left -= step
        if left <= 0:
            break
    return reach

class Placer:
    def __init__(self, line, seed, keep_out):
        """`line` is the road's Centreline; `keep_out` lists (x, z, radius) discs to avoid."""
        self.line = line
        self.rng = random.Random(seed)
        self.road = PointGrid(16.0)
        for p, d in line.samples[::2]:
            self.road.add(p[0], p[2], p[1])
        self.keep_out = list(keep_out)
        self.placed = PointGrid(8.0)

    def road_clearance(self, x, z, reach=80.0):
        """Distance to the centre line and the road's height there."""
        d, h = self.road.nearest(x, z, reach)
        return d, (h if h is not None else 0.0)

    def clear_of_road(self, x, z, radius, margin=2.0):
        d, h = self.road_clearance(x, z)
        edge = embankment_reach(h)
        return d > edge + radius + margin

    def clear_of_water(self, x, z, radius):
        return all(math.hypot(x - cx, z - cz) > r + radius + 1.5 for cx, cz, r in self.keep_out)

    def clear_of_others(self, x, z, radius):
        d, other = self.placed.nearest(x, z, radius + 6.0)
        return other is None or d > radius + other

    def spot_ok(self, x, z, radius):
        return self.clear_of_road(x, z, radius) and self.clear_of_water(x, z, radius) and self.clear_of_others(x, z, radius)

    def scenery(self, kinds, spacing, start_clear, finish_clear):
        """(mesh, x, z, yaw, scale, radius) beside the road, skipping the start and the finish;
        `kinds` are a theme's (mesh, radius, scale range, weight), tried every `spacing` or so."""
        weights = [k[3] for k in kinds]
        out = []
        s = 0.0
        while s < self.line.length:
            s += spacing * self.rng.uniform(0.6, 1.4)
            if s < start_clear or abs(s - finish_clear) < 20:
                continue
            pos, (hx, hz), _ = self.line.at(s)
            for side in (-1, 1):
                mesh, radius, (lo, hi), _ = self.rng.choices(kinds, weights)[0]
                scale = self.rng.uniform(lo, hi)
                r = radius * scale
                offset = ROAD_EDGE + 6 + r + self.rng.expovariate(1 / 14.0)
                x, z = pos[0] + hz * side * offset, pos[2] - hx * side * offset
                if not self.spot_ok(x, z, r):
                    continue
                self.placed.add(x, z, r)
                out.append((mesh, x, z, self.rng.uniform(0, 360), scale, r))
        return out

    def marker_posts(self, on_rails):
        """Posts 1.5 beyond each kerb every 20 along the road where there is no guard rail."""
        out = []
        s = 20.0
        while s < self.line.length - 20:
            if not on_rails(s):
                pos, (hx, hz), _ = self.line.at(s)
                if pos[1] < 0.6:
                    for side in (-1, 1):
                        offset = ROAD_EDGE + 1.6
                        x, z = pos[0] + hz * side * offset, pos[2] - hx * side * offset
                        d, _ = self.road_clearance(x, z)
                        if d > ROAD_EDGE + 1.2 and self.clear_of_water(x, z, 0.3):
                            out.append((x, pos[1] - 0.15, z))
            s += 20.0
        return out

    def lamp_posts(self, on_rails, spacing):
        """(x, y, z, yaw) of street lamps every `spacing` along the road, on alternate sides, 2.6
        beyond the kerb where the road runs on the ground; each turned so that its arm (toward
        its -x) reaches over the road."""
        out = []
        s, side = 24.0, 1
        while s < self.line.length - 24:
            pos, (hx, hz), _ = self.line.at(s)
            if not on_rails(s) and pos[1] < 0.6:
                offset = ROAD_EDGE + 2.6
                x, z = pos[0] + hz * side * offset, pos[2] - hx * side * offset
                d, _ = self.road_clearance(x, z)
                if d > ROAD_EDGE + 2.0 and self.clear_of_water(x, z, 0.5) and self.clear_of_others(x, z, 0.5):
                    heading = math.degrees(math.atan2(hx, hz))
                    out.append((x, pos[1] - 0.15, z, heading + (0 if side > 0 else 180)))
            s += spacing
            side = -side
        return out

    def hills(self, count, centre, spread):
        out = []
        tries = 0
        while len(out) < count and tries < count * 40:
            tries += 1
            a = self.rng.uniform(0, 2 * math.pi)
            dist = self.rng.uniform(spread * 0.4, spread * 1.1)
            radius = self.rng.uniform(50, 130)
            height = radius * self.rng.uniform(0.18, 0.4)
            x, z = centre[0] + math.sin(a) * dist, centre[1] + math.cos(a) * dist
            d, _ = self.road_clearance(x, z, reach=radius + 60)
            if d < radius + 30:
                continue
            if any(math.hypot(x - hx, z - hz) < (radius + hr) * 0.7 for hx, hz, hr, _ in out):
                continue
            out.append((x, z, radius, height))
        return out
