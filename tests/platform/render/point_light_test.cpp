// Lamps: a lit surface in front of a lamp takes its light, fading to nothing at the lamp's range,
// but only while the scene's directional light has the lamps switched on; unlit surfaces keep
// their colour. Of many lamps the ones nearest the road ahead are drawn.
#include <gtest/gtest.h>

#include "platform/render/light.h"
#include "platform/render/point_light.h"
#include "render_fixture.h"

namespace tarmac {
namespace {

struct LampCase {
  const char* name;
  bool lampsLit;
  bool lampEnabled;
  float lampZ;  // the quad stands at z 10, facing the camera at the origin
  float range;
  bool lit;
  float share;  // of the surface colour the picture should show
};

class PointLightTest : public RenderTest, public ::testing::WithParamInterface<LampCase> {
 protected:
  void TearDown() override { Light::ambientLight = savedAmbient_; }
  Color savedAmbient_ = Light::ambientLight;
};

TEST_P(PointLightTest, LightsTheSurfaceByDistanceWhenSwitchedOn) {
  const LampCase& c = GetParam();
  // No ambient light and a sun of no strength: a lit surface shows only what the lamp gives it.
  Light::ambientLight = Color::black();
  Light* sun = engine.CreateGameObject("Sun")->AddComponent<Light>();
  sun->intensity = 0;
  sun->lampsLit = c.lampsLit;
  AddCamera({0, 0, 0}, {}, Color::black());
  const Color surface{0.8f, 0.6f, 0.4f, 1};
  MeshRenderer* quad = AddMesh("quad", {0, 0, 10}, surface, c.lit);
  quad->transform().SetLocalScale({4, 4, 1});
  GameObject* lamp = engine.CreateGameObject("Lamp");
  lamp->transform().SetPosition({0, 0, c.lampZ});
  PointLight* p = lamp->AddComponent<PointLight>();
  p->range = c.range;
  p->SetEnabled(c.lampEnabled);
  const Color want{surface.r * c.share, surface.g * c.share, surface.b * c.share, 1};
  EXPECT_TRUE(Near(Capture(64, 48).At(32, 24), want, 4));
}

// A lamp 2 in front of the surface with a range of 6 gives (1 - 2/6)^2 of its light.
constexpr float kTwoOfSix = (1 - 2.0f / 6) * (1 - 2.0f / 6);
constexpr float kFiveOfAThousand = (1 - 5.0f / 1000) * (1 - 5.0f / 1000);
INSTANTIATE_TEST_SUITE_P(Cases, PointLightTest,
                         ::testing::Values(LampCase{"SwitchedOnLights", true, true, 8, 6, true, kTwoOfSix},
                                           LampCase{"FarWithinALongRangeLightsNearlyFully", true, true, 5, 1000, true, kFiveOfAThousand},
                                           LampCase{"InDaylightStaysDark", false, true, 8, 6, true, 0},
                                           LampCase{"DisabledStaysDark", true, false, 8, 6, true, 0},
                                           LampCase{"BeyondItsRangeGivesNothing", true, true, 3, 6, true, 0},
                                           LampCase{"BehindTheSurfaceGivesNothing", true, true, 12, 6, true, 0},
                                           LampCase{"UnlitKeepsItsColour", true, true, 8, 6, false, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LampsToDraw, TakesTheNearestEnabledLampsToTheFocus) {
  Engine engine;
  std::vector<PointLight*> all;
  for (int i = 0; i < kMaxPointLights + 4; ++i) {
    GameObject* g = engine.CreateGameObject("Lamp");
    g->transform().SetPosition({0, 0, static_cast<float>(i * 10)});
    all.push_back(g->AddComponent<PointLight>());
  }
  all[1]->SetEnabled(false);
  all[2]->range = 0;
  const Vector3 focus{0, 0, 0};
  EXPECT_TRUE(LampsToDraw(engine, false, focus).empty());
  std::vector<PointLight*> lamps = LampsToDraw(engine, true, focus);
  ASSERT_EQ(lamps.size(), static_cast<size_t>(kMaxPointLights));
  // Lamps 0 and 3 to 9: the disabled one and the one of no range are passed over.
  EXPECT_EQ(lamps.front(), all[0]);
  for (PointLight* p : lamps) EXPECT_TRUE(p != all[1] && p != all[2] && p != all[10] && p != all[11]);
}

}  // namespace
}  // namespace tarmac
