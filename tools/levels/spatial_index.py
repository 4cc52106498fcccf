"""A grid of points in the ground plane for nearest-distance queries."""
import math


class PointGrid:
    def __init__(self, cell=16.0):
        self.cell = cell
        self.cells = {}

    def add(self, x, z, payload):
        key = (int(math.floor(x / self.cell)), int(math.floor(z / self.cell)))
        self.cells.setdefault(key, []).append((x, z, payload))

    def nearest(self, x, z, reach):
        """(distance, payload) of the nearest point within `reach`, else (inf, None)."""
        best, found = reach * reach, None
        r = int(math.ceil(reach / self.cell))
        cx, cz = int(math.floor(x / self.cell)), int(math.floor(z / self.cell))
        for i in range(cx - r, cx + r + 1):
            for j in range(cz - r, cz + r + 1):
                for px, pz, payload in self.cells.get((i, j), ()):
                    d = (px - x) ** 2 + (pz - z) ** 2
                    if d < best:
                        best, found = d, payload
        return (math.sqrt(best), found) if found is not None else (float("inf"), None)
