// The graphics quality thins the scenery out, evenly, and a change shows at once.
#include <gtest/gtest.h>

#include "flow/game_settings.h"
#include "flow/scenery_density.h"
#include "platform/core/engine.h"

namespace tarmac {
namespace {

TEST(SceneryDensityTest, AnEvenSpreadOfTheShareStaysShown) {
  struct Case {
    float share;
    const char* kept;  // of ten children
  };
  // The patterns fit a running total of the share, where a child shows when the total reaches a
  // new whole number. At 0.35 the totals 1.05, 2.1 and 3.15 come at children 2, 5 and 8.
  const Case cases[] = {
      {1, "1111111111"}, {0.5f, "0101010101"}, {0.35f, "0010010010"}, {0.7f, "0110110111"}, {0, "0000000000"},
  };
  for (const Case& c : cases) {
    std::string kept;
    for (int i = 0; i < 10; ++i) kept += Scenery_Density::Keeps(i, c.share) ? '1' : '0';
    EXPECT_EQ(kept, c.kept) << c.share;
  }
}

TEST(SceneryDensityTest, TheQualitySettingShowsItsShareOfTheSceneryAtOnce) {
  Engine engine;
  GameObject* scenery = engine.CreateGameObject("Scenery");
  for (int i = 0; i < 20; ++i) engine.CreateGameObject("Tree", &scenery->transform());
  auto* density = engine.CreateGameObject("Density")->AddComponent<Scenery_Density>();
  density->scenery = &scenery->transform();
  auto shown = [&] {
    int n = 0;
    for (Transform* t : scenery->transform().children()) n += t->gameObject().activeSelf() ? 1 : 0;
    return n;
  };
  // Of 20 trees, 7 and 14 are what shares of 0.35 and 0.7 leave. Ending on High again proves that
  // hidden trees come back.
  const std::pair<GraphicsQuality, int> steps[] = {
      {GraphicsQuality::High, 20}, {GraphicsQuality::Low, 7}, {GraphicsQuality::Medium, 14}, {GraphicsQuality::High, 20}};
  for (const auto& [quality, expected] : steps) {
    GameSettings s;
    s.graphicsQuality = quality;
    // The setting reaches the component through the stored preferences alone, and a single frame
    // has to be enough to apply it.
    s.Write(engine.prefs());
    engine.Step(0.02);
    EXPECT_EQ(shown(), expected) << GraphicsQualityName(quality);
  }
}

}  // namespace
}  // namespace tarmac
