// The race levels' looks as a player sees them from the chase view at the start, the interface
// hidden: every theme has its own sky (the top band of the picture) and ground and road (the
// bottom band), so that no two levels of different themes show the same mean colours there.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <map>
#include <sstream>
#include <string>

#include "ads/ads_controller.h"
#include "platform/render/offscreen_renderer.h"
#include "platform/scene/scene_manager.h"
#include "platform/ui/canvas.h"

namespace tarmac {
namespace {

using Mean = std::array<double, 3>;  // 0 to 255 per channel

struct Look {
  int buildIndex;
  const char* theme;
  Mean sky, ground;
};

Mean MeanOfRows(const Picture& img, int from, int to) {
  Mean sum{0, 0, 0};
  for (int y = from; y < to; ++y)
    for (int x = 0; x < img.width; ++x) {
      const Rgba8 p = img.At(x, y);
      sum[0] += p.r;
      sum[1] += p.g;
      sum[2] += p.b;
    }
  const double n = static_cast<double>((to - from) * img.width);
  return {sum[0] / n, sum[1] / n, sum[2] / n};
}

double Distance(const Mean& a, const Mean& b) {
  return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

std::string Text(const Mean& m) {
  std::ostringstream s;
  s << "(" << std::lround(m[0]) << ", " << std::lround(m[1]) << ", " << std::lround(m[2]) << ")";
  return s.str();
}

// Each level's look, as tools/levels/courses.py gives the courses their themes.
const std::map<int, const char*> kThemes = {{2, "meadow"}, {3, "meadow"}, {4, "autumn"}, {5, "autumn"},
                                             {6, "dusk"},   {7, "desert"}, {8, "snow"},   {9, "dusk"},
                                             {10, "desert"}, {11, "snow"}};

// How far apart (in 0-255 units) the sky or the ground of two levels of different themes must
// be at the least: a change of look that a player notices at a glance.
constexpr double kApart = 20;

TEST(LevelLooks, NoTwoThemesShowTheSameMeanSkyAndGroundColours) {
  struct KeepBanner {
    int was = AdsController::banner_hide;
    ~KeepBanner() { AdsController::banner_hide = was; }
  } keepBanner;
  Engine engine;
  std::string error;
  std::unique_ptr<OffscreenRenderer> offscreen = OffscreenRenderer::Create(engine, &error);
  if (!offscreen) GTEST_SKIP() << "no OpenGL ES 3.0 context on this machine: " << error;
  SceneManager& scenes = SceneManager::Of(engine);
  scenes.LoadBuildList(std::string(TARMAC_SOURCE_DIR) + "/content/build.json");

  std::vector<Look> looks;
  for (const auto& [index, theme] : kThemes) {
    scenes.LoadSceneNow(index);
    engine.screen = {160, 90};
    for (int f = 0; f < 75; ++f) engine.Step(0.02);  // the chase view settles behind the car at rest
    // The world alone: the interface and the ad banner hidden.
    for (Canvas* canvas : engine.FindObjectsOfType<Canvas>()) canvas->gameObject().SetActive(false);
    AdsController::banner_hide = 0;
    engine.Step(0.02);
    Picture img;
    ASSERT_TRUE(offscreen->Capture(160, 90, img, &error)) << error;
    looks.push_back({index, theme, MeanOfRows(img, 0, img.height / 5), MeanOfRows(img, img.height * 4 / 5, img.height)});
  }

  for (std::size_t i = 0; i < looks.size(); ++i)
    for (std::size_t j = i + 1; j < looks.size(); ++j) {
      const Look &a = looks[i], &b = looks[j];
      if (std::string(a.theme) == b.theme) continue;
      const double sky = Distance(a.sky, b.sky), ground = Distance(a.ground, b.ground);
      EXPECT_GE(std::max(sky, ground), kApart)
          << "level " << a.buildIndex << " (" << a.theme << ": sky " << Text(a.sky) << ", ground " << Text(a.ground)
          << ") and level " << b.buildIndex << " (" << b.theme << ": sky " << Text(b.sky) << ", ground "
          << Text(b.ground) << ") look alike";
    }
}

}  // namespace
}  // namespace tarmac
