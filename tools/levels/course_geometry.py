"""From a course's pieces and heights to spline nodes: the course is walked as a turtle on the
ground, the surface height follows smooth ramps between key points, and nodes are laid closer
together on tight arcs so that the curve through them keeps the arcs' shape."""
import math


def height_at(heights, s):
    if s <= heights[0][0]:
        return heights[0][1]
    for (s0, h0), (s1, h1) in zip(heights, heights[1:]):
        if s <= s1:
            t = (s - s0) / (s1 - s0) if s1 > s0 else 1.0
            return h0 + (h1 - h0) * (0.5 - 0.5 * math.cos(math.pi * t))
    return heights[-1][1]


def walk(pieces, step=1.0):
    """(x, z, heading, distance, spacing) every `step` along the pieces; heading 0 is +z and a
    positive heading turns toward +x. `spacing` is the node spacing the piece asks for."""
    x = z = heading = s = 0.0
    out = [(x, z, heading, s, 35.0)]
    for piece in pieces:
        if piece[0] == "S":
            length, turn, spacing = piece[1], 0.0, 35.0
        else:
            degrees, radius = piece[1], piece[2]
            length = math.radians(degrees) * radius
            turn = math.radians(degrees) / length * (1 if piece[0] == "R" else -1)
            spacing = max(9.0, min(30.0, radius * 0.35))
        n = max(1, int(round(length / step)))
        ds = length / n
        for _ in range(n):
            heading += turn * ds / 2
            x += math.sin(heading) * ds
            z += math.cos(heading) * ds
            heading += turn * ds / 2
            s += ds
            out.append((x, z, heading, s, spacing))
    return out


def course_nodes(course):
    """Node positions (x, y, z) of the course's road."""
    path = walk(course["pieces"])
    nodes = [path[0]]
    for p in path[1:]:
        if p[3] - nodes[-1][3] >= min(p[4], nodes[-1][4]):
            nodes.append(p)
    if path[-1][3] - nodes[-1][3] < 8:
        nodes.pop()
    nodes.append(path[-1])
    return [(round(x, 3), round(height_at(course["heights"], s), 3), round(z, 3)) for x, z, _, s, _ in nodes]


def piece_length(piece):
    return piece[1] if piece[0] == "S" else math.radians(piece[1]) * piece[2]


def expanded(course):
    """The course with its extra pieces put in before the final straight."""
    extra = course.get("extra", [])
    if not extra:
        return course
    at = sum(piece_length(p) for p in course["pieces"][:-1])
    grow = sum(piece_length(p) for p in extra)
    move = lambda s: s + grow if s > at else s  # noqa: E731
    heights = [(s, h) for s, h in course["heights"] if s <= at]
    heights += [(at + s, h) for s, h in course.get("extra_heights", [])]
    heights += [(s + grow, h) for s, h in course["heights"] if s > at]
    heights.sort()
    out = dict(course)
    out["pieces"] = course["pieces"][:-1] + extra + course["pieces"][-1:]
    out["heights"] = heights
    out["lakes"] = [(move(s), side, size) for s, side, size in course["lakes"]]
    out["bridges"] = [(move(a), move(b)) for a, b in course["bridges"]]
    return out


def crossings(line, clearance=22.0, climb=7.0):
    """Places where the road comes back near itself without passing well above or below."""
    out = []
    pts = line.samples[::4]
    for i, (p, d) in enumerate(pts):
        for q, e in pts[i + 1:]:
            if e - d < 3 * clearance:
                continue
            if (p[0] - q[0]) ** 2 + (p[2] - q[2]) ** 2 < clearance * clearance and abs(p[1] - q[1]) < climb:
                out.append((round(d), round(e)))
    return out
