// A looped spline with a rider through `tarmac run`: the dump shows it moving along the path.
#include <gtest/gtest.h>

#include <cmath>

#include "support/run_tarmac.h"

namespace tarmac {
namespace {

TEST(RiderRunTest, TheRiderMovesAlongTheLoopedPathInTheDump) {
  testing::TempDir dir;
  std::string dump = dir.Path("dump.jsonl");
  auto r = testing::RunTarmac("run " + std::string(TARMAC_SOURCE_DIR) + "/content/samples/spline_rider.json --frames 601 --dump " +
                                  dump + " --dump-frames 0,60,120,300,600" + testing::IsolatedRun(dir),
                              dir);
  ASSERT_EQ(r.status, 0) << r.err;
  auto frames = testing::ReadDump(dump);
  ASSERT_EQ(frames.size(), 5u);
  std::vector<std::pair<float, float>> seen;
  for (auto& f : frames) {
    const auto* rider = testing::FindObject(f, "Rider");
    ASSERT_NE(rider, nullptr);
    float x = (*rider)["position"][0], z = (*rider)["position"][2];
    // The nodes lie on an ellipse of half-axes 12 and 8; the curve between them stays close.
    float onEllipse = std::sqrt((x / 12) * (x / 12) + (z / 8) * (z / 8));
    EXPECT_NEAR(onEllipse, 1.0f, 0.12f) << "frame " << f["frame"];
    EXPECT_FLOAT_EQ((*rider)["position"][1].get<float>(), 0.0f);
    seen.emplace_back(x, z);
  }
  // 6 units a second: one second moves it about 6 along the path, and it keeps going round.
  for (std::size_t i = 1; i < seen.size(); ++i) {
    float dx = seen[i].first - seen[i - 1].first, dz = seen[i].second - seen[i - 1].second;
    EXPECT_GT(std::sqrt(dx * dx + dz * dz), 2.0f) << "between dumps " << i - 1 << " and " << i;
  }
  float dx = seen[1].first - seen[0].first, dz = seen[1].second - seen[0].second;
  EXPECT_NEAR(std::sqrt(dx * dx + dz * dz), 6.0f, 0.6f) << "the chord of one second's travel";
}

}  // namespace
}  // namespace tarmac
