// The finish screen under the offline network's top banner, through `tarmac run --ads fill` at
// the common landscape sizes and on upright phones: no text or button of the finish panel lies
// under the banner, in the victory step, with the coin panel up, or with the claim panel up. The banner's rect comes
// from the dump's "ads", each element's from its RectTransform's screenRect.
#include <gtest/gtest.h>

#include <map>

#include "support/run_tarmac.h"
#include "support/screen_boxes.h"

namespace tarmac {
namespace {

using nlohmann::json;
using testing::Box;
using testing::HasComponent;
using testing::Overlap;
using testing::ScreenBox;

using testing::ScreenSize;

// The steps of the finish after the contact at frame 10 (the interstitial it brings is closed at
// once), and the panel each one shows.
struct Step {
  int frame;
  const char* panel;
};
constexpr Step kSteps[] = {{230, "Victory"}, {290, "Coin Panel"}, {470, "Claim Panel"}};
const std::string kPanel = "Finish Canvas/Finish Panel";

class FinishBannerTest : public ::testing::TestWithParam<ScreenSize> {};

TEST_P(FinishBannerTest, NoFinishTextOrButtonLiesUnderTheBanner) {
  const ScreenSize size = GetParam();
  testing::TempDir dir;
  const std::string script = dir.Write("finish.json", R"([
    { "frame": 0, "setPref": { "PrchasedVehicle0": 1 } },
    { "frame": 10, "trigger": { "event": "enter", "object": "Finish", "other": "Car 0" } },
    { "frame": 61, "ad": "close" },
    { "frame": 300, "click": "Finish Canvas/Finish Panel/Coin Panel/Collect" } ])");
  const std::string dump = dir.Path("dump.jsonl");
  const std::string screen = std::to_string(size.width) + "x" + std::to_string(size.height);
  auto r = testing::RunTarmac("run 2 --frames 471 --ads fill --size " + screen + " --input " + script + " --dump " + dump +
                                  " --dump-frames 230,290,470" + testing::IsolatedRun(dir),
                              dir);
  ASSERT_EQ(r.status, 0) << r.err;
  std::map<int, json> at = testing::ReadDumpByFrame(dump);

  for (const Step& step : kSteps) {
    SCOPED_TRACE(std::string(size.name) + ", frame " + std::to_string(step.frame) + ", " + step.panel);
    ASSERT_EQ(at.count(step.frame), 1u);
    const json& frame = at[step.frame];
    const std::optional<Box> banner = testing::ShownBanner(frame);
    ASSERT_TRUE(banner.has_value()) << "the banner is drawn";
    const Box bannerBox = *banner;
    ASSERT_GT(bannerBox.h, 0);

    const json* panel = testing::FindObject(frame, kPanel + "/" + step.panel);
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE((*panel)["activeInHierarchy"].get<bool>()) << "the step's panel is up";

    int checked = 0;
    bool titleChecked = false;
    for (const json& o : frame["objects"]) {
      const std::string path = o["path"];
      if (path.rfind(kPanel + "/", 0) != 0 || !o["activeInHierarchy"].get<bool>()) continue;
      if (!HasComponent(o, "Text") && !HasComponent(o, "Button")) continue;
      const Box box = ScreenBox(o, size.height);
      EXPECT_FALSE(Overlap(box, bannerBox)) << path << " at " << box.x << "," << box.y << " " << box.w << "x" << box.h
                                            << " lies under the banner (" << bannerBox.h << " px high)";
      ++checked;
      titleChecked = titleChecked || path == kPanel + "/Title";
    }
    EXPECT_TRUE(titleChecked) << "the title is on the screen";
    EXPECT_GT(checked, 3);
  }
}

INSTANTIATE_TEST_SUITE_P(LandscapeScreens, FinishBannerTest, ::testing::ValuesIn(testing::kLandscapeSizes),
                         [](const ::testing::TestParamInfo<ScreenSize>& info) { return std::string(info.param.name); });
INSTANTIATE_TEST_SUITE_P(PortraitScreens, FinishBannerTest, ::testing::ValuesIn(testing::kPortraitSizes),
                         [](const ::testing::TestParamInfo<ScreenSize>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tarmac
