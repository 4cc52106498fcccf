// Fog: a lit surface takes the fog's colour by its distance from the camera, between the start
// and the end distance; unlit surfaces and an empty range are left alone.
#include <gtest/gtest.h>

#include "platform/render/fog.h"
#include "platform/render/light.h"
#include "render_fixture.h"

namespace tarmac {
namespace {

struct FogCase {
  const char* name;
  bool withFog;
  float start, end;
  float distance;  // of the quad from the camera
  bool lit;
  float fogShare;  // how much of the fog colour the picture should show
};

class FogTest : public RenderTest, public ::testing::WithParamInterface<FogCase> {
 protected:
  void TearDown() override { Light::ambientLight = savedAmbient_; }
  Color savedAmbient_ = Light::ambientLight;
};

TEST_P(FogTest, MixesTheFogColourByDistance) {
  const FogCase& c = GetParam();
  // White ambient light and no sun: a lit surface shows exactly its own colour.
  Light::ambientLight = Color::white();
  AddCamera({0, 0, 0}, {}, Color::black());
  const Color surface{0.8f, 0.2f, 0.1f, 1};
  const Color fogColour{0.2f, 0.6f, 1.0f, 1};
  MeshRenderer* quad = AddMesh("quad", {0, 0, c.distance}, surface, c.lit);
  // A fifth of the distance across: some pixels wide wherever it stands, nearly all at that distance.
  quad->transform().SetLocalScale({0.2f * c.distance, 0.2f * c.distance, 1});
  if (c.withFog) {
    Fog* fog = engine.CreateGameObject("Atmosphere")->AddComponent<Fog>();
    fog->color = fogColour;
    fog->startDistance = c.start;
    fog->endDistance = c.end;
  }
  const float k = c.fogShare;
  const Color want{surface.r + (fogColour.r - surface.r) * k, surface.g + (fogColour.g - surface.g) * k,
                   surface.b + (fogColour.b - surface.b) * k, 1};
  EXPECT_TRUE(Near(Capture(64, 48).At(32, 24), want, 4));
}

INSTANTIATE_TEST_SUITE_P(Cases, FogTest,
                         ::testing::Values(FogCase{"NoFogInTheScene", false, 0, 0, 30, true, 0},
                                           FogCase{"NearerThanTheStart", true, 20, 40, 10, true, 0},
                                           FogCase{"HalfWay", true, 20, 40, 30, true, 0.5f},
                                           FogCase{"BeyondTheEnd", true, 20, 40, 50, true, 1},
                                           FogCase{"UnlitKeepsItsColour", true, 20, 40, 50, false, 0},
                                           FogCase{"EmptyRangeIsNoFog", true, 40, 40, 50, true, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tarmac
