// The race levels' roads as loaded: each lofting group built a mesh, the car's wheels find the
// road's collider under the start point, the scenery stands clear of the asphalt, and no road
// mesh holds a value that is not a number or a triangle without area.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/physics/physics.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_filter.h"
#include "platform/scene/scene_manager.h"
#include "spline/spline_former.h"

namespace tarmac {
namespace {

class LevelRoadsTest : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    scenes().LoadBuildList(std::string(TARMAC_SOURCE_DIR) + "/content/build.json");
    scenes().LoadSceneNow(GetParam());
    engine_.Step(0.02);  // the road is rebuilt in its first frame; the physics sees it after that
    engine_.Step(0.02);
  }
  SceneManager& scenes() { return SceneManager::Of(engine_); }
  GameObject* Find(const std::string& path) {
    for (GameObject* g : engine_.AllObjects())
      if (g->Path() == path) return g;
    return nullptr;
  }
  SplineFormer& Road() {
    GameObject* road = Find("Road");
    if (!road || !road->GetComponent<SplineFormer>()) throw std::runtime_error("the level has no Road with a SplineFormer");
    return *road->GetComponent<SplineFormer>();
  }
  // The object whose collider a ray straight down from `above` meets first, if any.
  GameObject* Below(Vector3 above) {
    RaycastHit hit;
    if (!Physics::Of(engine_).Raycast(above, Vector3{0, -1, 0}, hit, 200.0f)) return nullptr;
    return hit.gameObject;
  }
  static bool IsRoadPart(GameObject* g, GameObject& road) {
    for (Transform* t = g ? &g->transform() : nullptr; t; t = t->parent())
      if (&t->gameObject() == &road) return true;
    return false;
  }

  Engine engine_;
};

TEST_P(LevelRoadsTest, EveryLoftingGroupBuildsAMeshAndTheStartStandsOnTheRoad) {
  SplineFormer& road = Road();
  ASSERT_FALSE(road.LoftingGroups.empty());
  for (const auto& group : road.LoftingGroups) {
    ASSERT_TRUE(group->ResultMesh) << "group of segment " << (group->SegmentMesh ? group->SegmentMesh->name : "none");
    EXPECT_GT(group->ResultMesh->vertices().size(), 0u) << group->SegmentMesh->name;
    EXPECT_GT(group->ResultMesh->triangles().size(), 0u) << group->SegmentMesh->name;
  }
  ASSERT_GT(road.SplineLength(), 500.0f);
  ASSERT_GE(road.WaypointsModule->Waypoints().size(), 2u);

  GameObject* start = Find("StartPoint");
  ASSERT_NE(start, nullptr);
  // Under each wheel of a car at the start, the road's own collider. The rays start below the
  // spawned car's body: the start point stands a little above the road.
  const Transform& t = start->transform();
  for (float side : {-0.8f, 0.8f})
    for (float along : {-1.35f, 1.35f}) {
      const Vector3 wheel = t.position() + t.right() * side + t.forward() * along + Vector3{0, -0.1f, 0};
      GameObject* below = Below(wheel);
      EXPECT_TRUE(IsRoadPart(below, road.gameObject()))
          << "under the wheel at " << side << ", " << along << ": " << (below ? below->Path() : "nothing");
    }
}

TEST_P(LevelRoadsTest, SceneryStandsClearOfTheAsphalt) {
  GameObject& road = Road().gameObject();
  GameObject* scenery = Find("Scenery");
  ASSERT_NE(scenery, nullptr);
  ASSERT_GT(scenery->transform().childCount(), 20);
  for (int i = 0; i < scenery->transform().childCount(); ++i) {
    GameObject& item = scenery->transform().GetChild(i).gameObject();
    auto* filter = item.GetComponent<MeshFilter>();
    ASSERT_TRUE(filter && filter->mesh) << item.Path();
    // The corners of the item's footprint, from high above: none of them over the road.
    const Bounds b = filter->mesh->bounds();
    for (float x : {b.min().x, b.max().x})
      for (float z : {b.min().z, b.max().z}) {
        const Vector3 corner = item.transform().TransformPoint(Vector3{x, 0, z});
        GameObject* below = Below(corner + Vector3{0, 100, 0});
        EXPECT_FALSE(IsRoadPart(below, road) && below->GetComponent<MeshFilter>() &&
                     below->GetComponent<MeshFilter>()->mesh == Road().LoftingGroups.front()->ResultMesh)
            << item.Path() << " stands on the asphalt";
      }
  }
}

TEST_P(LevelRoadsTest, RoadMeshesHoldNumbersAndTrianglesWithArea) {
  for (const auto& group : Road().LoftingGroups) {
    ASSERT_TRUE(group->ResultMesh);
    const Mesh& mesh = *group->ResultMesh;
    const auto& v = mesh.vertices();
    for (std::size_t i = 0; i < v.size(); ++i)
      ASSERT_TRUE(std::isfinite(v[i].x) && std::isfinite(v[i].y) && std::isfinite(v[i].z)) << mesh.name << " vertex " << i;
    for (const Vector3& n : mesh.normals()) ASSERT_TRUE(std::isfinite(n.x) && std::isfinite(n.y) && std::isfinite(n.z)) << mesh.name;
    const auto& tri = mesh.triangles();
    for (std::size_t k = 0; k + 2 < tri.size(); k += 3) {
      const Vector3 a = v[tri[k]], b = v[tri[k + 1]], c = v[tri[k + 2]];
      EXPECT_GT(Vector3::Cross(b - a, c - a).magnitude(), 1e-5f)
          << mesh.name << " triangle " << k / 3 << ": vertices " << tri[k] << ", " << tri[k + 1] << ", " << tri[k + 2]
          << " at (" << a.x << ", " << a.y << ", " << a.z << "), (" << b.x << ", " << b.y << ", " << b.z << "), (" << c.x
          << ", " << c.y << ", " << c.z << ")";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Levels, LevelRoadsTest, ::testing::Range(2, 12),
                         [](const ::testing::TestParamInfo<int>& info) { return "Level" + std::to_string(info.param); });

}  // namespace
}  // namespace tarmac
