// Joining the seams between copies: which vertices are welded, how normals are blended, the
// self seam of a looped single copy, and the grid weld against the pairwise reference.
#include "lofting/seam_weld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <optional>
#include <random>

#include "lofting/lofting_fixture.h"
#include "lofting/seam_weld_detail.h"
#include "lofting/segment_deformer.h"

namespace tarmac {
namespace {

using test::Near;
using test::Road;

using WeldFunction = std::function<void(const WeldOptions&, ManagedMesh&, ManagedMesh&)>;

const std::vector<std::pair<const char*, WeldFunction>>& Welds() {
  static const std::vector<std::pair<const char*, WeldFunction>> welds = {
      {"grid", [](const WeldOptions& o, ManagedMesh& a, ManagedMesh& b) { SeamWelder().Weld(o, a, b); }},
      {"all pairs", WeldSeamAllPairs},
  };
  return welds;
}

ManagedMesh Mesh(std::vector<Vector3> vertices, std::vector<Vector3> normals = {}) {
  ManagedMesh m;
  if (normals.empty()) normals.assign(vertices.size(), Vector3::up());
  m.vertices = std::make_shared<std::vector<Vector3>>(std::move(vertices));
  m.normals = std::make_shared<std::vector<Vector3>>(std::move(normals));
  return m;
}

// A deep copy: the welds edit arrays in place.
ManagedMesh Clone(const ManagedMesh& m) {
  ManagedMesh c;
  c.vertices = std::make_shared<std::vector<Vector3>>(*m.vertices);
  c.normals = std::make_shared<std::vector<Vector3>>(*m.normals);
  return c;
}

// Two quads along z; the second's first edge `gap` beyond the first's last edge.
std::pair<ManagedMesh, ManagedMesh> Quads(float gap) {
  return {Mesh({{-1, 0, 0}, {1, 0, 0}, {-1, 0, 1}, {1, 0, 1}}),
          Mesh({{-1, 0, 1 + gap}, {1, 0, 1 + gap}, {-1, 0, 2}, {1, 0, 2}})};
}

TEST(SeamWeld, CloseVerticesOfTheLaterCopyTakeTheEarliersPosition) {
  struct Case {
    float gap, distance;
    bool welded;
  };
  const Case cases[] = {{0.005f, 0.01f, true}, {0.02f, 0.01f, false}, {0.005f, 0, false}, {0.005f, -0.01f, true}};
  for (const auto& [name, weld] : Welds()) {
    for (const Case& c : cases) {
      auto [a, b] = Quads(c.gap);
      const std::vector<Vector3> before = *b.vertices;
      weld({true, false, c.distance}, a, b);
      SCOPED_TRACE(std::string(name) + " gap " + std::to_string(c.gap) + " distance " + std::to_string(c.distance));
      EXPECT_EQ((*b.vertices)[0], c.welded ? (*a.vertices)[2] : before[0]);
      EXPECT_EQ((*b.vertices)[1], c.welded ? (*a.vertices)[3] : before[1]);
      EXPECT_EQ((*b.vertices)[2], before[2]);
      EXPECT_EQ((*a.vertices)[2], (Vector3{-1, 0, 1}));
      EXPECT_EQ(b.vertices->size(), 4u);  // moved, not merged
    }
  }
}

TEST(SeamWeld, NormalsFacingTheSameWayMeetHalfway) {
  struct Case {
    Vector3 a, b, expected;
  };
  const Case cases[] = {
      {{0, 1, 0}, {0.6f, 0.8f, 0}, {0.3162f, 0.9487f, 0}},
      {{0, 1, 0}, {1, 0, 0}, {}},   // at right angles: left alone
      {{0, 1, 0}, {0, -1, 0}, {}},  // opposite: left alone
  };
  for (const auto& [name, weld] : Welds()) {
    for (const Case& c : cases) {
      ManagedMesh a = Mesh({{0, 0, 1}}, {c.a});
      ManagedMesh b = Mesh({{0, 0, 1.001f}}, {c.b});
      weld({false, true, 0.01f}, a, b);
      const bool blended = c.expected != Vector3();
      EXPECT_TRUE(Near((*a.normals)[0], blended ? c.expected : c.a)) << name;
      EXPECT_TRUE(Near((*b.normals)[0], blended ? c.expected : c.b)) << name;
      EXPECT_EQ((*b.vertices)[0], (Vector3{0, 0, 1.001f})) << name;  // smoothing alone moves nothing
    }
  }
}

// The welds' blend against the slerp it stands for, over the turns and lengths that take
// different ways through either.
struct BlendCase {
  const char* name;
  Vector3 a, b;
};
// Pairs of normals: near, far apart, opposite, short, long.
const std::vector<BlendCase>& BlendCases() {
  static const std::vector<BlendCase> cases = {
      {"known", {0, 1, 0}, {0.6f, 0.8f, 0}},
      {"same", {0, 1, 0}, {0, 1, 0}},
      {"a thousandth apart", {0, 1, 0}, Vector3::Normalize({1e-3f, 1, 0})},
      {"at rounding's edge", {0, 1, 0}, Vector3::Normalize({1e-7f, 1, 0})},
      {"at right angles", {0, 1, 0}, {1, 0, 0}},
      {"a third of a turn", {1, 0, 0}, {-0.5f, 0.8660254f, 0}},
      {"nearly opposite", {1, 0, 0}, {-0.98f, 0.199f, 0}},
      {"opposite", {0, 1, 0}, {0, -1, 0}},
      {"aslant", Vector3::Normalize({0.2f, -0.5f, 0.84f}), Vector3::Normalize({0.3f, -0.1f, 0.9f})},
      {"different lengths", {0, 2, 0}, {0.3f, 0.4f, 0}},
      {"long", {0, 100, 0}, {60, 80, 0}},
      {"a is zero", {0, 0, 0}, {0, 1, 0}},
      {"b too short to turn", {0, 1, 0}, {1e-6f, 0, 0}},
      {"both zero", {0, 0, 0}, {0, 0, 0}},
  };
  return cases;
}

TEST(SeamWeld, TheHalfwayNormalIsTheSlerpHalfway) {
  auto expectSlerp = [](Vector3 a, Vector3 b, const std::string& name) {
    const Vector3 slerp = Vector3::Slerp(a, b, 0.5f);
    const float tolerance = 1e-6f * std::max(1.0f, 0.5f * (a.magnitude() + b.magnitude()));
    EXPECT_TRUE(Near(HalfwayNormal(a, b), slerp, tolerance)) << name;
  };
  for (const BlendCase& c : BlendCases()) expectSlerp(c.a, c.b, c.name);
  EXPECT_TRUE(Near(HalfwayNormal({0, 1, 0}, {0.6f, 0.8f, 0}), {0.31623f, 0.94868f, 0}));
  // And normals as they come: any turn, lengths near one.
  std::mt19937 rng(5);
  auto f = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
  for (int i = 0; i < 2000; ++i) {
    const Vector3 a = Vector3::Normalize({f(-1, 1), f(-1, 1), f(-1, 1)}) * f(0.9f, 1.1f);
    const Vector3 b = Vector3::Normalize({f(-1, 1), f(-1, 1), f(-1, 1)}) * f(0.9f, 1.1f);
    expectSlerp(a, b, "random " + std::to_string(i));
  }
}

// The ring weld blends four pairs at a time: each lane is the single blend to the bit, the
// lanes the single blend hands to the slerp included.
TEST(SeamWeld, FourBlendsAtOnceAreTheSingleBlends) {
  std::vector<BlendCase> cases = BlendCases();
  cases.push_back({"not a number", {NAN, 1, 0}, {0, 1, 0}});
  cases.push_back({"too long", {0, 2e9f, 0}, {0, 1, 0}});
  std::mt19937 rng(3);
  auto f = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
  for (int i = 0; i < 400; ++i)
    cases.push_back({"random", Vector3{f(-1, 1), f(-1, 1), f(-1, 1)} * f(0.5f, 2), Vector3{f(-1, 1), f(-1, 1), f(-1, 1)}});
  // Each case in each lane, beside the others.
  for (std::size_t c = 0; c < cases.size(); ++c) {
    Vector3 a[4], b[4], out[4];
    for (std::size_t j = 0; j < 4; ++j) {
      const BlendCase& lane = cases[(c + 7 * j) % cases.size()];
      a[j] = lane.a, b[j] = lane.b;
    }
    HalfwayNormals(a, b, out);
    for (std::size_t j = 0; j < 4; ++j) {
      const Vector3 single = HalfwayNormal(a[j], b[j]);
      const bool same = std::memcmp(&single, &out[j], sizeof(Vector3)) == 0;
      EXPECT_TRUE(same) << cases[(c + 7 * j) % cases.size()].name << " in lane " << j;
    }
  }
}

// One vertex of the earlier copy meets two of the later one: it is blended with each in turn.
TEST(SeamWeld, AVertexMatchingSeveralIsBlendedStepByStep) {
  const Vector3 up{0, 1, 0};
  const Vector3 leanRight = Vector3::Normalize({1, 1, 0});
  const Vector3 leanLeft = Vector3::Normalize({-1, 1, 0});
  const Vector3 first = HalfwayNormal(up, leanRight);
  const Vector3 second = HalfwayNormal(first, leanLeft);
  for (const auto& [name, weld] : Welds()) {
    ManagedMesh a = Mesh({{0, 0, 0}}, {up});
    ManagedMesh b = Mesh({{0.004f, 0, 0}, {9, 9, 9}, {-0.004f, 0, 0}}, {leanRight, up, leanLeft});
    weld({true, true, 0.01f}, a, b);
    EXPECT_EQ((*a.normals)[0], second) << name;
    EXPECT_EQ((*b.normals)[0], first) << name;
    EXPECT_EQ((*b.normals)[2], second) << name;
    EXPECT_EQ((*b.normals)[1], up) << name;
    EXPECT_EQ((*b.vertices)[0], Vector3()) << name;
    EXPECT_EQ((*b.vertices)[2], Vector3()) << name;
  }
}

// b's vertex moves onto a's first vertex, and from there is close enough to a's second, which
// its first place was not: later comparisons see where it stands now.
TEST(SeamWeld, AMovedVertexIsComparedWhereItNowStands) {
  for (const auto& [name, weld] : Welds()) {
    ManagedMesh a = Mesh({{0, 0, 0}, {-0.009f, 0, 0}});
    ManagedMesh b = Mesh({{0.009f, 0, 0}, {0.5f, 0, 0}});
    weld({true, false, 0.01f}, a, b);
    EXPECT_EQ((*b.vertices)[0], (Vector3{-0.009f, 0, 0})) << name;
  }
}

TEST(SeamWeld, ErrorsComeAtTheSamePointInBoth) {
  // Vertex 1 of b has no normal: the first match (0 with 0) is done, the second fails.
  ManagedMesh a = Mesh({{0, 0, 0}, {5, 0, 0}});
  ManagedMesh b = Mesh({{0.001f, 0, 0}, {5.001f, 0, 0}}, {{0, 1, 0}});
  b.normals->resize(1);
  ManagedMesh a2 = Clone(a), b2 = Clone(b);
  EXPECT_THROW(SeamWelder().Weld({true, true, 0.01f}, a, b), ArgumentOutOfRangeError);
  EXPECT_THROW(WeldSeamAllPairs({true, true, 0.01f}, a2, b2), ArgumentOutOfRangeError);
  EXPECT_EQ(*b.vertices, *b2.vertices);
  EXPECT_EQ((*b.vertices)[1], (Vector3{5, 0, 0}));  // moved before its normal was read
  ManagedMesh cleared;
  EXPECT_THROW(SeamWelder().Weld({}, a, cleared), MissingReferenceError);
}

TEST(SeamWeld, ALoopedSingleCopyIsWeldedWithItself) {
  Engine engine;
  // A closed square; the one copy of a 6-section strip ends where it begins.
  Road road(engine, {{0, 0, 0}, {10, 0, 0}, {10, 0, 10}, {0, 0, 10}, {0, 0, 0}}, test::Strip(6), 1, true);
  road.group().WeldingDistance = 0.05f;
  road.group().SmoothNormals = true;
  road.Rebuild();
  const std::vector<Vector3>& v = road.result().vertices();
  ASSERT_EQ(v.size(), 14u);
  // The first cross-section moved onto the last (the pair meets when the outer loop reaches
  // the last vertices), exactly.
  EXPECT_EQ(v[0], v[12]);
  EXPECT_EQ(v[1], v[13]);
  EXPECT_EQ(road.result().normals()[0], road.result().normals()[12]);

  // The grid weld on one container gives what the pairwise loop gives.
  road.group().Weld = false;
  road.group().SmoothNormals = false;
  road.Rebuild();
  ManagedMesh one = Clone(road.copy(0));
  ManagedMesh same = Clone(road.copy(0));
  SeamWelder().Weld({true, true, 0.5f}, one, one);
  WeldSeamAllPairs({true, true, 0.5f}, same, same);
  EXPECT_EQ(*one.vertices, *same.vertices);
  EXPECT_EQ(*one.normals, *same.normals);
}

// Random roads bent in three dimensions, their copies built unwelded, then every seam welded
// both ways with random settings: the results agree bit for bit.
TEST(SeamWeld, TheGridWeldIsThePairwiseWeldOnRandomRoads) {
  std::mt19937 rng(11);
  auto f = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
  auto n = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  int matched = 0;
  for (int round = 0; round < 24; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    // A segment with a crumpled surface and slightly uneven ends, and vertices repeated so that
    // one meets several.
    const int sections = n(1, 6);
    auto segment = test::Strip(sections, f(0.5f, 3), f(1, 4));
    std::vector<Vector3> vertices = segment->vertices();
    for (std::size_t k = 0; k < vertices.size(); ++k) {
      const bool end = k < 2 || k + 2 >= vertices.size();
      vertices[k] += end ? Vector3{f(-0.003f, 0.003f), f(-0.003f, 0.003f), f(-0.003f, 0.003f)}
                         : Vector3{f(-0.02f, 0.02f), f(-0.3f, 0.3f), f(-0.02f, 0.02f)};
    }
    const std::size_t base = vertices.size();
    for (std::size_t k = 0; k < base; k += 2) vertices.push_back(vertices[k] + Vector3{f(-0.01f, 0.01f), 0, 0});
    std::vector<Vector3> normals(vertices.size());
    for (Vector3& v : normals) v = Vector3::Normalize({f(-1, 1), f(0, 1), f(-1, 1)});
    segment->SetVertices(vertices);
    segment->SetNormals(normals);
    segment->SetTangents(std::vector<Vector4>(vertices.size(), Vector4{1, 0, 0, 1}));

    std::vector<Vector3> nodes;
    for (int i = n(2, 7); i > 0; --i) nodes.push_back({f(-30, 30), f(-6, 6), f(-30, 30)});
    const bool loop = round % 3 == 0;
    Engine engine;
    Road road(engine, nodes, segment, n(1, 12), loop);
    road.spline->LoftAngle = f(-40, 40);
    road.group().Weld = road.group().SmoothNormals = false;
    road.Rebuild();

    const auto& copies = road.group().ResultSegments;
    const WeldOptions options{round % 4 != 1, round % 4 != 2, f(0.005f, round % 5 == 0 ? 0.6f : 0.08f)};
    std::vector<ManagedMesh> fast, reference;
    for (const auto& c : copies) {
      fast.push_back(Clone(*c));
      reference.push_back(Clone(*c));
    }
    SeamWelder welder;
    for (std::size_t j = 0; j < copies.size(); ++j) {
      const std::size_t earlier = j > 0 ? j - 1 : copies.size() - 1;
      if (j == 0 && !loop) continue;
      welder.Weld(options, fast[earlier], fast[j]);
      WeldSeamAllPairs(options, reference[earlier], reference[j]);
    }
    for (std::size_t j = 0; j < copies.size(); ++j) {
      ASSERT_EQ(*fast[j].vertices, *reference[j].vertices) << "copy " << j;
      ASSERT_EQ(*fast[j].normals, *reference[j].normals) << "copy " << j;
      for (std::size_t k = 0; k < fast[j].vertices->size(); ++k) {
        matched +=
            (*fast[j].vertices)[k] != (*copies[j]->vertices)[k] || (*fast[j].normals)[k] != (*copies[j]->normals)[k];
      }
    }
  }
  // The roads did weld and blend plenty, so the comparison covered moves and blends.
  EXPECT_GT(matched, 100);
}

// A straight road of three copies of `segment` along z, left unwelded by its rebuild, and a
// deformer that built the copies again, for their layouts.
struct ThreeCopies {
  explicit ThreeCopies(std::shared_ptr<tarmac::Mesh> segment)
      : road(engine, {{0, 0, 0}, {0, 0, 6}}, std::move(segment), 3) {
    LoftingGroup& g = road.group();
    g.Weld = g.SmoothNormals = false;
    road.Rebuild();
    bool flip = false;
    deformer.emplace(*road.spline, g, g.IntervalLength() / 3);
    for (int j = 0; j < 3; ++j) deformer->BuildCopy(j, flip);
  }
  Engine engine;
  Road road;
  std::optional<SegmentDeformer> deformer;
};

// A segment of `sections` cross-sections whose ends are rings running across the road, each
// either way in vertex order, their vertices unevenly spaced and a shade above or below, their
// normals of every length now and then. With `alike`, the last ring is the first one's
// vertices each moved a little across.
std::shared_ptr<tarmac::Mesh> SortedRings(std::mt19937& rng, int sections, float length, bool startBack, bool endBack,
                                          bool alike) {
  auto f = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
  auto n = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  std::vector<Vector3> vertices, normals;
  std::vector<float> firstXs;
  for (int s = 0; s <= sections; ++s) {
    const float z = length * static_cast<float>(s) / static_cast<float>(sections);
    const int across = n(1, 40);
    std::vector<float> xs;
    for (float x = -2; xs.size() < static_cast<std::size_t>(across); x += f(0.005f, 0.3f)) xs.push_back(x);
    if (s == 0) firstXs = xs;
    if (s == sections && alike) {
      xs = firstXs;
      for (float& x : xs) x += f(-0.004f, 0.004f);
    }
    if ((s == 0 && startBack) || (s == sections && endBack)) std::reverse(xs.begin(), xs.end());
    for (const float x : xs) {
      vertices.push_back({x, f(-0.002f, 0.002f), z});
      // Now and then a normal too short or too long for the blend's quick steps.
      const int kind = n(0, 15);
      const float length = kind == 0 ? 1e-6f : kind == 1 ? 2e9f : 1;
      normals.push_back(Vector3::Normalize({f(-1, 1), f(0, 1), f(-1, 1)}) * length);
    }
  }
  std::vector<int> triangles;
  for (int k = 0; k + 2 < static_cast<int>(vertices.size()); ++k) triangles.insert(triangles.end(), {k, k + 1, k + 2});
  auto mesh = std::make_shared<tarmac::Mesh>();
  mesh->SetVertices(vertices);
  mesh->SetNormals(normals);
  mesh->SetTangents(std::vector<Vector4>(vertices.size(), Vector4{1, 0, 0, 1}));
  mesh->SetUV(std::vector<Vector2>(vertices.size()));
  mesh->SetTriangles(triangles);
  return mesh;
}

// Rings running across the road, the later copy's either way against the earlier's, of one size
// and alike or not, welded through their layouts and pairwise: the same meshes to the bit.
// Welding distances up to the rings' spacing make vertices that meet several as well as
// vertices that meet one.
TEST(SeamWeld, TheRingWeldOfRingsAcrossTheRoadIsThePairwiseWeld) {
  std::mt19937 rng(5);
  auto f = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
  auto n = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  int ringSeams = 0, matched = 0;
  for (int round = 0; round < 48; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    std::vector<Vector3> nodes;
    for (int i = n(2, 5); i > 0; --i) nodes.push_back({f(-30, 30), f(-3, 3), f(-30, 30)});
    Engine engine;
    Road road(engine, nodes, SortedRings(rng, n(1, 4), f(1, 3), round % 4 >= 2, round % 2 == 1, round % 8 < 5), n(2, 8));
    LoftingGroup& g = road.group();
    g.Weld = g.SmoothNormals = false;
    road.Rebuild();
    const int count = g.ActiveSegmentsNumber;
    bool flip = false;
    SegmentDeformer deformer(*road.spline, g, g.IntervalLength() / static_cast<float>(count));
    for (int j = 0; j < count; ++j) deformer.BuildCopy(j, flip);

    const WeldOptions options{round % 5 != 1, round % 5 != 2, 0.002f * std::pow(150.0f, f(0, 1))};
    std::vector<ManagedMesh> fast, reference;
    for (const auto& c : g.ResultSegments) {
      fast.push_back(Clone(*c));
      reference.push_back(Clone(*c));
    }
    SeamWelder welder;
    for (int j = 1; j < count; ++j) {
      const auto a = static_cast<std::size_t>(j - 1), b = static_cast<std::size_t>(j);
      welder.Weld(options, fast[a], deformer.LayoutOf(j - 1), fast[b], deformer.LayoutOf(j));
      ringSeams += welder.lastWeldUsedRings();
      WeldSeamAllPairs(options, reference[a], reference[b]);
    }
    for (std::size_t j = 0; j < fast.size(); ++j) {
      ASSERT_EQ(*fast[j].vertices, *reference[j].vertices) << "copy " << j;
      ASSERT_EQ(*fast[j].normals, *reference[j].normals) << "copy " << j;
      for (std::size_t k = 0; k < fast[j].vertices->size(); ++k)
        matched += (*fast[j].vertices)[k] != (*g.ResultSegments[j]->vertices)[k] ||
                   (*fast[j].normals)[k] != (*g.ResultSegments[j]->normals)[k];
    }
  }
  // The seams went through the rings, and the welds moved vertices and blended normals.
  EXPECT_GT(ringSeams, 60);
  EXPECT_GT(matched, 300);
}

// Two copies of a straight road whose segment has a first ring at `startXs` and a last one at
// `endXs` across the road, in vertex order, welded through the rings and pairwise: vertices
// that meet more than their counterpart in the other ring are welded and blended as there.
TEST(SeamWeld, TheRingWeldFollowsMovesOntoNeighbouringRows) {
  struct Case {
    const char* name;
    std::vector<float> startXs, endXs;
    bool weld;
  };
  // With a welding distance of 0.01: the later copy's vertex at 0 meets the row at 0.006,
  // moves there and then meets the one at 0.012, further than 0.01 from where it stood.
  const Case cases[] = {
      {"onto the next row", {0}, {0.006f, 0.012f}, true},
      {"onto the next row, the ring the other way", {0}, {0.012f, 0.006f}, true},
      {"onto the next row, among others", {-1, 0, 1}, {-1, 0.006f, 0.012f, 1}, true},
      {"one row meeting two", {-0.004f, 0.004f}, {0}, true},
      // Rings of one size, a vertex of the later one meeting the rows on both sides of its place.
      {"the row ahead too", {0, 0.03f}, {-0.004f, 0.005f}, false},
      {"the row ahead after the move", {0, 0.03f}, {0.006f, 0.012f}, true},
      {"the row behind too", {-0.03f, 0}, {-0.005f, 0.004f}, true},
      // The earlier ring out of order across: its third vertex meets the later ring's first.
      {"a row out of order", {0.303f, 0.15f, 1.5f, 3}, {0, 1, 0.3f, 2}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<Vector3> vertices, normals;
    for (const float x : c.startXs) vertices.push_back({x, 0, 0});
    for (const float x : c.endXs) vertices.push_back({x, 0, 2});
    for (std::size_t k = 0; k < vertices.size(); ++k)
      normals.push_back(Vector3::Normalize({0.1f * static_cast<float>(k), 1, 0}));
    auto segment = std::make_shared<tarmac::Mesh>();
    segment->SetVertices(vertices);
    segment->SetNormals(normals);
    segment->SetTangents(std::vector<Vector4>(vertices.size(), Vector4{1, 0, 0, 1}));
    segment->SetUV(std::vector<Vector2>(vertices.size()));
    segment->SetTriangles({0, 1, 2});
    ThreeCopies three(segment);
    Road& road = three.road;
    SegmentDeformer& deformer = *three.deformer;
    ManagedMesh a = Clone(road.copy(0)), b = Clone(road.copy(1));
    ManagedMesh a2 = Clone(a), b2 = Clone(b);
    SeamWelder welder;
    const WeldOptions options{c.weld, true, 0.01f};
    welder.Weld(options, a, deformer.LayoutOf(0), b, deformer.LayoutOf(1));
    EXPECT_TRUE(welder.lastWeldUsedRings());
    WeldSeamAllPairs(options, a2, b2);
    EXPECT_EQ(*b.vertices, *b2.vertices);
    EXPECT_EQ(*a.normals, *a2.normals);
    EXPECT_EQ(*b.normals, *b2.normals);
    EXPECT_NE(*b.normals, *road.copy(1).normals);
  }
}

// Two copies of a straight road whose end rings are `across` vertices 0.1 apart, each vertex
// of the later copy's first ring near its counterpart or 0.03 from it, as `meets` says of its
// place: the rings of one size are matched place by place, in runs whose last one is short for
// most sizes, and welded and blended as pairwise, eight places at a time and four.
TEST(SeamWeld, RingsMatchedPlaceByPlaceAreWeldedAsPairwiseForEverySize) {
  const std::function<bool(int)> patterns[] = {[](int) { return true; }, [](int k) { return k % 3 != 1; }};
  for (int across = 1; across <= 27; ++across) {
    for (const auto& meets : patterns) {
      for (const bool weld : {true, false}) {
        SCOPED_TRACE("across " + std::to_string(across) + (weld ? ", welded" : ", blended only"));
        std::vector<Vector3> vertices, normals;
        for (int k = 0; k < across; ++k) vertices.push_back({0.1f * static_cast<float>(k), 0, 0});
        for (int k = 0; k < across; ++k)
          vertices.push_back({0.1f * static_cast<float>(k) + (meets(k) ? 0.004f : 0.03f), 0, 2});
        for (std::size_t k = 0; k < vertices.size(); ++k) {
          const float t = static_cast<float>(k);
          normals.push_back(Vector3::Normalize({0.07f * t - 1, 1, 0.03f * t}) * (1 + 0.01f * t));
        }
        auto segment = std::make_shared<tarmac::Mesh>();
        segment->SetVertices(vertices);
        segment->SetNormals(normals);
        segment->SetTangents(std::vector<Vector4>(vertices.size(), Vector4{1, 0, 0, 1}));
        segment->SetUV(std::vector<Vector2>(vertices.size()));
        segment->SetTriangles({0, 1, 2 % static_cast<int>(vertices.size())});
        ThreeCopies three(segment);
        const WeldOptions options{weld, true, 0.01f};
        ManagedMesh a2 = Clone(three.road.copy(0)), b2 = Clone(three.road.copy(1));
        WeldSeamAllPairs(options, a2, b2);
        for (const bool eightWide : {true, false}) {
          SCOPED_TRACE(eightWide ? "eight at a time where the processor can" : "four at a time");
          ManagedMesh a = Clone(three.road.copy(0)), b = Clone(three.road.copy(1));
          SeamWelder welder(eightWide);
          welder.Weld(options, a, three.deformer->LayoutOf(0), b, three.deformer->LayoutOf(1));
          EXPECT_TRUE(welder.lastWeldUsedRings());
          EXPECT_EQ(*b.vertices, *b2.vertices);
          EXPECT_EQ(*a.normals, *a2.normals);
          EXPECT_EQ(*b.normals, *b2.normals);
          EXPECT_NE(*b.normals, *three.road.copy(1).normals);
        }
      }
    }
  }
}

// Random roads of sorted rings (`rounds` of them, of 1 to `maxCopies` copies), each copy built
// by the deformer and handed to `visit` with its layout; returns how many copies were visited.
template <class Visit>
int ForEachBuiltCopy(std::mt19937& rng, int rounds, int maxCopies, Visit visit) {
  auto f = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
  auto n = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  int visited = 0;
  for (int round = 0; round < rounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    std::vector<Vector3> nodes;
    for (int i = n(2, 5); i > 0; --i) nodes.push_back({f(-30, 30), f(-6, 6), f(-30, 30)});
    Engine engine;
    Road road(engine, nodes, SortedRings(rng, n(1, 20), f(1, 3), false, false, false), n(1, maxCopies));
    LoftingGroup& g = road.group();
    road.Rebuild();
    bool flip = false;
    SegmentDeformer deformer(*road.spline, g, g.IntervalLength() / static_cast<float>(g.ActiveSegmentsNumber));
    for (int j = 0; j < g.ActiveSegmentsNumber; ++j) {
      deformer.BuildCopy(j, flip);
      CopyLayout* layout = deformer.LayoutOf(j);
      EXPECT_NE(layout, nullptr);
      if (!layout) continue;
      visit(*layout, *g.ResultSegments[static_cast<std::size_t>(j)]);
      ++visited;
    }
  }
  return visited;
}

// The proof's heights of a copy's cross-sections, four and eight at a time, over planes of
// every slant, with cross-sections skipped or not: the same lows, highs and sizes to the bit, the
// skipped one's among them, and between them the heights of the copy's own vertices.
TEST(SeamWeld, TheProofsHeightsAreTheSameFourOrEightAtATime) {
  if (!lanes::HasEightLanes()) GTEST_SKIP() << "no eight-wide lanes on this processor";
  std::mt19937 rng(3);
  auto f = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
  auto n = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  const int compared = ForEachBuiltCopy(rng, 12, 6, [&](CopyLayout& layout, const ManagedMesh& copy) {
    layout.moved = f(0, 0.1f);
    const Vector3 origin{f(-30, 30), f(-6, 6), f(-30, 30)};
    const Vector3 normal = Vector3::Normalize({f(-1, 1), f(-1, 1), f(-1, 1)});
    const int skip = n(-1, static_cast<int>(layout.sections().size()));
    const seam_weld_detail::Span four = seam_weld_detail::SpanOfFourWide(layout, skip, origin, normal);
    const seam_weld_detail::Span eight = seam_weld_detail::SpanOfEightWide(layout, skip, origin, normal);
    EXPECT_EQ(four.lo, eight.lo);
    EXPECT_EQ(four.hi, eight.hi);
    EXPECT_EQ(four.size, eight.size);
    EXPECT_TRUE(std::isfinite(four.check) && std::isfinite(eight.check));
    // With nothing skipped, every vertex of the copy lies between the span's heights.
    const seam_weld_detail::Span all = seam_weld_detail::SpanOf(layout, -1, origin, normal);
    // The skipped cross-section's own heights and size (which the proof takes for the rings')
    // are the ones its lane gives when nothing is skipped.
    if (skip >= 0 && skip < static_cast<int>(layout.sections().size())) {
      EXPECT_EQ(four.skipLo, eight.skipLo);
      EXPECT_EQ(four.skipHi, eight.skipHi);
      EXPECT_EQ(four.skipSize, eight.skipSize);
      EXPECT_EQ(all.lo, std::min(eight.lo, eight.skipLo));
      EXPECT_EQ(all.hi, std::max(eight.hi, eight.skipHi));
      EXPECT_EQ(all.size, std::max(eight.size, eight.skipSize));
    }
    const float slack = 1e-5f * all.size;
    for (const Vector3& v : *copy.vertices) {
      const float height = Vector3::Dot(v - origin, normal);
      EXPECT_GE(height, all.lo - slack);
      EXPECT_LE(height, all.hi + slack);
    }
  });
  EXPECT_GT(compared, 20);
}

// The proof's lanes of a copy's cross-sections, laid out four or eight at a time: the same
// numbers in every lane that stands for a cross-section.
TEST(SeamWeld, TheProofsLanesAreTheSameLaidOutFourOrEightAtATime) {
  if (!lanes::HasEightLanes()) GTEST_SKIP() << "no eight-wide lanes on this processor";
  std::mt19937 rng(7);
  const int compared = ForEachBuiltCopy(rng, 8, 4, [&](const CopyLayout& layout, const ManagedMesh&) {
    SectionLanes four, eight;
    four.LayOut(layout, false);
    eight.LayOut(layout, true);
    ASSERT_EQ(four.blocks.size(), eight.blocks.size());
    for (int s = 0; s < four.count; ++s) {
      const auto& a = four.blocks[static_cast<std::size_t>(s / SectionLanes::kWidth)];
      const auto& b = eight.blocks[static_cast<std::size_t>(s / SectionLanes::kWidth)];
      for (int r = 0; r < SectionLanes::kRows; ++r) {
        const float x = a.row[r][s % SectionLanes::kWidth], y = b.row[r][s % SectionLanes::kWidth];
        EXPECT_EQ(std::memcmp(&x, &y, sizeof x), 0) << "cross-section " << s << " row " << r;
      }
    }
    EXPECT_TRUE(four.Hold(layout) && eight.Hold(layout));
  });
  EXPECT_GT(compared, 8);
}

// A copy laid out by hand along z: cross-sections at `zs`, each turned about x by its tilt, with
// vertices at the offsets (0, y, 0) for each y of `ys`; the first and last cross-sections are
// its rings. The vertices are built from the layout as the deformer builds them.
struct HandCopy {
  ManagedMesh mesh;
  CopyLayout layout;
  std::vector<SectionReach> reach;
  std::vector<int> startRing, endRing;
  HandCopy(const std::vector<float>& zs, const std::vector<float>& tilts, const std::vector<std::vector<float>>& ys) {
    std::vector<Vector3> vertices;
    std::vector<CopyLayout::Section> sections;
    for (std::size_t s = 0; s < zs.size(); ++s) {
      CopyLayout::Section section;
      section.point = {0, 0, zs[s]};
      section.x = {1, 0, 0};
      section.y = {0, std::cos(tilts[s]), std::sin(tilts[s])};
      section.z = {0, -std::sin(tilts[s]), std::cos(tilts[s])};
      section.size = std::fabs(zs[s]);
      sections.push_back(section);
      SectionReach r;
      for (const float y : ys[s]) {
        if (s == 0) startRing.push_back(static_cast<int>(vertices.size()));
        if (s + 1 == zs.size()) endRing.push_back(static_cast<int>(vertices.size()));
        vertices.push_back(section.point + section.y * y);
        r.radius = std::max(r.radius, std::fabs(y));
      }
      reach.push_back(r);
    }
    mesh = Mesh(vertices);
    layout.Lay({0, 0, 1}, sections, reach);
    layout.startRing = &startRing;
    layout.endRing = &endRing;
    layout.startSection = 0;
    layout.endSection = static_cast<int>(zs.size()) - 1;
  }
};

// A cross-section beside a seam, tilted from the seam's plane by less than a thousandth of a
// radian, 100 wide: its far vertex comes 0.01 nearer the seam than its point, into the welding
// distance of the other copy's ring. The proof must see that tilt, however close the turned
// normal lies to the axis, and leave the seam to the grid.
TEST(SeamWeld, ACrossSectionBarelyTiltedTowardsTheSeamIsWeldedAsPairwise) {
  struct Case {
    const char* name;
    std::vector<float> zsA, tiltsA, zsB, tiltsB;
    std::vector<std::vector<float>> ysA, ysB;
  };
  const Case cases[] = {
      {"the earlier copy's cross-section",
       {-5, -0.015f, 0}, {0, 1e-4f, 0}, {0, 5}, {0, 0}, {{0, 100}, {0, 100}, {0, 50}}, {{0, 100}, {0, 100}}},
      {"the later copy's cross-section",
       {-5, 0}, {0, 0}, {0, 0.015f, 5}, {0, -1e-4f, 0}, {{0, 100}, {0, 100}}, {{0, 50}, {0, 100}, {0, 100}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HandCopy a(c.zsA, c.tiltsA, c.ysA), b(c.zsB, c.tiltsB, c.ysB);
    ManagedMesh a2 = Clone(a.mesh), b2 = Clone(b.mesh);
    const WeldOptions options{true, true, 0.01f};
    SeamWelder welder;
    welder.Weld(options, a.mesh, &a.layout, b.mesh, &b.layout);
    WeldSeamAllPairs(options, a2, b2);
    // The tilted cross-section's far vertex does meet the other copy.
    EXPECT_NE(*b2.vertices, *HandCopy(c.zsB, c.tiltsB, c.ysB).mesh.vertices);
    EXPECT_EQ(*a.mesh.vertices, *a2.vertices);
    EXPECT_EQ(*b.mesh.vertices, *b2.vertices);
    EXPECT_EQ(*a.mesh.normals, *a2.normals);
    EXPECT_EQ(*b.mesh.normals, *b2.normals);
  }
}

// A layout whose end or start cross-section is not one it has (its index past the last) says
// nothing the proof can use: the seam goes to the grid, reading nothing past the cross-sections.
TEST(SeamWeld, RingsOutsideTheCrossSectionsAreWeldedAsPairwise) {
  struct Case {
    const char* name;
    int endA, startB;  // added to the earlier copy's end and the later copy's start
  };
  const Case cases[] = {
      {"the earlier copy's end past its last cross-section", 2, 0},
      {"the later copy's start past its last cross-section", 0, 3},
      {"the earlier copy's end before its first", -3, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HandCopy a({-5, -2, 0}, {0, 0, 0}, {{0, 1}, {0, 1}, {0, 1}}), b({0, 2, 5}, {0, 0, 0}, {{0, 1}, {0, 1}, {0, 1}});
    a.layout.endSection += c.endA;
    b.layout.startSection += c.startB;
    ManagedMesh a2 = Clone(a.mesh), b2 = Clone(b.mesh);
    const WeldOptions options{true, false, 0.01f};
    SeamWelder welder;
    welder.Weld(options, a.mesh, &a.layout, b.mesh, &b.layout);
    EXPECT_FALSE(welder.lastWeldUsedRings());
    WeldSeamAllPairs(options, a2, b2);
    EXPECT_EQ(*b.mesh.vertices, *b2.vertices);
  }
}

// A welder keeps the proof's lanes of each seam's later copy for the next seam, where that copy
// is the earlier one; a layout changed in between (a cross-section moved onto the end ring, a
// reach grown to it, a reach left without an entry for every cross-section) is proven afresh,
// so its seam goes to the grid.
TEST(SeamWeld, TheProofsKeptLanesAreOnlyThoseOfTheLayoutAsItIs) {
  struct Case {
    const char* name;
    std::function<void(CopyLayout&)> change;
    bool rings;
  };
  // The reach as it is, changed by `change`.
  auto reachChanged = [](const CopyLayout& l, auto change) {
    std::vector<SectionReach> r(l.reach().begin(), l.reach().end());
    change(r);
    return r;
  };
  const Case cases[] = {
      {"unchanged", [](CopyLayout&) {}, true},
      {"a cross-section moved onto the end ring",
       [](CopyLayout& l) {
         CopyLayout::Section moved = l.sections()[2];
         moved.point = l.sections()[static_cast<std::size_t>(l.endSection)].point;
         l.SetSection(2, moved);
       },
       false},
      {"a reach grown to the end ring",
       [&](CopyLayout& l) { l.SetReach(reachChanged(l, [](std::vector<SectionReach>& r) { r[2].alongHi += 2; })); },
       false},
      {"a reach short of the cross-sections",
       [&](CopyLayout& l) { l.SetReach(reachChanged(l, [](std::vector<SectionReach>& r) { r.pop_back(); })); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ThreeCopies three(test::Strip(4, 2, 2));
    Road& road = three.road;
    SegmentDeformer& deformer = *three.deformer;
    std::vector<ManagedMesh> copies;
    for (int j = 0; j < 3; ++j) copies.push_back(Clone(road.copy(j)));
    const WeldOptions options{true, true, 0.01f};
    SeamWelder welder;
    welder.Weld(options, copies[0], deformer.LayoutOf(0), copies[1], deformer.LayoutOf(1));
    ASSERT_TRUE(welder.lastWeldUsedRings());
    CopyLayout& middle = *deformer.LayoutOf(1);
    ASSERT_EQ(middle.sections().size(), 5u);
    c.change(middle);
    welder.Weld(options, copies[1], &middle, copies[2], deformer.LayoutOf(2));
    EXPECT_EQ(welder.lastWeldUsedRings(), c.rings);
  }
}

}  // namespace
}  // namespace tarmac
