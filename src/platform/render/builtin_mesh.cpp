/*
 * Builds four simple meshes in code and shares one instance of each. BuiltinMesh strips the '@',
 * picks a slot by name and runs the matching Make function the first time it is asked for. Those
 * functions fill a Builder with vertices and triangles, and its Finish moves the arrays into a
 * Mesh.
 */
#include "platform/render/builtin_mesh.h"

#include <cmath>
#include <mutex>

namespace tarmac {

namespace {

// v, n and uv run in parallel, one entry per vertex; t holds three vertex indices per triangle.
// Adding through Add keeps them the same length.
struct Builder {
  std::vector<Vector3> v, n;
  std::vector<Vector2> uv;
  std::vector<int> t;

  int Add(Vector3 p, Vector3 normal, Vector2 texcoord) {
    v.push_back(p);
    n.push_back(normal);
    uv.push_back(texcoord);
    return static_cast<int>(v.size()) - 1;
  }
  // A triangle wound clockwise as seen from the side `outward` points to.
  void Triangle(int a, int b, int c, Vector3 outward) {
    Vector3 face = Vector3::Cross(v[static_cast<std::size_t>(b)] - v[static_cast<std::size_t>(a)],
                                  v[static_cast<std::size_t>(c)] - v[static_cast<std::size_t>(a)]);
    // The cross product points to the side from which a, b, c run clockwise. If that is away from
    // `outward`, swapping two corners turns the triangle round, so callers may give corners in
    // either order.
    if (Vector3::Dot(face, outward) < 0) std::swap(b, c);
    t.insert(t.end(), {a, b, c});
  }
  // A rectangle about `center` with half-axes `right` and `up` as seen from its front.
  void Quad(Vector3 center, Vector3 right, Vector3 up) {
    // Up x right points at the viewer: up +y and right +x give -z. Swapping the two or negating
    // one turns the face round.
    Vector3 normal = Vector3::Normalize(Vector3::Cross(up, right));
    int bl = Add(center - right - up, normal, {0, 0});
    int tl = Add(center - right + up, normal, {0, 1});
    int tr = Add(center + right + up, normal, {1, 1});
    int br = Add(center + right - up, normal, {1, 0});
    t.insert(t.end(), {bl, tl, tr, bl, tr, br});
  }
  // Moves the arrays out, so a Builder can finish only one mesh. Tangents come last because they
  // are derived from the data set before them.
  std::shared_ptr<Mesh> Finish(const char* name) {
    auto m = std::make_shared<Mesh>();
    m->name = name;
    m->path = name;
    m->SetVertices(std::move(v));
    m->SetNormals(std::move(n));
    m->SetUV(std::move(uv));
    m->SetTriangles(std::move(t));
    m->RecalculateTangents();
    return m;
  }
};

// Faces share no corners, giving 24 vertices, so each keeps its own flat normal and full texture
// square. For each face, up x right must point the same way as its centre.
std::shared_ptr<Mesh> MakeCube() {
  Builder b;
  const float h = 0.5f;
  b.Quad({0, 0, -h}, {h, 0, 0}, {0, h, 0});
  b.Quad({0, 0, h}, {-h, 0, 0}, {0, h, 0});
  b.Quad({h, 0, 0}, {0, 0, h}, {0, h, 0});
  b.Quad({-h, 0, 0}, {0, 0, -h}, {0, h, 0});
  b.Quad({0, h, 0}, {h, 0, 0}, {0, 0, h});
  b.Quad({0, -h, 0}, {h, 0, 0}, {0, 0, -h});
  return b.Finish("cube");
}

std::shared_ptr<Mesh> MakeSphere() {
  Builder b;
  const int rings = 16, segments = 24;
  const float r = 0.5f;
  for (int i = 0; i <= rings; ++i) {
    float lat = Mathf::kPi * static_cast<float>(i) / rings;  // from the top pole down
    // Runs one past the last segment: the final column repeats the first position with u = 1
    // instead of 0, so the texture does not run backwards across the seam. That makes 17 x 25 =
    // 425 vertices.
    for (int j = 0; j <= segments; ++j) {
      float lon = 2 * Mathf::kPi * static_cast<float>(j) / segments;
      Vector3 n{std::sin(lat) * std::cos(lon), std::cos(lat), std::sin(lat) * std::sin(lon)};
      b.Add(n * r, n, {static_cast<float>(j) / segments, 1 - static_cast<float>(i) / rings});
    }
  }
  const int row = segments + 1;
  for (int i = 0; i < rings; ++i) {
    for (int j = 0; j < segments; ++j) {
      int a = i * row + j, c = a + row;
      // The normals of two opposite corners add up to a direction out of the ball, enough to
      // settle the winding.
      Vector3 out = b.n[static_cast<std::size_t>(a)] + b.n[static_cast<std::size_t>(c + 1)];
      // At the top a and a + 1 are both the pole, and at the bottom c and c + 1 are. The triangle
      // using both would have no area, so each end ring gets one per segment: 720 triangles in
      // all.
      if (i > 0) b.Triangle(a, a + 1, c + 1, out);
      if (i < rings - 1) b.Triangle(a, c + 1, c, out);
    }
  }
  return b.Finish("sphere");
}

std::shared_ptr<Mesh> MakePlane() {
  Builder b;
  const int cells = 10;
  // Positions run from +5 down to -5 while u and v rise from 0 to 1, so texture (0, 0) lies at (5,
  // 0, 5).
  for (int z = 0; z <= cells; ++z)
    for (int x = 0; x <= cells; ++x)
      b.Add({5.0f - static_cast<float>(x), 0, 5.0f - static_cast<float>(z)}, Vector3::up(),
            {static_cast<float>(x) / cells, static_cast<float>(z) / cells});
  const int row = cells + 1;
  for (int z = 0; z < cells; ++z)
    for (int x = 0; x < cells; ++x) {
      int a = z * row + x;
      b.Triangle(a, a + 1, a + row + 1, Vector3::up());
      b.Triangle(a, a + row + 1, a + row, Vector3::up());
    }
  return b.Finish("plane");
}

std::shared_ptr<Mesh> MakeQuad() {
  Builder b;
  b.Quad({}, {0.5f, 0, 0}, {0, 0.5f, 0});
  return b.Finish("quad");
}

}  // namespace

std::shared_ptr<Mesh> BuiltinMesh(std::string_view name) {
  if (!name.empty() && name.front() == '@') name.remove_prefix(1);
  static std::mutex lock;
  static std::shared_ptr<Mesh> cube, sphere, plane, quad;
  // Held while the mesh is built too, so two threads asking at once cannot both make it.
  std::lock_guard guard(lock);
  auto once = [](std::shared_ptr<Mesh>& slot, auto make) {
    // The static slot keeps its own reference, so the mesh outlives its callers, and a change made
    // through one pointer shows for all of them.
    if (!slot) slot = make();
    return slot;
  };
  if (name == "cube") return once(cube, MakeCube);
  if (name == "sphere") return once(sphere, MakeSphere);
  if (name == "plane") return once(plane, MakePlane);
  if (name == "quad") return once(quad, MakeQuad);
  return nullptr;
}

}  // namespace tarmac
