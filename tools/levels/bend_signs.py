"""Chevron boards at the sharp bends of a course: the road's turn is measured over a window of
road the way a driver judges a bend, and along each stretch sharper than SHARP_RADIUS a row of
boards stands on the outside, beyond the kerb and the guard rail, each facing the driver who
comes toward it, its arrow pointing the way the road turns."""
import math

SHARP_RADIUS = 110.0   # m: a bend tighter than this over WINDOW of road gets boards
WINDOW = 30.0          # m of road over which the turn is measured
MERGE = 24.0           # m: stretches of one bend closer than this are one bend
SPACING = 12.0         # m along the road between boards
OFFSET = 7.2           # m from the centre line: beyond the kerb, the marker posts and the rails
SIGHT = 30.0           # m back along the road: where the driver stands whom a board faces
BOARD_HEIGHT = 1.3     # m of the board's centre above the road surface
ROAD_EDGE = 4.9        # m from the centre line where the embankment starts falling
EMBANKMENT_SLOPE = 1.45


def turn_over(line, s, window=WINDOW):
    """The heading change in degrees from s to s + window, positive to the right."""
    return (line.yaw_degrees(s + window) - line.yaw_degrees(s) + 180) % 360 - 180


def sharp_bends(line, radius=SHARP_RADIUS, window=WINDOW, step=2.0):
    """(start, end, direction) stretches of road where the turn over `window` is that of an arc
    tighter than `radius`; direction 1 turns right, -1 left."""
    limit = math.degrees(window / radius)
    out, s = [], 0.0
    while s + window <= line.length:
        d = turn_over(line, s, window)
        if abs(d) > limit:
            side = 1 if d > 0 else -1
            # The spline's curvature swells and eases between its nodes: a bend near the limit
            # reads as several stretches, which are one bend to a driver.
            if out and out[-1][2] == side and s - out[-1][1] <= MERGE:
                out[-1][1] = s
            else:
                out.append([s, s, side])
        s += step
    # A window that turns sharply holds the bend around its middle.
    return [(a + window / 2, b + window / 2, side) for a, b, side in out]


def boards(line, clear):
    """(x, base_y, z, yaw, points, post_height) of each board; `clear(x, z, s)` says whether the
    board beside the road at distance s may stand at (x, z)."""
    out = []
    for start, end, side in sharp_bends(line):
        count = max(3, int(round((end - start) / SPACING)) + 1)
        for k in range(count):
            s = start + (end - start) * k / (count - 1)
            pos, (hx, hz), _ = line.at(s)
            outward = -side  # the outside of a right bend is on the left
            x, z = pos[0] + hz * outward * OFFSET, pos[2] - hx * outward * OFFSET
            if not clear(x, z, s):
                continue
            driver, _, _ = line.at(max(0.0, s - SIGHT))
            yaw = math.degrees(math.atan2(x - driver[0], z - driver[2]))
            ground = max(0.0, pos[1] - (OFFSET - ROAD_EDGE) / EMBANKMENT_SLOPE)
            out.append((x, ground, z, yaw, side, pos[1] + BOARD_HEIGHT - ground))
    return out
