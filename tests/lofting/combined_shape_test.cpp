// A rebuild keeps the result mesh's triangles and texture coordinates only while they are what
// combining the copies gives: whatever changed between two rebuilds, the result is the plain
// combination of the copies.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

#include "lofting/lofting_fixture.h"

namespace tarmac {
namespace {

using test::Road;

// Checks that rebuilding a road never leaves stale triangles, texture coordinates or vertices in
// its result mesh. Each case names one edit to a road that has already been built; the test
// applies it, rebuilds twice, and compares the result with a fresh combination of the group's
// copies. The case name also labels the generated test.
struct Change {
  std::string name;
  std::function<void(Road&)> apply;
  friend void PrintTo(const Change& c, std::ostream* os) { *os << c.name; }
};

class CombinedShapeTest : public ::testing::TestWithParam<Change> {};

TEST_P(CombinedShapeTest, TheResultIsThePlainCombinationOfTheCopies) {
  Engine engine;
  Road road(engine, {{0, 0, 0}, {0, 0, 10}, {5, 0, 20}}, test::Strip(4, 2), 3);
  // This first build gives the later ones a finished result mesh that they could wrongly keep;
  // without it, each change would only meet a first build.
  road.Rebuild();
  GetParam().apply(road);
  // The first pass meets the change itself. The second has no new change before it, so it checks
  // that a repeated rebuild still agrees with the copies.
  for (int rebuild = 0; rebuild < 2; ++rebuild) {
    road.Rebuild();
    const ManagedMesh plain = ManagedMesh::Combine(road.group().ResultSegments);
    EXPECT_EQ(road.result().triangles(), *plain.triangles) << "rebuild " << rebuild;
    EXPECT_EQ(road.result().uv(), *plain.uv) << "rebuild " << rebuild;
    EXPECT_EQ(road.result().vertices(), *plain.vertices) << "rebuild " << rebuild;
  }
}

// Swaps two corners of each triangle, so 0, 1, 2 becomes 0, 2, 1. The index count stays the same,
// so comparing sizes alone could not notice the change.
void TurnTriangles(Mesh& mesh) {
  std::vector<int> t = mesh.triangles();
  for (std::size_t k = 0; k + 2 < t.size(); k += 3) std::swap(t[k + 1], t[k + 2]);
  mesh.SetTriangles(std::move(t));
}

INSTANTIATE_TEST_SUITE_P(
    Changes, CombinedShapeTest,
    ::testing::Values(
        Change{"Nothing", [](Road&) {}},
        Change{"NodeMoved", [](Road& r) { r.spline->Nodes[1]->transform().SetPosition({3, 1, 10}); }},
        Change{"SegmentTrianglesTurned", [](Road& r) { TurnTriangles(*r.group().SegmentMesh); }},
        Change{"SegmentTextureMoved",
               [](Road& r) {
                 std::vector<Vector2> uv = r.group().SegmentMesh->uv();
                 for (Vector2& c : uv) c.x += 0.5f;
                 r.group().SegmentMesh->SetUV(std::move(uv));
               }},
        Change{"MoreCopies", [](Road& r) { r.spline->SegmentsNumber = 5; }},
        Change{"EndPieceAdded", [](Road& r) { r.group().EndPiece = test::Strip(2, 1); }},
        Change{"ResultTrianglesSetElsewhere", [](Road& r) { TurnTriangles(*r.group().ResultMesh); }},
        Change{"ResultCleared", [](Road& r) { r.group().ResultMesh->Clear(); }}),
    [](const ::testing::TestParamInfo<Change>& info) { return info.param.name; });

}  // namespace
}  // namespace tarmac
