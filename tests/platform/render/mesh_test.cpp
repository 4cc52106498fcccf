// Meshes: the built-in primitives, bounds and normals, change tracking, and OBJ files.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "platform/core/errors.h"
#include "platform/render/builtin_mesh.h"
#include "platform/render/mesh_file.h"

namespace tarmac {
namespace {

// Tangents as a normal map reads them: one per vertex, unit length, square to the normal, w of
// +1 or -1, pointing along increasing u on every triangle with texture coordinates, and with
// cross(normal, tangent) * w along increasing v.
void ExpectTangentsFollowTheTexture(const Mesh& m, const std::string& what) {
  // A failed ASSERT leaves only this helper, not the test that called it. It stops here because
  // the loop below indexes tangents by vertex and would read past the end of a shorter list.
  ASSERT_EQ(m.tangents().size(), m.vertices().size()) << what;
  for (std::size_t k = 0; k < m.tangents().size(); ++k) {
    const Vector4 t = m.tangents()[k];
    const Vector3 dir{t.x, t.y, t.z};
    EXPECT_NEAR(dir.magnitude(), 1, 1e-4) << what << " vertex " << k;
    EXPECT_NEAR(Vector3::Dot(dir, m.normals()[k]), 0, 1e-4) << what << " vertex " << k;
    // The handedness is a sign and not a measured length, so it is compared exactly, while length
    // and squareness get a tolerance.
    EXPECT_EQ(std::fabs(t.w), 1) << what << " vertex " << k;
  }
  // A mesh without a full set of texture coordinates has no direction of increasing u to compare
  // with, so its check ends with the per-vertex rules above.
  if (m.uv().size() != m.vertices().size()) return;
  for (std::size_t i = 0; i < m.triangles().size(); i += 3) {
    std::size_t a = static_cast<std::size_t>(m.triangles()[i]), b = static_cast<std::size_t>(m.triangles()[i + 1]),
                c = static_cast<std::size_t>(m.triangles()[i + 2]);
    const Vector3 e1 = m.vertices()[b] - m.vertices()[a], e2 = m.vertices()[c] - m.vertices()[a];
    const Vector2 d1 = m.uv()[b] - m.uv()[a], d2 = m.uv()[c] - m.uv()[a];
    // This is twice the signed area of the triangle in texture space. Near zero, the texture is
    // squeezed to a line or a point there, no u direction exists, and the divisions below would
    // blow up.
    const float det = d1.x * d2.y - d2.x * d1.y;
    if (std::fabs(det) < 1e-9f) continue;
    // Solves e1 = U * d1.x + V * d1.y and e2 = U * d2.x + V * d2.y for U and V. With uv (0,0),
    // (1,0), (0,1) the determinant is 1, U is e1 and V is e2. Dividing by the signed determinant,
    // not its size, keeps the directions right where the texture is mirrored.
    const Vector3 alongU = (e1 * d2.y - e2 * d1.y) / det;
    const Vector3 alongV = (e2 * d1.x - e1 * d2.x) / det;
    for (std::size_t k : {a, b, c}) {
      const Vector4 t = m.tangents()[k];
      const Vector3 dir{t.x, t.y, t.z};
      // Only the sign is tested: a tangent is square to its vertex normal, which on a rounded
      // surface is not the face's own, so it may lean out of the triangle's plane.
      EXPECT_GT(Vector3::Dot(dir, alongU), 0) << what << " triangle " << i / 3 << " vertex " << k;
      EXPECT_GT(Vector3::Dot(Vector3::Cross(m.normals()[k], dir) * t.w, alongV), 0)
          << what << " triangle " << i / 3 << " vertex " << k;
    }
  }
}

// A triangle's front, from its clockwise winding.
Vector3 FaceNormal(const Mesh& m, std::size_t i) {
  // Here i is the position of a triangle's first index, so it must be a multiple of three, and k
  // picks the corner. Corners (0,0,0), (0,1,0), (1,0,0) give (0,0,-1). The result is not
  // normalised: its length is twice the area, and a triangle of no area gives zero, which fails
  // the callers' greater-than-zero checks.
  auto v = [&](std::size_t k) { return m.vertices()[static_cast<std::size_t>(m.triangles()[i + k])]; };
  return Vector3::Cross(v(1) - v(0), v(2) - v(0));
}

// One built-in mesh by its name without the leading '@', with its exact vertex count and the full
// size of its bounds, not the half size.
struct PrimitiveCase {
  const char* name;
  int vertices;
  Vector3 size;
};
// GoogleTest finds this by argument-dependent lookup and prints the name for a failing case in
// place of the struct's raw bytes.
void PrintTo(const PrimitiveCase& c, std::ostream* os) { *os << c.name; }

class BuiltinMeshTest : public ::testing::TestWithParam<PrimitiveCase> {};

TEST_P(BuiltinMeshTest, HasItsSizeAndEveryFaceWoundToMatchItsNormals) {
  const PrimitiveCase& c = GetParam();
  auto mesh = BuiltinMesh(std::string("@") + c.name);
  ASSERT_NE(mesh, nullptr);
  // Compares pointers: the name with '@' and the name without it must lead to the same object, not
  // to two equal meshes.
  EXPECT_EQ(mesh, BuiltinMesh(c.name)) << "one shared instance";
  EXPECT_EQ(mesh->vertexCount(), c.vertices);
  EXPECT_NEAR(mesh->bounds().size().x, c.size.x, 1e-4);
  EXPECT_NEAR(mesh->bounds().size().y, c.size.y, 1e-4);
  EXPECT_NEAR(mesh->bounds().size().z, c.size.z, 1e-4);
  ASSERT_EQ(mesh->normals().size(), mesh->vertices().size());
  ASSERT_EQ(mesh->uv().size(), mesh->vertices().size());
  // A face wound the wrong way would be culled when seen from outside.
  for (std::size_t i = 0; i < mesh->triangles().size(); i += 3) {
    // Only the first corner's normal is compared. On the sphere it differs from the flat face's
    // direction, yet the two must still point to the same side.
    Vector3 face = FaceNormal(*mesh, i);
    Vector3 stored = mesh->normals()[static_cast<std::size_t>(mesh->triangles()[i])];
    EXPECT_GT(Vector3::Dot(face, stored), 0) << c.name << " triangle " << i / 3;
  }
  // The texture coordinate count was asserted above, so the helper goes on to its per-triangle
  // checks instead of returning early.
  ExpectTangentsFollowTheTexture(*mesh, c.name);
}

INSTANTIATE_TEST_SUITE_P(Primitives, BuiltinMeshTest,
                         ::testing::Values(PrimitiveCase{"cube", 24, {1, 1, 1}}, PrimitiveCase{"sphere", 17 * 25, {1, 1, 1}},
                                           PrimitiveCase{"plane", 121, {10, 0, 10}}, PrimitiveCase{"quad", 4, {1, 1, 0}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(BuiltinMesh, UnknownNameIsNull) {
  // A name that matches no primitive gives null and no exception, with or without the '@', and so
  // does an empty one.
  EXPECT_EQ(BuiltinMesh("@teapot"), nullptr);
  EXPECT_EQ(BuiltinMesh(""), nullptr);
}

// The bounds of vertex lists of every length around the four-at-a-time steps, each extreme
// placed at every vertex in turn, with NaNs that are passed over and a component that is NaN
// everywhere, which stays NaN.
TEST(Mesh, BoundsFindEveryExtremeAndPassOverNaN) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // One to thirteen vertices give every remainder of zero to three after the steps of four, with
  // up to three full steps before it.
  for (int count = 1; count <= 13; ++count)
    for (int at = 0; at < count; ++at) {
      std::vector<Vector3> v;
      // The odd vertex holds the largest x and the smallest y, so one pass checks a maximum and a
      // minimum, while z is NaN at every vertex.
      for (int k = 0; k < count; ++k) v.push_back({k == at ? 5.0f : 1.0f, k == at ? -3.0f : 0.0f, nan});
      // The NaN goes to the vertex after the extreme, wrapping round: with four vertices and the
      // extreme at 3 it lands on vertex 0, where a scan starts. A single vertex is left alone,
      // since the NaN would overwrite the extreme itself.
      if (count > 1) v[static_cast<std::size_t>((at + 1) % count)].x = nan;
      Mesh m;
      m.SetVertices(v);
      SCOPED_TRACE(std::to_string(count) + " vertices, extremes at " + std::to_string(at));
      EXPECT_EQ(m.bounds().max().x, 5.0f);
      EXPECT_EQ(m.bounds().min().x, count >= 3 ? 1.0f : 5.0f);  // below three, the only other x is NaN
      EXPECT_EQ(m.bounds().min().y, -3.0f);
      // A single vertex is both minimum and maximum, so its y of -3 is the answer to both.
      EXPECT_EQ(m.bounds().max().y, count > 1 ? 0.0f : -3.0f);
      EXPECT_TRUE(std::isnan(m.bounds().center.z));
    }
}

// Bounds scanned while the vertices are written, in pieces split anywhere, are the bounds the
// setter works out to the bit: with NaNs passed over and -0 and +0, whose sign depends on
// which of them each lane saw first.
TEST(Mesh, BoundsScannedInPiecesAreTheSettersBounds) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  std::vector<Vector3> v;
  // Eleven vertices make two steps of four and three left over. Zeros of both signs are mixed in x
  // and y, and y is NaN at vertices 1, 5 and 9. As -0 and +0 compare equal, the sign that survives
  // shows the order in which they were met.
  for (int k = 0; k < 11; ++k)
    v.push_back({k % 3 == 0 ? -0.0f : 0.0f, k % 4 == 1 ? nan : (k % 2 == 0 ? 0.0f : -0.0f), k == 6 ? 2.0f : -0.0f});
  // Float comparison would call -0 and +0 equal, and a NaN unequal to itself, so the six floats
  // are compared as raw bits, centre first and then extents.
  const auto bits = [](const Bounds& b) {
    std::vector<std::uint32_t> out;
    for (const Vector3 p : {b.center, b.extents})
      for (int d = 0; d < 3; ++d) out.push_back(std::bit_cast<std::uint32_t>(p[d]));
    return out;
  };
  // The two split points run over 78 pairs, including empty pieces at the start, in the middle and
  // at the end. Each Take is given the same start and a growing total, not the length of the new
  // piece.
  for (std::size_t first = 0; first <= v.size(); ++first)
    for (std::size_t second = first; second <= v.size(); ++second) {
      SCOPED_TRACE("pieces end at " + std::to_string(first) + " and " + std::to_string(second));
      Mesh set, refilled;
      set.SetVertices(v);
      Mesh::BoundsScan scan;
      scan.Take(v.data(), first);
      scan.Take(v.data(), second);
      scan.Take(v.data(), v.size());
      Mesh::Arrays arrays;
      // A copy, because the arrays are moved into the mesh below and v is needed again for the
      // next split.
      arrays.vertices = v;
      refilled.RefillArrays(std::move(arrays), false, scan);
      EXPECT_EQ(bits(refilled.bounds()), bits(set.bounds()));
    }
}

TEST(Mesh, SettersBumpTheVersionAndVerticesMoveTheBounds) {
  Mesh m;
  unsigned v0 = m.version();
  m.SetVertices({{0, 0, 0}, {2, 0, 0}, {0, 4, -2}});
  EXPECT_GT(m.version(), v0);
  // x runs from 0 to 2, y from 0 to 4 and z from -2 to 0, so the centre is (1, 2, -1) and the
  // extents, which are half the size, are (1, 2, 1).
  EXPECT_EQ(m.bounds().center, (Vector3{1, 2, -1}));
  EXPECT_EQ(m.bounds().extents, (Vector3{1, 2, 1}));
  unsigned v1 = m.version();
  m.SetTriangles({0, 1, 2});
  m.SetColors({Color::red(), Color::red(), Color::red()});
  EXPECT_GT(m.version(), v1);
  m.Clear();
  EXPECT_EQ(m.vertexCount(), 0);
  // The indices go together with the vertices, so none is left pointing at a vertex that no longer
  // exists.
  EXPECT_TRUE(m.triangles().empty());
}

TEST(Mesh, BadTrianglesAreRefused) {
  Mesh m;
  m.name = "road";
  m.SetVertices({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
  // Two indices do not make up a whole triangle.
  EXPECT_THROW(m.SetTriangles({0, 1}), InvalidArgumentError);
  // Caught by hand because the message matters too: it must name the mesh and the bad index. Three
  // vertices allow 0 to 2, so 3 is the first index past the end. Indices are checked against the
  // vertices already set, so those come first.
  try {
    m.SetTriangles({0, 1, 3});
    FAIL();
  } catch (const InvalidArgumentError& e) {
    EXPECT_NE(std::string(e.what()).find("road"), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find("index 3"), std::string::npos) << e.what();
  }
}

TEST(Mesh, RecalculatedNormalsFaceTheFrontOfClockwiseTriangles) {
  Mesh m;
  // Seen from -z (the default camera's side): up, then right is clockwise.
  m.SetVertices({{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {1, 1, 0}});
  // Vertices 1 and 2 belong to both triangles, so their normals draw on two faces. The second,
  // (1,0,0), (0,1,0), (1,1,0), also has a cross product pointing to -z, so the two agree.
  m.SetTriangles({0, 1, 2, 2, 1, 3});
  m.RecalculateNormals();
  ASSERT_EQ(m.normals().size(), 4u);
  for (Vector3 n : m.normals()) {
    EXPECT_NEAR(n.z, -1, 1e-5);
    EXPECT_NEAR(n.magnitude(), 1, 1e-5);
  }
}

TEST(MeshFile, ReadsAnObjQuadMirroredIntoTheEngineFrame) {
  // A unit square facing +z in the file's right-handed frame (counter-clockwise from +z), with
  // a negative index on the last corner.
  const char* text =
      "# square\n"
      "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\n"
      "vt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\n"
      "vn 0 0 1\n"
      "f 1/1/1 2/2/1 3/3/1 -1/4/1\n";
  std::string error;
  auto m = ParseObjMesh(text, "square.obj", &error);
  ASSERT_NE(m, nullptr) << error;
  // The index -1 counts back from the last position read and means the same as 4. Four distinct
  // corners give four vertices, and the quad is cut into two triangles, hence six indices.
  EXPECT_EQ(m->vertexCount(), 4);
  EXPECT_EQ(m->triangles().size(), 6u);
  EXPECT_EQ(m->bounds().min(), (Vector3{-1, 0, 0})) << "x is mirrored";
  ASSERT_EQ(m->uv().size(), 4u);
  for (std::size_t i = 0; i < m->triangles().size(); i += 3) {
    Vector3 face = FaceNormal(*m, i);
    // Mirroring one axis turns counter-clockwise into clockwise as seen from +z. Clockwise is the
    // front here, so the side that faced +z in the file still does.
    EXPECT_GT(face.z, 0) << "the face still fronts +z, as its normal says";
    EXPECT_NEAR(m->normals()[static_cast<std::size_t>(m->triangles()[i])].z, 1, 1e-6);
  }
  ExpectTangentsFollowTheTexture(*m, "square.obj");
}

TEST(MeshFile, ReadsWindowsLineEndsTabsAndEveryCornerForm) {
  // The same triangle three times over: "v//n", "v/t" and "v" corners, CRLF line ends, tabs,
  // a '+' sign and a trailing w on the texture coordinate.
  const char* text =
      "v 0 0 0\r\nv\t+1 0 0\r\nv 0 1 0\r\n"
      "vt 0 0 0\r\nvt 1 0\r\nvt 0 1\r\n"
      "vn 0 0 1\r\n"
      "f 1//1 2//1 3//1\r\n"
      "f 1/1 2/2 3/3\r\n"
      "f 1 2 3";
  std::string error;
  auto m = ParseObjMesh(text, "corners.obj", &error);
  ASSERT_NE(m, nullptr) << error;
  EXPECT_EQ(m->triangles().size(), 9u);
  // Position 1 appears as 1//1, 1/1 and 1: three different triples, though the place is the same.
  // Three positions in three forms make nine vertices. The last face also ends without a line
  // break and must still be read.
  EXPECT_EQ(m->vertexCount(), 9) << "each distinct position, uv and normal triple is its own vertex";
  EXPECT_EQ(m->bounds().min(), (Vector3{-1, 0, 0}));
}

TEST(MeshFile, TangentsFollowTheirNormalsAndAreMirroredWithThem) {
  // Two normals with a tangent each; the corners name the normals, and the tangents with them.
  const char* text =
      "v 0 0 0\nv 1 0 0\nv 1 1 0\n"
      "vt 0 0\nvt 1 0\nvt 1 1\n"
      "vn 0 0 1\nvn 0 1 0\n"
      "vtan 1 0 0 1\nvtan 0 0 1 -1\n"
      "f 1/1/1 2/2/1 3/3/2\n";
  std::string error;
  auto m = ParseObjMesh(text, "tangents.obj", &error);
  ASSERT_NE(m, nullptr) << error;
  ASSERT_EQ(m->tangents().size(), 3u);
  for (int corner = 0; corner < 3; ++corner) {
    const Vector4 t = m->tangents()[static_cast<std::size_t>(corner)];
    const Vector3 n = m->normals()[static_cast<std::size_t>(corner)];
    // The vertex is recognised by its normal, so the test does not depend on the order in which
    // the reader numbers the corners.
    if (n.y > 0.5f) {
      // In the file this tangent is (0, 0, 1, -1). Its x is zero, so mirroring leaves the
      // direction alone, but a mirror reverses a cross product, so w must change sign for the
      // bitangent to keep following v.
      EXPECT_EQ(t, (Vector4{0, 0, 1, 1})) << "second tangent; the mirror turns its handedness";
    } else {
      EXPECT_EQ(t, (Vector4{-1, 0, 0, -1})) << "first tangent, mirrored in x";
    }
  }
}

TEST(MeshFile, NormalsAreMadeWhenTheFileHasNone) {
  std::string error;
  auto m = ParseObjMesh("v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n", "tri.obj", &error);
  ASSERT_NE(m, nullptr) << error;
  ASSERT_EQ(m->normals().size(), 3u);
  // The corners run counter-clockwise seen from +z in the file, so the normal that is made must
  // point to +z after mirroring as well.
  EXPECT_NEAR(m->normals()[0].z, 1, 1e-6);
  EXPECT_TRUE(m->uv().empty());
  ExpectTangentsFollowTheTexture(*m, "tri.obj without texture coordinates");
}

// The whole content of a faulty file, and a fragment that its error message must contain.
struct BadObj {
  const char* text;
  const char* message;
};
void PrintTo(const BadObj& c, std::ostream* os) { *os << c.message; }

class MeshFileErrorTest : public ::testing::TestWithParam<BadObj> {};

TEST_P(MeshFileErrorTest, SaysWhatAndWhere) {
  std::string error;
  EXPECT_EQ(ParseObjMesh(GetParam().text, "bad.obj", &error), nullptr);
  EXPECT_NE(error.find(GetParam().message), std::string::npos) << error;
}

// Matched to the cases below by position alone. A case added, removed or moved there needs the
// same change here, or tests get the wrong name or the index runs past the end. GoogleTest also
// needs the names to be unique.
const char* const kBadObjNames[] = {"TwoNumbersForAVertex",    "CornerNotDefined",       "FaceOfTwoCorners",
                                    "NoFaces",                 "ThreeNumbersForATangent", "TangentsShortOfNormals",
                                    "NumberBeyondAFloat",      "NotANumber",             "NumberWithTrailingText",
                                    "MostNegativeIndex",       "NegativeIndexBeforeTheFirst", "MostNegativeTextureIndex",
                                    "MostPositiveIndex",       "ControlCharactersInACorner", "TrailingTextInACorner",
                                    "CornerWithoutAVertex",    "CornerOfFourParts",      "CornerWithTwoSigns"};
// The numbers sit at limits. 1e39 is beyond the largest float, about 3.4e38. With three vertices,
// -3 is the first and -4 falls just before it. The lowest 64-bit integer has no positive
// counterpart, so it cannot simply be negated. Unprintable bytes in a corner must appear in the
// message as escapes such as \x01.
INSTANTIATE_TEST_SUITE_P(
    Errors, MeshFileErrorTest,
    ::testing::Values(BadObj{"v 0 0\n", "bad.obj:1: expected three numbers"},
                      BadObj{"v 0 0 0\nv 1 0 0\nf 1 2 7\n", "bad.obj:3: face corner '7'"},
                      BadObj{"v 0 0 0\nv 1 0 0\nf 1 2\n", "at least three corners"},
                      BadObj{"v 0 0 0\n", "no faces"},
                      BadObj{"v 0 0 0\nvtan 1 0 0\n", "bad.obj:2: expected four numbers after 'vtan'"},
                      BadObj{"v 0 0 0\nv 1 0 0\nv 0 1 0\nvn 0 0 1\nvn 0 0 1\nvtan 1 0 0 1\nf 1//1 2//1 3//2\n",
                             "1 'vtan' lines for 2 normals"},
                      BadObj{"v 0 0 0\nv 1e39 0 0\n", "bad.obj:2: expected three numbers after 'v'"},
                      BadObj{"vn 0 nan 1\n", "bad.obj:1: expected three numbers after 'vn'"},
                      BadObj{"vt 0.5 0.5x\n", "bad.obj:1: expected two numbers after 'vt'"},
                      BadObj{"v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 -9223372036854775808\n",
                             "bad.obj:4: face corner '-9223372036854775808' names a vertex"},
                      BadObj{"v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 -4\n", "bad.obj:4: face corner '-4' names a vertex"},
                      BadObj{"v 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0 0\nf 1/-9223372036854775808 2 3\n",
                             "bad.obj:5: face corner '1/-9223372036854775808' names a vertex"},
                      BadObj{"v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 9223372036854775807\n",
                             "bad.obj:4: face corner '9223372036854775807' names a vertex"},
                      BadObj{"v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\x01\x1b[2J\xff\n",
                             "bad.obj:4: face corner '3\\x01\\x1b[2J\\xff' is not written v, v/t, v//n or v/t/n"},
                      BadObj{"v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3abc\n", "face corner '3abc' is not written"},
                      BadObj{"v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 /3\n", "face corner '/3' is not written"},
                      BadObj{"v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3/1/1/1\n", "face corner '3/1/1/1' is not written"},
                      BadObj{"v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 --3\n", "face corner '--3' is not written"}),
    [](const auto& info) { return std::string(kBadObjNames[info.index]); });

TEST(MeshFile, MissingFileIsAnErrorNamingIt) {
  std::string error;
  EXPECT_EQ(LoadMeshFile("no/such/mesh.obj", &error), nullptr);
  EXPECT_NE(error.find("no/such/mesh.obj"), std::string::npos) << error;
}

TEST(MeshFile, ShippedMeshesLoad) {
  std::string error;
  auto m = LoadMeshFile(std::string(TARMAC_SOURCE_DIR) + "/content/meshes/ramp.obj", &error);
  ASSERT_NE(m, nullptr) << error;
  // Without this check a mesh with no triangles would pass the loop below untested.
  EXPECT_GT(m->triangles().size(), 0u);
  for (std::size_t i = 0; i < m->triangles().size(); i += 3)
    EXPECT_GT(Vector3::Dot(FaceNormal(*m, i), m->normals()[static_cast<std::size_t>(m->triangles()[i])]), 0)
        << "triangle " << i / 3;
  // The mesh remembers where it was loaded from. Just the last eight characters, the length of
  // "ramp.obj", are compared, because the directory in front depends on the machine.
  EXPECT_EQ(m->path.substr(m->path.size() - 8), "ramp.obj");
}

}  // namespace
}  // namespace tarmac
