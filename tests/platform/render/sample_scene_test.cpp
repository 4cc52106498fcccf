// The sample scene file loads through the scene loader, with its meshes named by asset path,
// and draws what it describes.
#include "render_fixture.h"

#include "platform/render/light.h"
#include "platform/scene/scene_manager.h"

namespace tarmac {
namespace {

TEST_F(RenderTest, SampleSceneLoadsAndDraws) {
  SceneManager::Of(engine).LoadSceneFileNow(std::string(TARMAC_SOURCE_DIR) + "/content/samples/render_sample.json");
  for (const LogLine& l : engine.log.Lines()) EXPECT_NE(l.level, LogLevel::Error) << l.text;
  GameObject* cube = engine.Find("Cube");
  ASSERT_NE(cube, nullptr);
  EXPECT_EQ(cube->GetComponent<MeshFilter>()->mesh, BuiltinMesh("cube"));
  GameObject* ramp = engine.Find("Ramp");
  ASSERT_NE(ramp, nullptr);
  ASSERT_TRUE(IsSet(ramp->GetComponent<MeshFilter>()->mesh)) << "the OBJ file next to the samples";
  EXPECT_GT(ramp->GetComponent<MeshFilter>()->mesh->vertexCount(), 0);
  ASSERT_NE(engine.FindObjectOfType<Light>(), nullptr);

  Picture img = Capture(320, 180);
  const std::string path = ::testing::TempDir() + "render_sample.png";
  EXPECT_TRUE(WritePng(img, path, nullptr));
  // The red cube shows where the camera says it is, lit (redder than it is green or blue).
  engine.screen = {320, 180};
  Vector3 at = Camera::main(engine)->WorldToScreenPoint(cube->transform().position());
  Rgba8 p = img.At(static_cast<int>(at.x), 179 - static_cast<int>(at.y));
  EXPECT_GT(p.r, 2 * p.g) << int(p.r) << "," << int(p.g) << "," << int(p.b);
  EXPECT_GT(p.r, 2 * p.b);
  EXPECT_EQ(offscreen->renderer().stats().culled, 0);
  EXPECT_GE(offscreen->renderer().stats().drawCalls, 6);
}

}  // namespace
}  // namespace tarmac
