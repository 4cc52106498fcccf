#!/usr/bin/env python3
"""Writes content/meshes/kart_road_segment.obj: a road segment for the kart track.

4 long along +z: an 8.4 wide carriageway at y = 0, a flat painted kerb 0.5 wide on each side and
a barrier 0.9 high beyond it that keeps karts on the road. In 4 sections so that it bends
smoothly when lofted. Texture coordinates use content/meshes/road_segment.png (asphalt in the
middle of the picture, red and white kerb stripes near its edges). Faces are wound
counter-clockwise seen from outside, as OBJ files are.
"""
import os

OUT = os.path.join(os.path.dirname(__file__), "..", "..", "content", "meshes", "kart_road_segment.obj")
LENGTH = 4.0
SECTIONS = 4
HALF_ROAD = 4.2
KERB = 0.5
BARRIER_HEIGHT = 0.9
BARRIER_WIDTH = 0.4
BOTTOM = -0.3

# Across the segment, from the left barrier's outer foot to the right one's: (x, y, u).
# The kerb's stripes sit at u 0.02..0.06 (left) and 0.94..0.98 (right) of the picture.
PROFILE = [
    (-(HALF_ROAD + KERB + BARRIER_WIDTH), BOTTOM, 0.02),
    (-(HALF_ROAD + KERB + BARRIER_WIDTH), BARRIER_HEIGHT, 0.06),
    (-(HALF_ROAD + KERB), BARRIER_HEIGHT, 0.02),
    (-(HALF_ROAD + KERB), 0.0, 0.06),
    (-HALF_ROAD, 0.0, 0.02),
    (-HALF_ROAD, 0.0, 0.07),
    (HALF_ROAD, 0.0, 0.93),
    (HALF_ROAD, 0.0, 0.98),
    (HALF_ROAD + KERB, 0.0, 0.94),
    (HALF_ROAD + KERB, BARRIER_HEIGHT, 0.98),
    (HALF_ROAD + KERB + BARRIER_WIDTH, BARRIER_HEIGHT, 0.94),
    (HALF_ROAD + KERB + BARRIER_WIDTH, BOTTOM, 0.98),
]


def main():
    verts, uvs, faces = [], [], []
    # Each strip between two profile points gets its own vertices, so texture seams stay sharp.
    for a, b in zip(PROFILE, PROFILE[1:]):
        if a[:2] == b[:2]:
            continue  # a change of texture only
        base = len(verts)
        for k in range(SECTIONS + 1):
            z = LENGTH * k / SECTIONS
            v = k / SECTIONS
            verts += [(a[0], a[1], z), (b[0], b[1], z)]
            uvs += [(a[2], v), (b[2], v)]
        for k in range(SECTIONS):
            i = base + 2 * k
            # Profile runs left to right over the top, so (a0, a1, b1, b0) faces up and out.
            faces.append((i + 1, i + 3, i + 4, i + 2))
    # The underside closes the shape between the two barrier feet.
    base = len(verts)
    left, right = PROFILE[0], PROFILE[-1]
    for k in range(SECTIONS + 1):
        z = LENGTH * k / SECTIONS
        verts += [(left[0], BOTTOM, z), (right[0], BOTTOM, z)]
        uvs += [(0.5, k / SECTIONS), (0.5, k / SECTIONS)]
    for k in range(SECTIONS):
        i = base + 2 * k
        faces.append((i + 1, i + 2, i + 4, i + 3))
    with open(OUT, "w") as out:
        out.write("# A kart track segment: 4 long along +z, an %.1f wide carriageway at y = 0, flat kerbs\n"
                  "# and %.1f high barriers on both sides. Made by tools/meshes/kart_road.py.\n"
                  % (2 * HALF_ROAD, BARRIER_HEIGHT))
        for x, y, z in verts:
            out.write("v %.3f %.3f %.3f\n" % (x, y, z))
        for u, v in uvs:
            out.write("vt %.3f %.3f\n" % (u, v))
        for f in faces:
            out.write("f " + " ".join("%d/%d" % (i, i) for i in f) + "\n")


if __name__ == "__main__":
    main()
