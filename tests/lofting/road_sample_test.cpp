// The road sample scene as the game runs it: the lofted road carries a ball, the wave has its
// nodes, the ribbon is rebuilt every frame, and nothing is logged as an error.
#include <gtest/gtest.h>

#include "lofting/procedural_spline.h"
#include "platform/physics/physics.h"
#include "platform/scene/scene_manager.h"
#include "spline/spline_former.h"

namespace tarmac {
namespace {

TEST(RoadSample, RunsAndTheRoadCarriesTheBall) {
  Engine engine;
  SceneManager::Of(engine).LoadSceneFileNow(std::string(TARMAC_SOURCE_DIR) + "/content/samples/road_sample.json");
  auto* road = engine.Find("Road")->GetComponent<SplineFormer>();
  auto* twister = engine.Find("Twister")->GetComponent<SplineFormer>();
  auto* wave = engine.Find("Wave")->GetComponent<SplineFormer>();
  GameObject* ball = engine.Find("Ball");
  const Vector3 start = ball->transform().position();

  std::vector<unsigned> versions;
  for (int frame = 0; frame < 90; ++frame) {
    engine.Step(1.0 / 60);
    versions.push_back(twister->FirstGroup().ResultMesh->version());
  }
  for (const LogLine& line : engine.log.Lines()) EXPECT_NE(line.level, LogLevel::Error) << line.text;

  const LoftingGroup& group = road->FirstGroup();
  ASSERT_TRUE(group.ResultMesh);
  EXPECT_EQ(group.ResultMesh->vertexCount(), 40 * 70);
  EXPECT_EQ(group.MeshFilter->mesh, group.ResultMesh);
  EXPECT_EQ(group.MeshCollider->sharedMesh, group.ResultMesh);
  // Dropped from 3 above the road, the ball came to rest on it: the road surface is at 0 there.
  EXPECT_GT(ball->transform().position().y, 0.3f);
  EXPECT_LT(ball->transform().position().y, 0.8f);
  EXPECT_LT((ball->transform().position() - start).magnitude(), 6);

  EXPECT_EQ(wave->Nodes.size(), 6u);
  EXPECT_NEAR(wave->Nodes[5]->transform().position().z, 5 * 3.1415927f * 0.3f * 3.5f, 1e-3f);
  for (std::size_t i = 2; i < versions.size(); ++i) EXPECT_GT(versions[i], versions[i - 1]) << i;
}

}  // namespace
}  // namespace tarmac
