// RecalculateValues runs in one pass over the nodes; it must leave every node exactly as the
// node-by-node recomputation (each node looking itself up and walking from the start) does.
#include <gtest/gtest.h>

#include <random>

#include "spline/spline_fixture.h"

namespace tarmac {
namespace {

using nlohmann::json;

// Two objects with the same seed draw the same numbers and so build and edit equal splines in
// separate engines. This holds only while both make the same draws in the same order, so no draw
// or choice here may depend on a computed handle or distance.
class RandomSpline {
 public:
  explicit RandomSpline(unsigned seed) : rng_(seed) {}

  SplineFormer* Build(Engine& engine) {
    engine.SetPlaying(Int(0, 2) != 0);
    const bool loop = Int(0, 1) == 1;
    // A loop's last node is placed on its first, so the minimum of four leaves three nodes to span
    // an area.
    const int count = Int(loop ? 4 : 2, 30);
    auto* spline = engine.CreateGameObject("Spline")->AddComponent<SplineFormer>();
    spline->Loop = loop;
    spline->Coefficient = Float(0, 1);
    spline->EndTangentsMode = static_cast<SplineFormer::EndTangentsModes>(Int(0, 1));
    spline->transform().SetPosition(Point());
    spline->transform().SetEulerAngles({Float(0, 360), Float(0, 360), Float(0, 360)});
    spline->transform().SetLocalScale({Float(0.5f, 2), Float(0.5f, 2), Float(0.5f, 2)});
    for (int i = 0; i < count; ++i) {
      SplineNode* node = spline->AddNodeImmediately();
      Vector3 place = Point();
      // After the first, about one node in seven is put on an earlier one, which can leave chords
      // and segments without length.
      if (i > 0 && Int(0, 6) == 0) place = spline->Nodes[Int(0, i - 1)]->transform().position();
      if (loop && i == count - 1) place = spline->Nodes[0]->transform().position();
      node->transform().SetPosition(place);
      Vary(*node);
    }
    return spline;
  }

  // Moves, inserts, appends and removes nodes without recomputing anything.
  void Edit(SplineFormer& spline) {
    for (int moves = Int(1, 4); moves > 0; --moves) {
      // This can also move a loop's end off its start; both recomputations must agree on such a
      // spline too.
      spline.Nodes[Int(0, static_cast<int>(spline.Nodes.size()) - 1)]->transform().SetPosition(Point());
    }
    if (Int(0, 1)) {
      SplineNode* added = spline.AddNodeImmediately(spline.Nodes[Int(0, static_cast<int>(spline.Nodes.size()) - 1)]);
      added->transform().SetPosition(Point());
      Vary(*added);
    }
    if (Int(0, 2) == 0) spline.AddNodeImmediately()->transform().SetPosition(Point());
    // Removal needs more than five nodes, so it leaves at least five.
    if (spline.Nodes.size() > 5 && Int(0, 1)) {
      // Copied out of the list, because the removal drops the entry while the object is still
      // needed for DestroyImmediate.
      Ref<SplineNode> gone = spline.Nodes[Int(0, static_cast<int>(spline.Nodes.size()) - 1)];
      spline.RemoveNodeImmediately(gone);
      spline.engine().DestroyImmediate(&gone->gameObject());
    }
    if (Int(0, 3) == 0) spline.transform().SetPosition(Point());
  }

 private:
  int Int(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
  float Float(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng_); }
  Vector3 Point() { return {Float(-50, 50), Float(-10, 10), Float(-50, 50)}; }
  void Vary(SplineNode& node) {
    if (Int(0, 2) == 0) node.TangentGuidesMode = SplineNode::SplineTangentGuidesMode::Manual;
    // Factors are drawn for nodes in mode Auto too, where they must have no effect. A factor above
    // 1 makes a handle longer than the distance to the neighbour.
    node.LeftPCoefficient = Float(0, 1.5f);
    node.RightPCoefficient = Float(0, 1.5f);
  }

  std::mt19937 rng_;
};

void ExpectSame(SplineFormer& onePass, SplineFormer& byNode, unsigned seed, int round) {
  SCOPED_TRACE("seed " + std::to_string(seed) + ", round " + std::to_string(round));
  ASSERT_EQ(onePass.Nodes.size(), byNode.Nodes.size());
  // Exact on purpose: even a different order of float additions, which changes only the rounding,
  // counts as a mismatch.
  EXPECT_EQ(onePass.SplineLength(), byNode.SplineLength());
  for (std::size_t i = 0; i < onePass.Nodes.size(); ++i) {
    SplineNode& a = *onePass.Nodes[i];
    SplineNode& b = *byNode.Nodes[i];
    // Every reflected field, run-time ones included; floats compare bit for bit.
    EXPECT_EQ(FieldsToJson(a.Type(), &a), FieldsToJson(b.Type(), &b)) << "node " << i;
    EXPECT_EQ(a.gameObject().name, b.gameObject().name);
    EXPECT_EQ(a.transform().GetSiblingIndex(), b.transform().GetSiblingIndex());
  }
  EXPECT_EQ(test::ChildNames(onePass.transform()), test::ChildNames(byNode.transform()));
}

TEST(SplineValues, OnePassMatchesTheNodeByNodeRecomputation) {
  for (unsigned seed = 1; seed <= 60; ++seed) {
    Engine engineA, engineB;
    RandomSpline randomA(seed), randomB(seed);
    SplineFormer* a = randomA.Build(engineA);
    SplineFormer* b = randomB.Build(engineB);
    // Round 0 compares freshly built splines. Later rounds recompute over the values left by the
    // round before, so a field that one of the two ways fails to refresh shows up.
    for (int round = 0; round < 4; ++round) {
      a->RecalculateValues();
      b->RecalculateValuesNodeByNode();
      ExpectSame(*a, *b, seed, round);
      // An ASSERT inside ExpectSame leaves only that function. Without this check the edits would
      // go on with unequal splines, and the two generators could drift apart.
      if (HasFailure()) return;
      randomA.Edit(*a);
      randomB.Edit(*b);
    }
  }
}

// Invariants after a recomputation, on the same random splines.
TEST(SplineValues, DistancesAddUpToTheLength) {
  for (unsigned seed = 1; seed <= 20; ++seed) {
    Engine engine;
    RandomSpline random(seed);
    SplineFormer* spline = random.Build(engine);
    spline->RecalculateValues();
    const auto& nodes = spline->Nodes;
    EXPECT_EQ(spline->StartNode().Get(), nodes.front().Get());
    EXPECT_EQ(spline->EndNode().Get(), nodes.back().Get());
    EXPECT_EQ(nodes[0]->DistanceFromStart(), 0);
    for (std::size_t i = 0; i + 1 < nodes.size(); ++i) {
      EXPECT_EQ(nodes[i]->Number(), static_cast<int>(i));
      // The single-precision sum may be rounded differently from the stored value, so a few units
      // in the last place are allowed.
      EXPECT_FLOAT_EQ(nodes[i + 1]->DistanceFromStart(), nodes[i]->DistanceFromStart() + nodes[i]->DistanceToNext());
    }
    EXPECT_EQ(nodes.back()->DistanceToNext(), 0);
    EXPECT_FLOAT_EQ(spline->SplineLength(), nodes.back()->DistanceFromStart());
  }
}

}  // namespace
}  // namespace tarmac
