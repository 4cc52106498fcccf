"""Builds triangle meshes in the engine's frame (+y up, +z forward, +x right) and writes them as
OBJ files with normals, texture coordinates and tangents.

OBJ is right-handed: x is mirrored on the way out and the corner order reversed, so a triangle
listed counter-clockwise as seen from its front in the engine's frame stays a front face.
Tangents go in `vtan x y z w` lines, one per `vn` line and paired with it by index.
"""
import math


def sub(a, b):
    return (a[0] - b[0], a[1] - b[1], a[2] - b[2])


def cross(a, b):
    return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])


def dot(a, b):
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]


def normalise(a):
    n = math.sqrt(dot(a, a))
    return (a[0] / n, a[1] / n, a[2] / n) if n > 1e-9 else (0.0, 0.0, 0.0)


class MeshBuilder:
    def __init__(self):
        self.positions = []
        self.uvs = []
        self.normals = []
        self.triangles = []

    def vertex(self, position, uv, normal=None):
        self.positions.append(tuple(float(c) for c in position))
        self.uvs.append(tuple(float(c) for c in uv))
        self.normals.append(normal)
        return len(self.positions) - 1

    def triangle(self, a, b, c):
        self.triangles.append((a, b, c))

    def quad(self, a, b, c, d):
        """Corners in counter-clockwise order seen from the front."""
        self.triangle(a, b, c)
        self.triangle(a, c, d)

    def face_quad(self, corners, uvs):
        """A flat quad with its own four vertices and the face normal."""
        n = normalise(cross(sub(corners[1], corners[0]), sub(corners[2], corners[0])))
        ids = [self.vertex(p, t, n) for p, t in zip(corners, uvs)]
        self.quad(*ids)

    def _fill_normals(self):
        acc = [[0.0, 0.0, 0.0] for _ in self.positions]
        for a, b, c in self.triangles:
            n = cross(sub(self.positions[b], self.positions[a]), sub(self.positions[c], self.positions[a]))
            for i in (a, b, c):
                for k in range(3):
                    acc[i][k] += n[k]
        for i, n in enumerate(self.normals):
            if n is None:
                self.normals[i] = normalise(tuple(acc[i]))

    def _tangents(self):
        tan = [[0.0, 0.0, 0.0] for _ in self.positions]
        bit = [[0.0, 0.0, 0.0] for _ in self.positions]
        for a, b, c in self.triangles:
            e1, e2 = sub(self.positions[b], self.positions[a]), sub(self.positions[c], self.positions[a])
            du1, dv1 = self.uvs[b][0] - self.uvs[a][0], self.uvs[b][1] - self.uvs[a][1]
            du2, dv2 = self.uvs[c][0] - self.uvs[a][0], self.uvs[c][1] - self.uvs[a][1]
            det = du1 * dv2 - du2 * dv1
            if abs(det) < 1e-12:
                continue
            r = 1.0 / det
            t = [(e1[k] * dv2 - e2[k] * dv1) * r for k in range(3)]
            s = [(e2[k] * du1 - e1[k] * du2) * r for k in range(3)]
            for i in (a, b, c):
                for k in range(3):
                    tan[i][k] += t[k]
                    bit[i][k] += s[k]
        out = []
        for i, n in enumerate(self.normals):
            t = tuple(tan[i])
            t = normalise(sub(t, tuple(c * dot(n, t) for c in n)))
            if t == (0.0, 0.0, 0.0):
                t = normalise(cross((0.0, 1.0, 0.0), n)) if abs(n[1]) < 0.99 else (1.0, 0.0, 0.0)
            w = -1.0 if dot(cross(n, t), tuple(bit[i])) < 0 else 1.0
            out.append((t[0], t[1], t[2], w))
        return out

    def append(self, other, offset=(0.0, 0.0, 0.0)):
        base = len(self.positions)
        for p, t, n in zip(other.positions, other.uvs, other.normals):
            self.vertex((p[0] + offset[0], p[1] + offset[1], p[2] + offset[2]), t, n)
        for a, b, c in other.triangles:
            self.triangle(a + base, b + base, c + base)

    def write(self, path, comment):
        self._fill_normals()
        tangents = self._tangents()
        f6 = lambda v: f"{v:.4f}".rstrip("0").rstrip(".") if "." in f"{v:.4f}" else f"{v:.4f}"
        lines = [f"# {line}" for line in comment.strip().splitlines()]
        for p in self.positions:
            lines.append(f"v {f6(-p[0] + 0.0)} {f6(p[1])} {f6(p[2])}")
        for t in self.uvs:
            lines.append(f"vt {f6(t[0])} {f6(t[1])}")
        for n in self.normals:
            lines.append(f"vn {f6(-n[0] + 0.0)} {f6(n[1])} {f6(n[2])}")
        for t in tangents:
            lines.append(f"vtan {f6(-t[0] + 0.0)} {f6(t[1])} {f6(t[2])} {f6(-t[3])}")
        for a, b, c in self.triangles:
            # Mirroring x turns the winding round; listing the corners backwards turns it back.
            lines.append(f"f {c + 1}/{c + 1}/{c + 1} {b + 1}/{b + 1}/{b + 1} {a + 1}/{a + 1}/{a + 1}")
        with open(path, "w") as f:
            f.write("\n".join(lines) + "\n")
