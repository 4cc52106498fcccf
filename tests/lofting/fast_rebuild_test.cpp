// The fast road rebuild against its references on random roads: the deformer against the
// per-vertex bend, and the welder's ring weld against the pairwise weld on the copies it built.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <random>

#include "lofting/lofting_fixture.h"
#include "lofting/seam_weld.h"
#include "lofting/segment_deformer.h"
#include "support/per_vertex_deformation.h"

namespace tarmac {
namespace {

using test::Road;

// A road of random shape and settings: node count, loop, roll, scale, copies, start and end
// pieces of their own lengths, a tilted loft axis or a vertical first stretch now and then.
struct RandomRoad {
  RandomRoad(Engine& engine, std::mt19937& rng, int round) {
    auto f = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
    auto n = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    std::vector<Vector3> nodes;
    for (int i = n(2, 7); i > 0; --i) nodes.push_back({f(-30, 30), f(-6, 6), f(-30, 30)});
    // Now and then a first stretch straight up, where the look frame finds its side another way.
    if (round % 10 == 8) nodes[1] = nodes[0] + Vector3{0, f(4, 10), 0};
    loop = round % 3 == 0;
    road = std::make_unique<Road>(engine, nodes, Piece(rng, round, n(1, 6), f(0.5f, 3)), n(1, 12), loop);
    SplineFormer& s = *road->spline;
    s.LoftAngle = f(-40, 40);
    s.SegmentScale = {f(0.5f, 2), f(0.5f, 2), f(0.5f, 2)};
    s.QuadraticSmooth = round % 2 == 0;
    s.RollerCoasterFix = round % 4 == 1;
    if (round % 5 == 4) s.LoftDirection = Vector3::Normalize({f(-0.3f, 0.3f), f(-0.3f, 0.3f), 1});
    for (auto& node : s.Nodes) node->AdditionalLoftAngle = f(-30, 30);
    LoftingGroup& g = road->group();
    if (round % 4 == 2) g.StartPiece = Piece(rng, round + 1, n(1, 3), f(0.3f, 2));
    if (round % 4 != 0) g.EndPiece = Piece(rng, round + 2, n(1, 3), f(0.3f, 2));
    g.Weld = g.SmoothNormals = false;
    road->Rebuild();  // repairs the group and normalises the loft direction
  }

  // Every third piece a strip, whose vertices mostly lie at places of their own; the others in
  // cross-sections of their own sizes (from one vertex to many), in order or shuffled.
  static std::shared_ptr<Mesh> Piece(std::mt19937& rng, int kind, int sections, float length) {
    return kind % 3 == 0 ? Crumpled(rng, sections, length) : Rings(rng, sections, length, kind % 3 == 2);
  }

  static std::shared_ptr<Mesh> Rings(std::mt19937& rng, int sections, float length, bool shuffled) {
    auto f = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
    auto n = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    std::vector<Vector3> vertices, normals;
    std::vector<Vector4> tangents;
    const int across = n(1, 11);
    for (int s = 0; s <= sections; ++s) {
      const float z = length * static_cast<float>(s) / static_cast<float>(sections);
      for (int k = s % 2 == 0 ? across : n(1, 11); k > 0; --k) {
        vertices.push_back({f(-2, 2), f(-0.5f, 0.5f), z});
        normals.push_back(Vector3::Normalize({f(-1, 1), f(0, 1), f(-1, 1)}));
        tangents.push_back({f(-1, 1), f(-1, 1), f(-1, 1), 1});
      }
    }
    if (shuffled) {
      std::vector<std::size_t> order(vertices.size());
      for (std::size_t k = 0; k < order.size(); ++k) order[k] = k;
      std::shuffle(order.begin(), order.end(), rng);
      auto permuted = [&](auto v) {
        auto out = v;
        for (std::size_t k = 0; k < order.size(); ++k) out[k] = v[order[k]];
        return out;
      };
      vertices = permuted(vertices);
      normals = permuted(normals);
      tangents = permuted(tangents);
    }
    std::vector<int> triangles;
    for (int k = 0; k + 2 < static_cast<int>(vertices.size()); ++k) triangles.insert(triangles.end(), {k, k + 1, k + 2});
    auto mesh = std::make_shared<Mesh>();
    mesh->SetVertices(vertices);
    mesh->SetNormals(normals);
    mesh->SetTangents(tangents);
    mesh->SetUV(std::vector<Vector2>(vertices.size()));
    mesh->SetTriangles(triangles);
    return mesh;
  }

  // A strip with an uneven surface, normals of every direction and tangents.
  static std::shared_ptr<Mesh> Crumpled(std::mt19937& rng, int sections, float length) {
    auto f = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
    auto mesh = test::Strip(sections, length, f(1, 4));
    std::vector<Vector3> vertices = mesh->vertices();
    for (std::size_t k = 0; k < vertices.size(); ++k) {
      const bool end = k < 2 || k + 2 >= vertices.size();
      vertices[k] += end ? Vector3{f(-0.003f, 0.003f), f(-0.003f, 0.003f), 0}
                         : Vector3{f(-0.02f, 0.02f), f(-0.3f, 0.3f), f(-0.02f, 0.02f)};
    }
    std::vector<Vector3> normals(vertices.size());
    for (Vector3& v : normals) v = Vector3::Normalize({f(-1, 1), f(0, 1), f(-1, 1)});
    std::vector<Vector4> tangents(vertices.size());
    for (Vector4& t : tangents) t = {f(-1, 1), f(-1, 1), f(-1, 1), 1};
    mesh->SetVertices(vertices);
    mesh->SetNormals(normals);
    mesh->SetTangents(tangents);
    return mesh;
  }

  LoftingGroup& group() { return road->group(); }
  float copyLength() { return group().IntervalLength() / static_cast<float>(group().ActiveSegmentsNumber); }

  std::unique_ptr<Road> road;
  bool loop = false;
};

ManagedMesh Clone(const ManagedMesh& m) {
  ManagedMesh c = m;
  c.vertices = std::make_shared<std::vector<Vector3>>(*m.vertices);
  c.normals = std::make_shared<std::vector<Vector3>>(*m.normals);
  c.tangents = std::make_shared<std::vector<Vector4>>(*m.tangents);
  return c;
}

template <class V>
void ExpectClose(const std::vector<V>& fast, const std::vector<V>& reference, const char* what, int j) {
  ASSERT_EQ(fast.size(), reference.size());
  for (std::size_t k = 0; k < fast.size(); ++k) {
    for (int c = 0; c < static_cast<int>(sizeof(V) / sizeof(float)); ++c) {
      const float a = reinterpret_cast<const float*>(&fast[k])[c], b = reinterpret_cast<const float*>(&reference[k])[c];
      ASSERT_NEAR(a, b, 1e-5f * std::max(1.0f, std::fabs(b))) << what << " " << k << " of copy " << j;
    }
  }
}

TEST(FastRebuild, TheDeformerIsThePerVertexBendOnRandomRoads) {
  std::mt19937 rng(5);
  for (int round = 0; round < 60; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    Engine engine;
    RandomRoad random(engine, rng, round);
    SplineFormer& spline = *random.road->spline;
    LoftingGroup& g = random.group();
    const int count = g.ActiveSegmentsNumber;
    ASSERT_GE(count, 1);

    // With the widest kernel the processor has, and with the four-lane one, which must agree
    // with it to the bit.
    bool fastFlip = false, fourFlip = false, referenceFlip = false;
    auto build = [&](segment_bend::Lanes lanes, bool& flip) {
      SegmentDeformer deformer(spline, g, random.copyLength(), lanes);
      std::vector<ManagedMesh> copies;
      for (int j = 0; j < count; ++j) {
        deformer.BuildCopy(j, flip);
        copies.push_back(Clone(*g.ResultSegments[static_cast<std::size_t>(j)]));
      }
      return copies;
    };
    const std::vector<ManagedMesh> fast = build(segment_bend::Widest(), fastFlip);
    const std::vector<ManagedMesh> four = build(segment_bend::Lanes::kFour, fourFlip);
    for (int j = 0; j < count; ++j) {
      const auto jj = static_cast<std::size_t>(j);
      test::DeformCopyPerVertex(spline, g, j, random.copyLength(), referenceFlip);
      const ManagedMesh& reference = *g.ResultSegments[jj];
      ExpectClose(*fast[jj].vertices, *reference.vertices, "vertex", j);
      ExpectClose(*fast[jj].normals, *reference.normals, "normal", j);
      ExpectClose(*fast[jj].tangents, *reference.tangents, "tangent", j);
      EXPECT_EQ(fast[jj].triangles, reference.triangles);
      ASSERT_EQ(*four[jj].vertices, *fast[jj].vertices) << "copy " << j;
      ASSERT_EQ(*four[jj].normals, *fast[jj].normals) << "copy " << j;
      ASSERT_EQ(*four[jj].tangents, *fast[jj].tangents) << "copy " << j;
    }
    EXPECT_EQ(fastFlip, referenceFlip);
    EXPECT_EQ(fourFlip, referenceFlip);
  }
}

// The copies the deformer built, welded seam by seam with their layouts and pairwise: the
// same meshes to the bit. Most seams go through the rings; wide welding distances do not.
TEST(FastRebuild, TheRingWeldIsThePairwiseWeldOnRandomRoads) {
  std::mt19937 rng(7);
  int ringSeams = 0, gridSeams = 0, matched = 0;
  for (int round = 0; round < 40; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    Engine engine;
    RandomRoad random(engine, rng, round);
    LoftingGroup& g = random.group();
    const int count = g.ActiveSegmentsNumber;
    bool flip = false;
    SegmentDeformer deformer(*random.road->spline, g, random.copyLength());
    for (int j = 0; j < count; ++j) deformer.BuildCopy(j, flip);

    auto f = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
    const WeldOptions options{round % 4 != 1, round % 4 != 2, f(0.005f, round % 7 == 0 ? 0.8f : 0.08f)};
    std::vector<ManagedMesh> fast, reference;
    for (int j = 0; j < count; ++j) {
      fast.push_back(Clone(*g.ResultSegments[static_cast<std::size_t>(j)]));
      reference.push_back(Clone(*g.ResultSegments[static_cast<std::size_t>(j)]));
    }
    SeamWelder welder;
    for (int j = 0; j < count; ++j) {
      if (j == 0 && !random.loop) continue;
      const int earlier = j > 0 ? j - 1 : count - 1;
      welder.Weld(options, fast[static_cast<std::size_t>(earlier)], deformer.LayoutOf(earlier),
                  fast[static_cast<std::size_t>(j)], deformer.LayoutOf(j));
      (welder.lastWeldUsedRings() ? ringSeams : gridSeams) += 1;
      WeldSeamAllPairs(options, reference[static_cast<std::size_t>(earlier)], reference[static_cast<std::size_t>(j)]);
    }
    for (int j = 0; j < count; ++j) {
      const auto jj = static_cast<std::size_t>(j);
      ASSERT_EQ(*fast[jj].vertices, *reference[jj].vertices) << "copy " << j;
      ASSERT_EQ(*fast[jj].normals, *reference[jj].normals) << "copy " << j;
      for (std::size_t k = 0; k < fast[jj].vertices->size(); ++k)
        matched += (*fast[jj].vertices)[k] != (*g.ResultSegments[jj]->vertices)[k] ||
                   (*fast[jj].normals)[k] != (*g.ResultSegments[jj]->normals)[k];
    }
  }
  // Both ways were taken, and the welds did move vertices and blend normals.
  EXPECT_GT(ringSeams, 50);
  EXPECT_GT(gridSeams, 0);
  EXPECT_GT(matched, 100);
}

// The result mesh after rebuilds of a random welded road, the first from scratch, the next
// after a node moved (the triangles and texture coordinates then stay where they are), and
// after a piece changed: always the plain combination of the welded copies.
TEST(FastRebuild, TheResultIsTheCombinedCopiesRebuildAfterRebuild) {
  std::mt19937 rng(11);
  for (int round = 0; round < 30; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    Engine engine;
    RandomRoad random(engine, rng, round);
    LoftingGroup& g = random.group();
    g.Weld = true;
    g.SmoothNormals = round % 2 == 0;
    g.WeldingDistance = std::uniform_real_distribution<float>(0.005f, 0.08f)(rng);
    auto expectCombined = [&](const char* when) {
      SCOPED_TRACE(when);
      const ManagedMesh plain = ManagedMesh::Combine(g.ResultSegments);
      const Mesh& result = *g.ResultMesh;
      ASSERT_EQ(result.vertices(), *plain.vertices);
      ASSERT_EQ(result.normals(), *plain.normals);
      ASSERT_EQ(result.tangents(), *plain.tangents);
      ASSERT_EQ(result.uv(), *plain.uv);
      ASSERT_EQ(result.triangles(), *plain.triangles);
    };
    random.road->Rebuild();
    expectCombined("first rebuild");
    Transform& node = random.road->spline->Nodes[1]->transform();
    node.SetPosition(node.position() + Vector3{0.5f, 0.25f, -0.5f});
    random.road->spline->Nodes[1]->RefreshNode();
    random.road->Rebuild();
    expectCombined("after a node moved");
    std::vector<Vector2> uv = g.SegmentMesh->uv();
    for (Vector2& c : uv) c.y += 0.25f;
    g.SegmentMesh->SetUV(std::move(uv));
    random.road->Rebuild();
    expectCombined("after the segment's texture moved");
  }
}

// The first two copies of a straight road of three, built unwelded, with their layouts.
struct StraightCopies {
  explicit StraightCopies(std::shared_ptr<Mesh> segment) : road(engine, {{0, 0, 0}, {0, 0, 20}}, std::move(segment), 3) {
    LoftingGroup& g = road.group();
    g.Weld = g.SmoothNormals = false;
    road.Rebuild();
    deformer.emplace(*road.spline, g, g.IntervalLength() / static_cast<float>(g.ActiveSegmentsNumber));
    bool flip = false;
    for (int j = 0; j < g.ActiveSegmentsNumber; ++j) deformer->BuildCopy(j, flip);
    a = Clone(road.copy(0));
    b = Clone(road.copy(1));
  }
  CopyLayout& layoutA() { return *deformer->LayoutOf(0); }
  CopyLayout& layoutB() { return *deformer->LayoutOf(1); }

  Engine engine;
  Road road;
  std::optional<SegmentDeformer> deformer;
  ManagedMesh a, b;
};

// The later copy's first cross-section stands a shade inside or outside the welding distance
// from the earlier copy's last, along each axis: the ring weld welds exactly the pairs the
// pairwise weld does, those just inside included.
TEST(FastRebuild, TheRingWeldMeetsPairsAtTheWeldingDistance) {
  struct Case {
    const char* name;
    Vector3 shift;  // in welding distances
    bool welds;
  };
  const Case cases[] = {
      {"along, just inside", {0, 0, 0.999f}, true},   {"along, just outside", {0, 0, 1.001f}, false},
      {"back, just inside", {0, 0, -0.999f}, true},   {"up, just inside", {0, 0.999f, 0}, true},
      {"down, just inside", {0, -0.999f, 0}, true},   {"up, just outside", {0, 1.001f, 0}, false},
      {"across, just inside", {0.999f, 0, 0}, true},  {"aslant, just inside", {0.57f, 0.57f, 0.57f}, true},
  };
  constexpr float kDistance = 0.05f;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StraightCopies copies(test::Strip(4, 2, 3));
    ManagedMesh &a = copies.a, &b = copies.b;
    CopyLayout& layout = copies.layoutB();
    const std::vector<int>& ring = *layout.startRing;
    for (int k : ring) (*b.vertices)[static_cast<std::size_t>(k)] += c.shift * kDistance;
    layout.moved = 1.01f * kDistance;
    ManagedMesh a2 = Clone(a), b2 = Clone(b);
    SeamWelder welder;
    welder.Weld({true, false, kDistance}, a, &copies.layoutA(), b, &layout);
    EXPECT_TRUE(welder.lastWeldUsedRings());
    WeldSeamAllPairs({true, false, kDistance}, a2, b2);
    EXPECT_EQ(*b.vertices, *b2.vertices);
    int moved = 0;
    float farthest = 0;
    for (int k : ring) {
      const auto kk = static_cast<std::size_t>(k);
      const Vector3 before = (*copies.road.copy(1).vertices)[kk] + c.shift * kDistance;
      moved += (*b.vertices)[kk] != before;
      farthest = std::max(farthest, Vector3::Distance((*b.vertices)[kk], before));
    }
    EXPECT_EQ(moved, c.welds ? static_cast<int>(ring.size()) : 0);
    // The layout knows how far the weld moved them, for the next seam's proof.
    EXPECT_GE(layout.moved - 1.01f * kDistance, farthest);
    if (c.welds) {
      EXPECT_GT(farthest, 0.9f * kDistance);
    }
  }
}

// A strip narrower than the welding distance: each vertex of either ring meets both of the
// other's, so each normal is blended twice, the second time from the first's result.
TEST(FastRebuild, TheRingWeldBlendsAVertexMetTwiceStepByStep) {
  StraightCopies copies(test::Strip(4, 2, 0.03f));
  for (ManagedMesh* m : {&copies.a, &copies.b}) {
    for (std::size_t k = 0; k < m->normals->size(); ++k)
      (*m->normals)[k] = Vector3::Normalize({0.1f * static_cast<float>(k % 3) - 0.1f, 1, m == &copies.a ? 0.2f : -0.2f});
  }
  ManagedMesh a2 = Clone(copies.a), b2 = Clone(copies.b);
  SeamWelder welder;
  welder.Weld({true, true, 0.05f}, copies.a, &copies.layoutA(), copies.b, &copies.layoutB());
  EXPECT_TRUE(welder.lastWeldUsedRings());
  WeldSeamAllPairs({true, true, 0.05f}, a2, b2);
  EXPECT_EQ(*copies.a.normals, *a2.normals);
  EXPECT_EQ(*copies.b.normals, *b2.normals);
  EXPECT_EQ(*copies.b.vertices, *b2.vertices);
  EXPECT_NE(*copies.b.normals, *copies.road.copy(1).normals);
}

// A segment `across` vertices wide and three cross-sections long (z = 0, 1, 2), 2 wide,
// with normals leaning every way.
std::shared_ptr<Mesh> WideSegment(int across) {
  auto mesh = std::make_shared<Mesh>();
  std::vector<Vector3> vertices, normals;
  std::vector<Vector4> tangents;
  std::vector<Vector2> uv;
  std::vector<int> triangles;
  for (int z = 0; z < 3; ++z)
    for (int x = 0; x < across; ++x) {
      const float px = -1 + 2.0f * static_cast<float>(x) / static_cast<float>(across - 1);
      vertices.push_back({px, 0, static_cast<float>(z)});
      normals.push_back(Vector3::Normalize({std::sin(3.0f * static_cast<float>(x + z)), 1, std::cos(static_cast<float>(x))}));
      tangents.push_back({1, 0, 0, 1});
      uv.push_back({px, static_cast<float>(z)});
    }
  for (int z = 0; z < 2; ++z)
    for (int x = 0; x + 1 < across; ++x) {
      const int i = z * across + x;
      triangles.insert(triangles.end(), {i, i + across, i + 1, i + 1, i + across, i + across + 1});
    }
  mesh->SetVertices(std::move(vertices));
  mesh->SetNormals(std::move(normals));
  mesh->SetTangents(std::move(tangents));
  mesh->SetUV(std::move(uv));
  mesh->SetTriangles(std::move(triangles));
  return mesh;
}

// Rings of more than 64 vertices take more than one word of hits per row; with a welding
// distance wider than their spacing, a vertex near the words' border meets vertices of both.
TEST(FastRebuild, TheRingWeldOfWideRingsIsThePairwiseWeld) {
  for (const float distance : {0.01f, 0.07f}) {
    SCOPED_TRACE(distance);
    StraightCopies copies(WideSegment(70));
    ManagedMesh a2 = Clone(copies.a), b2 = Clone(copies.b);
    SeamWelder welder;
    welder.Weld({true, true, distance}, copies.a, &copies.layoutA(), copies.b, &copies.layoutB());
    EXPECT_TRUE(welder.lastWeldUsedRings());
    WeldSeamAllPairs({true, true, distance}, a2, b2);
    EXPECT_EQ(*copies.a.normals, *a2.normals);
    EXPECT_EQ(*copies.b.normals, *b2.normals);
    EXPECT_EQ(*copies.b.vertices, *b2.vertices);
    EXPECT_NE(*copies.b.normals, *copies.road.copy(1).normals);
  }
}

// A matched vertex of the later copy without a normal: the ring weld fails where the pairwise
// weld does, with the copies as that leaves them, and the layout knows the moves made by then.
TEST(FastRebuild, TheRingWeldFailsWhereThePairwiseWeldDoes) {
  StraightCopies copies(test::Strip(4, 2, 3));
  ManagedMesh &a = copies.a, &b = copies.b;
  // The strip's last cross-section (vertices 8 and 9) stands a little aside, as a weld could
  // have left it; the later copy's first (0 and 1) meets it, and its vertex 1 has no normal.
  ASSERT_EQ(a.vertices->size(), 10u);
  for (std::size_t k : {8u, 9u}) (*a.vertices)[k] += Vector3{0.01f, 0, 0};
  copies.layoutA().moved = 0.011f;
  b.normals->resize(1);
  ManagedMesh a2 = Clone(a), b2 = Clone(b);
  const std::vector<Vector3> before = *b.vertices;
  SeamWelder welder;
  CopyLayout& layout = copies.layoutB();
  EXPECT_THROW(welder.Weld({true, true, 0.05f}, a, &copies.layoutA(), b, &layout), ArgumentOutOfRangeError);
  EXPECT_TRUE(welder.lastWeldUsedRings());
  EXPECT_THROW(WeldSeamAllPairs({true, true, 0.05f}, a2, b2), ArgumentOutOfRangeError);
  EXPECT_EQ(*a.vertices, *a2.vertices);
  EXPECT_EQ(*a.normals, *a2.normals);
  EXPECT_EQ(*b.vertices, *b2.vertices);
  EXPECT_EQ(*b.normals, *b2.normals);
  float moved = 0;
  for (std::size_t k = 0; k < before.size(); ++k) moved = std::max(moved, Vector3::Distance(before[k], (*b.vertices)[k]));
  EXPECT_GT(moved, 0);
  EXPECT_GE(layout.moved, moved);
}

}  // namespace
}  // namespace tarmac
