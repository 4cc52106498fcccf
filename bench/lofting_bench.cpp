// Lofting: the rebuild of a long welded road, its seam welds against the all-pairs weld, and a
// frame of a road the Randomizer twists (so it is rebuilt every frame).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <optional>
#include <cmath>
#include <string>

#include "lofting/randomizer.h"
#include "lofting/seam_weld.h"
#include "lofting/segment_deformer.h"
#include "plain_kernels.h"
#include "side_by_side.h"
#include "support/per_vertex_deformation.h"
#include "platform/core/engine.h"
#include "platform/physics/mesh_collider.h"
#include "platform/physics/physics.h"
#include "platform/render/mesh_file.h"
#include "platform/render/mesh_filter.h"
#include "spline/spline_former.h"

namespace tarmac {
namespace {

// A road segment of 25 x 20 = 500 vertices: a cambered surface 8 wide, 4 long along +z.
std::shared_ptr<Mesh> Segment500() {
  constexpr int kAcross = 25, kAlong = 20;
  auto mesh = std::make_shared<Mesh>();
  std::vector<Vector3> v, n;
  std::vector<Vector4> t;
  std::vector<Vector2> uv;
  std::vector<int> tri;
  for (int z = 0; z < kAlong; ++z)
    for (int x = 0; x < kAcross; ++x) {
      const float px = -4 + 8.0f * x / (kAcross - 1);
      v.push_back({px, 0.1f * std::cos(px * 0.4f), 4.0f * z / (kAlong - 1)});
      n.push_back(Vector3::Normalize({0.04f * std::sin(px * 0.4f), 1, 0}));
      t.push_back({1, 0, 0, 1});
      uv.push_back({static_cast<float>(x) / (kAcross - 1), static_cast<float>(z) / (kAlong - 1)});
    }
  for (int z = 0; z + 1 < kAlong; ++z)
    for (int x = 0; x + 1 < kAcross; ++x) {
      const int i = z * kAcross + x;
      tri.insert(tri.end(), {i, i + kAcross, i + 1, i + 1, i + kAcross, i + kAcross + 1});
    }
  mesh->SetVertices(std::move(v));
  mesh->SetNormals(std::move(n));
  mesh->SetTangents(std::move(t));
  mesh->SetUV(std::move(uv));
  mesh->SetTriangles(std::move(tri));
  return mesh;
}

// A closed, rolling loop of `count` nodes about 750 m round, so that 200 copies of a 4 m
// segment keep close to their own length.
std::vector<Vector3> Loop(int count) {
  std::vector<Vector3> nodes;
  for (int i = 0; i < count; ++i) {
    const float a = 2 * Mathf::kPi * i / count;
    nodes.push_back({140 * std::cos(a), 6 * std::sin(3 * a), 95 * std::sin(a) + 18 * std::sin(2 * a)});
  }
  nodes.push_back(nodes.front());
  return nodes;
}

// A looped road on its own object: `groups` lofting groups splitting the loop evenly, each into
// the object's display component, `segments` copies in all.
SplineFormer* BuildRoad(Engine& engine, std::shared_ptr<Mesh> segment, int segments, int groups, bool collider) {
  engine.BeginBatch();
  auto* spline = engine.CreateGameObject("Road")->AddComponent<SplineFormer>();
  spline->Loop = true;
  for (Vector3 p : Loop(12)) spline->AddNodeImmediately()->transform().SetPosition(p);
  spline->SegmentsNumber = segments;
  spline->LoftingGroups.clear();
  for (int g = 0; g < groups; ++g) {
    GameObject* part = engine.CreateGameObject("Part " + std::to_string(g), &spline->transform());
    auto group = std::make_shared<LoftingGroup>();
    group->SegmentMesh = segment;
    group->MeshFilter = part->AddComponent<MeshFilter>();
    if (collider) group->MeshCollider = part->AddComponent<MeshCollider>();
    group->SmoothNormals = true;
    group->StartPosition = static_cast<float>(g) / groups;
    group->EndPosition = static_cast<float>(g + 1) / groups;
    spline->LoftingGroups.push_back(group);
  }
  engine.EndBatch();
  return spline;
}

// The per-vertex deformation of the first `copies` copies of the given groups (every copy for
// -1), timed twice: written
// plainly (plain_kernels.h) and as the tests' reference (tests/support), each the median of
// three rounds. `same` says whether both made the same copies (within the tests' tolerance).
struct PerVertexTimes {
  double plain = 0, testReference = 0;
  bool same = false;
};
PerVertexTimes TimePerVertexDeformation(SplineFormer& road, const std::vector<LoftingGroup*>& groups, int copies) {
  auto lengthOf = [](const LoftingGroup& g) { return g.IntervalLength() / static_cast<float>(g.ActiveSegmentsNumber); };
  auto countOf = [copies](const LoftingGroup& g) { return copies < 0 ? g.ActiveSegmentsNumber : copies; };
  std::vector<std::vector<ManagedMesh>> plain;
  for (LoftingGroup* g : groups) plain.emplace_back(static_cast<std::size_t>(countOf(*g)));
  PerVertexTimes times;
  times.plain = bench::SecondsPerCall(
      [&] {
        bench::PlainDeformer deformer(road);
        bool flip = false;
        for (std::size_t g = 0; g < groups.size(); ++g)
          for (int j = 0; j < countOf(*groups[g]); ++j)
            deformer.Build(*groups[g], j, lengthOf(*groups[g]), flip, plain[g][static_cast<std::size_t>(j)]);
      },
      1, 3);
  times.testReference = bench::SecondsPerCall(
      [&] {
        bool flip = false;
        for (LoftingGroup* g : groups)
          for (int j = 0; j < countOf(*g); ++j) test::DeformCopyPerVertex(road, *g, j, lengthOf(*g), flip);
      },
      1, 3);
  times.same = true;
  for (std::size_t g = 0; g < groups.size(); ++g)
    for (int j = 0; j < countOf(*groups[g]); ++j) {
      const ManagedMesh& mine = plain[g][static_cast<std::size_t>(j)];
      const ManagedMesh& theirs = *groups[g]->ResultSegments[static_cast<std::size_t>(j)];
      times.same = times.same && bench::Close(mine.vertices, theirs.vertices) &&
                   bench::Close(mine.normals, theirs.normals) && bench::Close(mine.tangents, theirs.tangents);
    }
  return times;
}

// Reports a figure against the plain kernel (the ratio) and, beside it, the tests' reference.
void ReportPerVertex(benchmark::State& state, double seconds, const PerVertexTimes& times, double vertices) {
  if (!times.same) {
    state.SkipWithError("the plain per-vertex deformation and the tests' reference made different copies");
    return;
  }
  bench::ReportSideBySide(state, seconds, times.plain, vertices, "ns_per_vertex", 1e9);
  state.counters["test_reference_ns_per_vertex"] = times.testReference * 1e9 / vertices;
}

// 200 copies of a 500-vertex segment, welded with smooth normals: 100,000 vertices. The copies
// of one group stay within 65535 vertices, so the road is two groups of 100 copies. Beside it,
// the plain per-vertex deformation of the same copies alone (no weld, no result mesh).
void BM_LoftRebuild200x500(benchmark::State& state) {
  Engine engine;
  SplineFormer* road = BuildRoad(engine, Segment500(), 200, 2, false);
  road->TryToRebuildMesh();
  bench::LoopClock clock;
  for (auto _ : state) {
    road->InvalidateMesh();
    road->TryToRebuildMesh();
  }
  const double seconds = clock.SecondsPerIteration(state);
  int vertices = 0;
  for (auto& g : road->LoftingGroups) vertices += g->ResultMesh->vertexCount();
  std::vector<LoftingGroup*> groups;
  for (auto& g : road->LoftingGroups) groups.push_back(g.get());
  const PerVertexTimes times = TimePerVertexDeformation(*road, groups, -1);
  state.counters["vertices"] = vertices;
  ReportPerVertex(state, seconds, times, vertices);
}
BENCHMARK(BM_LoftRebuild200x500)->Unit(benchmark::kMillisecond);

// The same road rebuilt after its segment mesh was edited (its vertices set anew, nudged each
// time): the pieces the group keeps prepared no longer fit, and are prepared again.
void BM_LoftRebuild200x500PieceEdited(benchmark::State& state) {
  Engine engine;
  std::shared_ptr<Mesh> segment = Segment500();
  SplineFormer* road = BuildRoad(engine, segment, 200, 2, false);
  road->TryToRebuildMesh();
  std::vector<Vector3> vertices = segment->vertices();
  int edit = 0;
  for (auto _ : state) {
    vertices[0].y = 0.001f * static_cast<float>(++edit % 16);
    segment->SetVertices(vertices);
    road->InvalidateMesh();
    road->TryToRebuildMesh();
  }
  int count = 0;
  for (auto& g : road->LoftingGroups) count += g->ResultMesh->vertexCount();
  state.counters["vertices"] = count;
}
BENCHMARK(BM_LoftRebuild200x500PieceEdited)->Unit(benchmark::kMillisecond);

// A node of the 200-copy road dragged a little every frame, as in the editor: the frame's
// rebuild. Copies are laid by fraction of the spline's length, so a move that changes the
// length moves every copy, and the whole road is rebuilt.
void BM_DragNode200x500(benchmark::State& state) {
  Engine engine;
  SplineFormer* road = BuildRoad(engine, Segment500(), 200, 2, false);
  road->TryToRebuildMesh();
  Transform& node = road->Nodes[5]->transform();
  const Vector3 start = node.position();
  int frame = 0;
  for (auto _ : state) {
    const float a = 0.05f * static_cast<float>(++frame);
    node.SetPosition(start + Vector3{std::sin(a), 0, std::cos(a)} * 2.0f);
    // What the editor's frame does: the node notices its move, the spline rebuilds.
    road->Nodes[5]->RefreshNode();
    road->TryToRebuildMesh();
  }
  state.counters["vertices"] = road->LoftingGroups[0]->ResultMesh->vertexCount() * 2;
}
BENCHMARK(BM_DragNode200x500)->Unit(benchmark::kMillisecond);

// The deformation alone: the 100 copies of one group bent by the deformer, against the plain
// per-vertex deformation of the same copies. The argument is the width of the inner loop's
// lanes: 8 (where the processor has AVX2; else the four are measured) or 4.
void BM_DeformCopies(benchmark::State& state) {
  const segment_bend::Lanes lanes = state.range(0) == 8 ? segment_bend::Lanes::kEight : segment_bend::Lanes::kFour;
  if (lanes == segment_bend::Lanes::kEight && segment_bend::Widest() != lanes) {
    state.SkipWithError("the processor has no eight-lane kernel");
    return;
  }
  Engine engine;
  SplineFormer* road = BuildRoad(engine, Segment500(), 200, 2, false);
  road->TryToRebuildMesh();
  LoftingGroup& group = *road->LoftingGroups[0];
  const float length = group.IntervalLength() / static_cast<float>(group.ActiveSegmentsNumber);
  const int copies = group.ActiveSegmentsNumber;
  bench::LoopClock clock;
  for (auto _ : state) {
    bool flip = false;
    SegmentDeformer deformer(*road, group, length, lanes);
    for (int j = 0; j < copies; ++j) deformer.BuildCopy(j, flip);
  }
  const double seconds = clock.SecondsPerIteration(state);
  ReportPerVertex(state, seconds, TimePerVertexDeformation(*road, {&group}, copies), copies * 500.0);
}
BENCHMARK(BM_DeformCopies)->ArgName("lanes")->Arg(8)->Arg(4)->Unit(benchmark::kMillisecond);

// The 99 seams of one group of 100 unwelded copies, welded again from the same start each time
// (the copying back is not timed), with the copies' layouts as the rebuild has them.
struct Seams {
  Seams() {
    road = BuildRoad(engine, Segment500(), 200, 2, false);
    LoftingGroup& group = *road->LoftingGroups[0];
    group.Weld = group.SmoothNormals = false;
    road->InvalidateMesh();
    road->TryToRebuildMesh();
    bool flip = false;
    deformer.emplace(*road, group, group.IntervalLength() / static_cast<float>(group.ActiveSegmentsNumber));
    for (int j = 0; j < group.ActiveSegmentsNumber; ++j) deformer->BuildCopy(j, flip);
    for (auto& copy : group.ResultSegments) {
      pristine.push_back(*copy);
      pristine.back().vertices = std::make_shared<std::vector<Vector3>>(*copy->vertices);
      pristine.back().normals = std::make_shared<std::vector<Vector3>>(*copy->normals);
      work.push_back(pristine.back());
      work.back().vertices = std::make_shared<std::vector<Vector3>>(*copy->vertices);
      work.back().normals = std::make_shared<std::vector<Vector3>>(*copy->normals);
    }
  }
  void Reset() {
    for (std::size_t j = 0; j < work.size(); ++j) {
      *work[j].vertices = *pristine[j].vertices;
      *work[j].normals = *pristine[j].normals;
      deformer->LayoutOf(static_cast<int>(j))->moved = 0;
    }
  }
  CopyLayout* Layout(std::size_t j) { return deformer->LayoutOf(static_cast<int>(j)); }
  bool Same(const std::vector<ManagedMesh>& other) const {
    for (std::size_t j = 0; j < work.size(); ++j)
      if (*work[j].vertices != *other[j].vertices || *work[j].normals != *other[j].normals) return false;
    return true;
  }
  Engine engine;
  SplineFormer* road = nullptr;
  std::optional<SegmentDeformer> deformer;
  std::vector<ManagedMesh> pristine, work;
  WeldOptions options{true, true, 0.01f};
};

// The seams welded all pairs at a time, from the same start: written plainly (plain_kernels.h)
// and as the tests' reference (WeldSeamAllPairs). `same` says whether both made `fast`'s meshes.
struct PairwiseTimes {
  double plain = 0, testReference = 0;
  bool same = false;
};
PairwiseTimes TimePairwiseWelds(Seams& seams, const std::vector<ManagedMesh>& fast) {
  PairwiseTimes times;
  seams.Reset();
  double start = bench::ThreadSeconds();
  for (std::size_t j = 1; j < seams.work.size(); ++j) bench::WeldAllPairsPlain(seams.options, seams.work[j - 1], seams.work[j]);
  times.plain = bench::ThreadSeconds() - start;
  const bool plainSame = seams.Same(fast);
  seams.Reset();
  start = bench::ThreadSeconds();
  for (std::size_t j = 1; j < seams.work.size(); ++j) WeldSeamAllPairs(seams.options, seams.work[j - 1], seams.work[j]);
  times.testReference = bench::ThreadSeconds() - start;
  times.same = plainSame && seams.Same(fast);
  return times;
}

// The ring weld the rebuild uses, beside the plain all-pairs weld of the same seams; reported
// only when the ring weld, the plain weld and the tests' reference welded the same meshes. The argument says whether normals are smoothed too.
void BM_WeldSeams(benchmark::State& state) {
  Seams seams;
  seams.options.smoothNormals = state.range(0) != 0;
  SeamWelder welder;
  int rings = 0;
  double seconds = 0;
  for (auto _ : state) {
    state.PauseTiming();
    seams.Reset();
    state.ResumeTiming();
    const double start = bench::ThreadSeconds();
    rings = 0;
    for (std::size_t j = 1; j < seams.work.size(); ++j) {
      welder.Weld(seams.options, seams.work[j - 1], seams.Layout(j - 1), seams.work[j], seams.Layout(j));
      rings += welder.lastWeldUsedRings();
    }
    seconds += bench::ThreadSeconds() - start;
  }
  seconds /= static_cast<double>(state.iterations());
  std::vector<ManagedMesh> fast;
  for (const ManagedMesh& m : seams.work) {
    fast.push_back(m);
    fast.back().vertices = std::make_shared<std::vector<Vector3>>(*m.vertices);
    fast.back().normals = std::make_shared<std::vector<Vector3>>(*m.normals);
  }
  const PairwiseTimes reference = TimePairwiseWelds(seams, fast);
  if (!reference.same) {
    state.SkipWithError("the ring weld and the pairwise welds made different meshes");
    return;
  }
  const double count = static_cast<double>(seams.work.size() - 1);
  state.counters["ring_seams"] = rings;
  bench::ReportSideBySide(state, seconds, reference.plain, count, "us_per_seam", 1e6);
  state.counters["test_reference_us_per_seam"] = reference.testReference * 1e6 / count;
  state.SetItemsProcessed(state.iterations() * static_cast<long>(count));
}
BENCHMARK(BM_WeldSeams)->ArgName("smooth")->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

// The grid weld (what seams without a layout get), beside the plain all-pairs weld.
void BM_WeldSeamsGrid(benchmark::State& state) {
  Seams seams;
  SeamWelder welder;
  double seconds = 0;
  for (auto _ : state) {
    state.PauseTiming();
    seams.Reset();
    state.ResumeTiming();
    const double start = bench::ThreadSeconds();
    for (std::size_t j = 1; j < seams.work.size(); ++j) welder.Weld(seams.options, seams.work[j - 1], seams.work[j]);
    seconds += bench::ThreadSeconds() - start;
  }
  seconds /= static_cast<double>(state.iterations());
  std::vector<ManagedMesh> fast;
  for (const ManagedMesh& m : seams.work) {
    fast.push_back(m);
    fast.back().vertices = std::make_shared<std::vector<Vector3>>(*m.vertices);
    fast.back().normals = std::make_shared<std::vector<Vector3>>(*m.normals);
  }
  const PairwiseTimes reference = TimePairwiseWelds(seams, fast);
  if (!reference.same) {
    state.SkipWithError("the grid weld and the pairwise welds made different meshes");
    return;
  }
  const double count = static_cast<double>(seams.work.size() - 1);
  bench::ReportSideBySide(state, seconds, reference.plain, count, "us_per_seam", 1e6);
  state.counters["test_reference_us_per_seam"] = reference.testReference * 1e6 / count;
}
BENCHMARK(BM_WeldSeamsGrid)->Unit(benchmark::kMicrosecond);

// A whole engine frame of a road the Randomizer twists: the sample's road segment, 80 copies
// round a loop, shown and collided with; the rebuilt mesh also rebuilds the collision shape.
void BM_RandomizerRoadFrame(benchmark::State& state) {
  Engine engine;
  Physics::Of(engine);
  std::string error;
  auto segment = LoadMeshFile(std::string(TARMAC_SOURCE_DIR) + "/content/meshes/road_segment.obj", &error);
  if (!segment) {
    state.SkipWithError(error.c_str());
    return;
  }
  SplineFormer* road = BuildRoad(engine, segment, 80, 1, true);
  road->FirstGroup().ProcessOriginTangents = false;
  road->gameObject().AddComponent<Randomizer>();
  for (int i = 0; i < 3; ++i) engine.Step(1.0 / 60);
  for (auto _ : state) engine.Step(1.0 / 60);
  state.counters["vertices"] = road->FirstGroup().ResultMesh->vertexCount();
}
BENCHMARK(BM_RandomizerRoadFrame)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tarmac
