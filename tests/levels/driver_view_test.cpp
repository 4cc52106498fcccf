// What a driver sees of each race level: the chase view at the start, with the car low on the
// screen and the road ahead above it, and the chevron boards that stand on the outside of
// every sharp bend, facing the driver who comes toward them, never on the asphalt.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "driving/vehicle_camera.h"
#include "platform/physics/physics.h"
#include "platform/render/camera.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_filter.h"
#include "platform/scene/scene_manager.h"
#include "spline/spline_former.h"

namespace tarmac {
namespace {

constexpr float kPi = 3.14159265f;

Vector3 Flat(Vector3 v) { return {v.x, 0, v.z}; }

class DriverViewTest : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    engine_.screen = {1280, 720};
    SceneManager::Of(engine_).LoadBuildList(std::string(TARMAC_SOURCE_DIR) + "/content/build.json");
    SceneManager::Of(engine_).LoadSceneNow(GetParam());
    engine_.Step(0.02);  // the road is rebuilt in its first frame; the physics sees it after that
    engine_.Step(0.02);
    road_ = Find("Road")->GetComponent<SplineFormer>();
    ASSERT_NE(road_, nullptr);
  }
  GameObject* Find(const std::string& path) {
    for (GameObject* g : engine_.AllObjects())
      if (g->Path() == path) return g;
    return nullptr;
  }
  float RoadLength() const { return road_->SplineLength(); }

  // The road's centre line from the spline itself, a point every half metre.
  const std::vector<Vector3>& Line() {
    if (line_.empty()) line_ = road_->GetSplinePoints(static_cast<int>(RoadLength() * 2) + 1);
    return line_;
  }
  float Step() { return RoadLength() / static_cast<float>(Line().size() - 1); }
  Vector3 At(float distance) {
    const float f = std::clamp(distance, 0.0f, RoadLength()) / Step();
    const std::size_t i = std::min(static_cast<std::size_t>(f), Line().size() - 2);
    return Line()[i] + (Line()[i + 1] - Line()[i]) * (f - static_cast<float>(i));
  }
  Vector3 Heading(float distance) { return Flat(At(distance + 1) - At(distance - 1)).normalized(); }
  // Degrees the road turns from `distance` to `distance + window`, positive to the right.
  float TurnOver(float distance, float window) {
    const Vector3 u = Heading(distance), v = Heading(distance + window);
    return std::atan2(Vector3::Cross(u, v).y, Vector3::Dot(u, v)) * 180 / kPi;
  }
  // The distance along the road of the nearest centre line point, in the ground plane.
  float Along(Vector3 p, float* across = nullptr) {
    float best = 1e30f;
    std::size_t at = 0;
    for (std::size_t i = 0; i < Line().size(); ++i) {
      const float d = Flat(Line()[i] - p).sqrMagnitude();
      if (d < best) {
        best = d;
        at = i;
      }
    }
    if (across) *across = std::sqrt(best);
    return static_cast<float>(at) * Step();
  }

  Engine engine_;
  SplineFormer* road_ = nullptr;
  std::vector<Vector3> line_;
};

TEST_P(DriverViewTest, TheChaseViewShowsTheCarLowOnTheScreenAndTheRoadAheadAboveIt) {
  for (int f = 0; f < 75; ++f) engine_.Step(0.02);  // the view settles behind the car at rest
  Camera* camera = Camera::main(engine_);
  ASSERT_NE(camera, nullptr);
  const Transform& car = *camera->GetComponent<VehicleCamera>()->target;
  const float height = static_cast<float>(engine_.screen.height);
  const Vector3 base = camera->WorldToScreenPoint(car.position());
  const Vector3 roof = camera->WorldToScreenPoint(car.position() + Vector3{0, 1.3f, 0});
  EXPECT_LT(base.y, height / 3) << "the car stands in the lower third";
  EXPECT_LT(roof.y, height / 2) << "its roof stays below the middle of the screen";
  const float start = Along(car.position());
  for (float ahead : {20.0f, 40.0f}) {
    SCOPED_TRACE(ahead);
    const Vector3 road = camera->WorldToScreenPoint(At(start + ahead));
    EXPECT_GT(road.z, 0);
    EXPECT_GT(road.y, roof.y + 8) << "the road " << ahead << " m ahead shows above the car, not behind it";
    EXPECT_LT(road.y, height);
  }
}

struct Board {
  GameObject* object;
  float along;   // m along the road
  float across;  // m from the centre line, in the ground plane
};

TEST_P(DriverViewTest, EverySharpBendHasChevronsOnItsOutsideFacingTheDriverAndNoneOnTheAsphalt) {
  GameObject* signs = Find("Bend Signs");
  ASSERT_NE(signs, nullptr);
  std::vector<Board> boards;
  for (int i = 0; i < signs->transform().childCount(); ++i) {
    GameObject& sign = signs->transform().GetChild(i).gameObject();
    Board b{&sign, 0, 0};
    b.along = Along(sign.transform().position(), &b.across);
    boards.push_back(b);
  }

  // A stretch of 30 m that turns as an arc tighter than 100 m does.
  constexpr float kWindow = 30, kSharpRadius = 100;
  const float sharp = kWindow / kSharpRadius * 180 / kPi;
  int bends = 0;
  bool inBend = false;
  for (float s = 0; s + kWindow <= RoadLength(); s += 2) {
    const float turn = TurnOver(s, kWindow);
    if (std::fabs(turn) <= sharp) {
      inBend = false;
      continue;
    }
    bends += inBend ? 0 : 1;
    inBend = true;
    const float outside = turn > 0 ? -1.0f : 1.0f;  // a right bend's outside is on the left
    int seen = 0;
    for (const Board& b : boards) {
      if (b.along < s || b.along > s + kWindow) continue;
      const Transform& t = b.object->transform();
      const Vector3 right = Vector3::Cross(Vector3{0, 1, 0}, Heading(b.along));
      const float side = Vector3::Dot(Flat(t.position() - At(b.along)), right);
      // The board's face looks back down the road at the driver coming into the bend.
      const Vector3 face = Flat(t.rotation() * Vector3{0, 0, -1}).normalized();
      if (side * outside > 5.5f && Vector3::Dot(face, Heading(b.along - 15)) < -0.7f) ++seen;
    }
    EXPECT_GE(seen, 1) << "no chevron on the outside of the bend turning " << turn << " degrees over " << kWindow
                       << " m from " << s << " m";
  }
  if (GetParam() >= 4) {
    EXPECT_GT(bends, 0) << "the level's sharp bends were found";
  }

  for (const Board& b : boards) {
    EXPECT_GT(b.across, 5.5f) << b.object->Path() << " stands " << b.across << " m from the centre line";
    // The board's and its post's footprint, from high above: nothing of it over the asphalt.
    for (int c = 0; c < b.object->transform().childCount(); ++c) {
      GameObject& part = b.object->transform().GetChild(c).gameObject();
      auto* filter = part.GetComponent<MeshFilter>();
      ASSERT_TRUE(filter && filter->mesh) << part.Path();
      const Bounds box = filter->mesh->bounds();
      for (float x : {box.min().x, box.max().x})
        for (float z : {box.min().z, box.max().z}) {
          const Vector3 corner = part.transform().TransformPoint(Vector3{x, 0, z});
          RaycastHit hit;
          const bool over = Physics::Of(engine_).Raycast(corner + Vector3{0, 100, 0}, Vector3{0, -1, 0}, hit, 200.0f) &&
                            hit.gameObject && hit.gameObject->GetComponent<MeshFilter>() &&
                            hit.gameObject->GetComponent<MeshFilter>()->mesh == road_->LoftingGroups.front()->ResultMesh;
          EXPECT_FALSE(over) << part.Path() << " stands on the asphalt";
        }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Levels, DriverViewTest, ::testing::Range(2, 12),
                         [](const ::testing::TestParamInfo<int>& info) { return "Level" + std::to_string(info.param); });

}  // namespace
}  // namespace tarmac
