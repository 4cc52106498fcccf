// Splines driven from code: the sine-wave node layout and the swinging loft angle.
#include "lofting/procedural_spline.h"

#include <gtest/gtest.h>

#include <cmath>

#include "lofting/lofting_fixture.h"
#include "lofting/randomizer.h"
#include "platform/core/reflection_json.h"
#include "platform/scene/scene_manager.h"
#include "support/temp_dir.h"

namespace tarmac {
namespace {

using test::MakeSpline;
using test::Near;
using test::RuntimeValue;

// A spline of `nodes` nodes with a ProceduralSpline beside it, whose settings are written by
// name before its first frame, as a scene file writes them.
struct Wave {
  Wave(Engine& engine, const std::vector<Vector3>& nodes, const nlohmann::json& settings = nlohmann::json::object()) {
    spline = MakeSpline(engine, nodes, false, "Wave");
    spline->transform().SetPosition({100, 0, 0});  // the wave ignores where the object stands
    wave = spline->gameObject().AddComponent<ProceduralSpline>();
    SceneObjectResolver refs(engine);
    for (auto& [name, value] : settings.items()) WriteField(*wave, name, value, refs);
  }
  std::vector<Vector3> Positions() const {
    std::vector<Vector3> out;
    for (auto& n : spline->Nodes) out.push_back(n->transform().position());
    return out;
  }
  SplineFormer* spline;
  ProceduralSpline* wave;
};

TEST(ProceduralSpline, DefaultsGiveFourNodesOnTheWave) {
  Engine engine;
  Wave w(engine, {{0, 0, 0}, {1, 0, 0}});
  engine.Step(0.02);
  const std::vector<Vector3> expected = {{0, 0, 0}, {3.5355f, 0, 3.927f}, {5, 0, 7.854f}, {3.5355f, 0, 11.781f}};
  auto positions = w.Positions();
  ASSERT_EQ(positions.size(), 4u);
  for (std::size_t i = 0; i < 4; ++i) EXPECT_TRUE(Near(positions[i], expected[i], 1e-3f)) << i;
  // Laid out before the first frame; the spline's step in that frame rebuilt on the new nodes.
  EXPECT_FALSE(RuntimeValue<bool>(*w.spline, "_needRebuildMesh"));
  EXPECT_GT(w.spline->SplineLength(), (expected[3] - expected[0]).magnitude());
  w.wave->UpdateNodes();
  EXPECT_TRUE(RuntimeValue<bool>(*w.spline, "_needRebuildMesh"));
}

TEST(ProceduralSpline, ExtraNodesAreRemovedAndDestroyed) {
  Engine engine;
  std::vector<Vector3> ten;
  for (int i = 0; i < 10; ++i) ten.push_back({0, 0, 2.0f * i});
  Wave w(engine, ten);
  std::vector<Ref<SplineNode>> before(w.spline->Nodes.begin(), w.spline->Nodes.end());
  engine.Step(0.02);
  ASSERT_EQ(w.spline->Nodes.size(), 4u);
  for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(w.spline->Nodes[i].Get(), before[i].Get()) << i;
  for (std::size_t i = 4; i < 10; ++i) EXPECT_FALSE(before[i]) << i;
  EXPECT_TRUE(Near(w.spline->Nodes[2]->transform().position(), {5, 0, 7.854f}, 1e-3f));
}

TEST(ProceduralSpline, NoNodesAndNoStep) {
  Engine engine;
  Wave none(engine, {{0, 0, 0}, {0, 0, 4}, {0, 0, 8}}, {{"_nodesNumber", 0}});
  none.wave->UpdateNodes();
  EXPECT_EQ(none.spline->Nodes.size(), 0u);
  // The spline's own repair puts two back at its next rebuild.
  engine.Step(0.02);
  EXPECT_EQ(none.spline->Nodes.size(), 2u);

  Engine still;
  Wave flat(still, {{0, 0, 0}, {0, 0, 4}}, {{"_nodesNumber", 5}, {"_step", 0}});
  still.Step(0.02);
  ASSERT_EQ(flat.spline->Nodes.size(), 5u);
  for (Vector3 p : flat.Positions()) EXPECT_EQ(p, Vector3());
}

TEST(ProceduralSpline, EditedWhileRunningLaysTheNodesOutAgain) {
  Engine engine;
  Wave w(engine, {{0, 0, 0}, {0, 0, 4}});
  engine.Step(0.02);
  SceneObjectResolver refs(engine);
  WriteField(*w.wave, "_scale", 2, refs);
  EXPECT_TRUE(Near(w.spline->Nodes[2]->transform().position(), {2, 0, 3.1416f}, 1e-3f));
  WriteField(*w.wave, "_nodesNumber", 6, refs);
  EXPECT_EQ(w.spline->Nodes.size(), 6u);

  // While the scene is only edited, edits do nothing.
  engine.SetPlaying(false);
  WriteField(*w.wave, "_nodesNumber", 3, refs);
  EXPECT_EQ(w.spline->Nodes.size(), 6u);
}

TEST(ProceduralSpline, Failures) {
  Engine engine;
  auto* lonely = engine.CreateGameObject("Lonely")->AddComponent<ProceduralSpline>();
  EXPECT_THROW(lonely->UpdateNodes(), MissingReferenceError);

  Wave negative(engine, {{0, 0, 0}, {0, 0, 4}}, {{"_nodesNumber", -1}});
  EXPECT_THROW(negative.wave->UpdateNodes(), ArgumentOutOfRangeError);
  EXPECT_EQ(negative.spline->Nodes.size(), 2u);
}

TEST(Randomizer, SwingsTheLoftAngleAndRebuildsEveryFrame) {
  Engine engine;
  test::Road road(engine, {{0, 0, 0}, {0, 0, 10}}, test::Strip(2), 2);
  auto* randomizer = road.spline->gameObject().AddComponent<Randomizer>();
  EXPECT_FALSE(randomizer->splineFormer);
  const Mesh& mesh = road.result();
  unsigned version = mesh.version();
  for (int frame = 0; frame < 4; ++frame) {
    const float t = engine.time.timeSinceLevelLoad();
    engine.Step(0.25);
    EXPECT_EQ(randomizer->splineFormer.Get(), road.spline);
    EXPECT_FLOAT_EQ(road.spline->LoftAngle, std::sin(t) * 180.0f) << frame;
    // The spline's step ran before the randomizer's in this frame; the flag is set for the next.
    EXPECT_TRUE(RuntimeValue<bool>(*road.spline, "_needRebuildMesh"));
    if (frame > 0) {
      EXPECT_GT(mesh.version(), version) << frame;
    }
    version = mesh.version();
  }
  // A turned road: the strip's right edge no longer lies level.
  EXPECT_GT(std::fabs(mesh.vertices()[1].y), 0.1f);
}

// Laying nodes out costs the square of their number, and each lofting group keeps its own arrays:
// a file asking for more nodes or groups than a spline takes is refused when it loads, naming
// the object and the field.
TEST(ProceduralSpline, NodeCountsAboveTheMostASplineTakesAreRefusedAtLoad) {
  struct Case {
    const char* what;
    std::string components;
    const char* message;  // empty: the scene loads
  };
  const std::string tooManyNodes = "[" + [] {
    std::string list = "null";
    for (int i = 1; i <= SplineFormer::kMaxNodes; ++i) list += ", null";
    return list;
  }() + "]";
  const std::string tooManyGroups = "[" + [] {
    std::string list = "{}";
    for (int i = 1; i <= SplineFormer::kMaxLoftingGroups; ++i) list += ", {}";
    return list;
  }() + "]";
  const Case cases[] = {
      {"a million nodes", R"({ "type": "SplineFormer" }, { "type": "ProceduralSpline", "_nodesNumber": 1000000 })",
       ": object 'Road': field 'ProceduralSpline._nodesNumber': 1000000 is more than the 2000 this field takes"},
      {"the most", R"({ "type": "SplineFormer" }, { "type": "ProceduralSpline", "_nodesNumber": 2000 })", ""},
      {"a node list too long", R"({ "type": "SplineFormer", "Nodes": )" + tooManyNodes + " }",
       ": object 'Road': field 'SplineFormer.Nodes': a list of 2001 is more than the 2000 this field takes"},
      {"too many lofting groups", R"({ "type": "SplineFormer", "LoftingGroups": )" + tooManyGroups + " }",
       ": object 'Road': field 'SplineFormer.LoftingGroups': a list of 65 is more than the 64 this field takes"},
  };
  for (const Case& c : cases) {
    Engine engine;
    testing::TempDir dir;
    std::string file = dir.Write("road.json", R"({ "objects": [ { "name": "Road", "components": [ )" + c.components + " ] } ] }");
    try {
      SceneManager::Of(engine).LoadSceneFileNow(file);
      EXPECT_STREQ(c.message, "") << c.what << " loaded";
    } catch (const SceneLoadError& e) {
      EXPECT_EQ(std::string(e.what()), file + c.message) << c.what;
    }
  }
}

}  // namespace
}  // namespace tarmac
