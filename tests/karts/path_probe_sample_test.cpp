// The path probe sample through `tarmac run`: the probe goes where the mouse points on the
// ground, and the two followers stand on the road about 6 ahead of and behind its projection.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>

#include "support/run_tarmac.h"

namespace tarmac {
namespace {

float Distance(const nlohmann::json& a, const nlohmann::json& b) {
  float sum = 0;
  for (int i = 0; i < 3; ++i) sum += std::pow(a[i].get<float>() - b[i].get<float>(), 2.0f);
  return std::sqrt(sum);
}

TEST(PathProbeSampleTest, TheFollowersKeepTheirDistanceAlongTheRoadFromTheProbe) {
  testing::TempDir dir;
  const std::string dump = dir.Path("dump.jsonl");
  const std::string script = dir.Path("input.json");
  std::ofstream(script) << R"([{ "frame": 0, "mouse": [760, 250] }])";
  auto r = testing::RunTarmac("run " + std::string(TARMAC_SOURCE_DIR) + "/content/samples/path_probe.json --frames 3 --input " +
                                  script + " --dump " + dump + " --dump-frames last" + testing::IsolatedRun(dir),
                              dir);
  ASSERT_EQ(r.status, 0) << r.err;
  auto frames = testing::ReadDump(dump);
  ASSERT_EQ(frames.size(), 1u);
  const auto* probe = testing::FindObject(frames[0], "Probe");
  const auto* ahead = testing::FindObject(frames[0], "Ahead");
  const auto* behind = testing::FindObject(frames[0], "Behind");
  ASSERT_TRUE(probe && ahead && behind);
  EXPECT_FLOAT_EQ((*probe)["position"][1].get<float>(), 0.0f) << "on the ground plane";
  nlohmann::json data;
  for (const auto& c : (*probe)["components"])
    if (c["type"] == "PathIntersectionDataChecker") data = c["fields"]["_data"];
  ASSERT_TRUE(data.is_object());
  EXPECT_GT(data["DistanceToPath"].get<float>(), 0.5f) << "the mouse points beside the road";
  // 6 along a winding path: a chord a little shorter than that.
  for (const auto* follower : {ahead, behind}) {
    const float chord = Distance((*follower)["position"], data["ClosestPoint"]);
    EXPECT_GT(chord, 5.0f) << (*follower)["path"];
    EXPECT_LE(chord, 6.01f) << (*follower)["path"];
  }
  EXPECT_GT(Distance((*ahead)["position"], (*behind)["position"]), 9.0f);
}

}  // namespace
}  // namespace tarmac
