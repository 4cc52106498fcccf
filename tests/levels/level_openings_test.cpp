// How each race level's road opens, as loaded: it bends within the first 300 m, and no two
// levels open on the same shape (the heading along the first 300 m, left and right apart).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/scene/scene_manager.h"
#include "spline/spline_former.h"

namespace tarmac {
namespace {

constexpr float kOpening = 300;    // m of road
constexpr float kStep = 10;        // m between the headings compared
constexpr float kBend = 20;        // degrees off the start's heading that make a bend
constexpr float kSameShape = 10;   // degrees: openings closer than this everywhere look alike

// Degrees the road has turned from its start, every kStep along the opening, positive to the right.
std::vector<float> OpeningHeadings(int buildIndex) {
  Engine engine;
  SceneManager::Of(engine).LoadBuildList(std::string(TARMAC_SOURCE_DIR) + "/content/build.json");
  SceneManager::Of(engine).LoadSceneNow(buildIndex);
  engine.Step(0.02);  // the road is built in its first frame
  SplineFormer* road = nullptr;
  for (GameObject* g : engine.AllObjects())
    if (g->Path() == "Road") road = g->GetComponent<SplineFormer>();
  if (!road) return {};
  const float length = road->SplineLength();
  const std::vector<Vector3> line = road->GetSplinePoints(static_cast<int>(length * 2) + 1);
  const float step = length / static_cast<float>(line.size() - 1);
  auto heading = [&](float s) {
    const std::size_t i = std::min(static_cast<std::size_t>(s / step), line.size() - 2);
    const Vector3 d = line[i + 1] - line[i];
    return std::atan2(d.x, d.z) * 180 / 3.14159265f;
  };
  std::vector<float> out;
  const float start = heading(0);
  for (float s = 0; s <= kOpening; s += kStep) {
    float turn = heading(s) - start;
    while (turn > 180) turn -= 360;
    while (turn < -180) turn += 360;
    out.push_back(turn);
  }
  return out;
}

TEST(LevelOpenings, EachBendsWithinThreeHundredMetresAndNoTwoOpenAlike) {
  std::vector<std::vector<float>> openings;
  for (int index = 2; index < 12; ++index) {
    openings.push_back(OpeningHeadings(index));
    const std::vector<float>& o = openings.back();
    ASSERT_FALSE(o.empty()) << "level " << index << " has no road";
    float most = 0;
    for (float t : o) most = std::max(most, std::fabs(t));
    EXPECT_GE(most, kBend) << "level " << index << " turns at most " << most << " degrees in its first " << kOpening
                           << " m";
  }
  for (std::size_t a = 0; a < openings.size(); ++a)
    for (std::size_t b = a + 1; b < openings.size(); ++b) {
      float apart = 0;
      for (std::size_t k = 0; k < openings[a].size(); ++k)
        apart = std::max(apart, std::fabs(openings[a][k] - openings[b][k]));
      EXPECT_GE(apart, kSameShape) << "levels " << a + 2 << " and " << b + 2 << " open on the same shape: their "
                                   << "headings never differ by more than " << apart << " degrees";
    }
}

}  // namespace
}  // namespace tarmac
