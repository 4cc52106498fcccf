// The race screen under the offline network's top banner, through `tarmac run --ads fill` at the
// common landscape sizes and on upright phones, where the top row moves down to leave the banner
// its room. The banner is up while the race-info panel shows; over it the player
// may open the pause menu (Escape) and from there the settings. In each of those states no text
// or button of the race canvas lies under the banner, nor the card of the panel that is up; no
// text is drawn outside its own box; and the texts and buttons of one layer (the HUD, the
// race-info card with the pause button, the pause menu, the settings) do not overlap each other.
// A layer drawn over another covers it, so overlaps between layers are not faults. The game-over
// panel, the same on every level, is checked the same way on the first level, after the
// race-info panel's OK (and the interstitial it brings), when the car leaves the course.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

#include "support/run_tarmac.h"
#include "support/screen_boxes.h"

namespace tarmac {
namespace {

using nlohmann::json;
using testing::Box;

using testing::ScreenSize;

// The dumped frames, the panel each one brings up over the HUD, and whether the pause button
// shows (a paused game hides it).
struct Step {
  int frame;
  const char* panel;
  bool pauseButton;
  bool card = true;  // the panel's texts and buttons stand on a card of their own
};
constexpr Step kSteps[] = {{90, "Canvas/RaceInfo", true}, {110, "Canvas/Pause", false}, {130, "Canvas/Settings", false}};
// The game-over panel tints the whole screen; its caption and buttons stand on the tint.
constexpr Step kGameOver = {150, "Canvas/GameOverPanel", true, false};
constexpr int kFirstLevel = 2, kLastLevel = 11;  // the race levels
const std::string kCanvas = "Canvas/";
const std::string kPauseButton = "Canvas/Pause Button";
// Panels drawn over the HUD, each a layer of its own; an element belongs to the innermost one.
const std::vector<std::string> kLayers = {"Canvas/RaceInfo", "Canvas/Pause", "Canvas/Settings", "Canvas/Settings/Confirm",
                                          "Canvas/GameOverPanel"};

std::string LayerOf(const std::string& path) {
  std::string layer;
  for (const std::string& l : kLayers)
    if (path.rfind(l + "/", 0) == 0 && l.size() > layer.size()) layer = l;
  return layer.empty() ? "HUD" : layer;
}

bool Related(const std::string& a, const std::string& b) { return a.rfind(b + "/", 0) == 0 || b.rfind(a + "/", 0) == 0; }

struct Element {
  std::string path, layer;
  Box box;                 // the element's rect
  std::optional<Box> ink;  // a Text's glyphs
};

// The texts and buttons of the race canvas that are up in one dumped frame.
std::vector<Element> Elements(const json& frame, const Font& font, int screenHeight, float scale) {
  std::vector<Element> elements;
  for (const json& o : frame["objects"]) {
    const std::string path = o["path"];
    if (path.rfind(kCanvas, 0) != 0 || !o["activeInHierarchy"].get<bool>()) continue;
    if (!testing::HasComponent(o, "Text") && !testing::HasComponent(o, "Button")) continue;
    elements.push_back({path, LayerOf(path), testing::ScreenBox(o, screenHeight), testing::InkBox(font, o, screenHeight, scale)});
  }
  return elements;
}

void CheckStep(const json& frame, const Step& step, int frameHeight, const std::vector<Element>& elements) {
  const std::optional<Box> banner = testing::ShownBanner(frame);
  ASSERT_TRUE(banner.has_value()) << "the banner is drawn";
  ASSERT_GT(banner->h, 0);
  const json* panel = testing::FindObject(frame, step.panel);
  ASSERT_NE(panel, nullptr);
  ASSERT_TRUE((*panel)["activeInHierarchy"].get<bool>()) << "the step's panel is up";
  // Nor is the panel's card cut off by the banner.
  if (step.card) {
    const json* card = testing::FindObject(frame, std::string(step.panel) + "/Card");
    ASSERT_NE(card, nullptr);
    const Box cardBox = testing::ScreenBox(*card, frameHeight);
    EXPECT_FALSE(testing::Overlap(cardBox, *banner))
        << step.panel << "'s card at " << testing::Describe(cardBox) << " lies under the banner";
  }

  bool pauseButtonChecked = false, panelChecked = false;
  for (const Element& e : elements) {
    EXPECT_FALSE(testing::Overlap(e.box, *banner))
        << e.path << " at " << testing::Describe(e.box) << " lies under the banner (" << banner->h << " px high)";
    if (e.ink) {  // so the boxes stand for what is drawn
      EXPECT_TRUE(testing::Inside(*e.ink, e.box, 1))
          << e.path << "'s text at " << testing::Describe(*e.ink) << " runs out of its box " << testing::Describe(e.box);
    }
    pauseButtonChecked = pauseButtonChecked || e.path == kPauseButton;
    panelChecked = panelChecked || e.layer == step.panel;
  }
  EXPECT_EQ(pauseButtonChecked, step.pauseButton) << "the pause button is on the screen";
  EXPECT_TRUE(panelChecked) << "the panel has texts and buttons";

  for (std::size_t i = 0; i < elements.size(); ++i) {
    for (std::size_t j = i + 1; j < elements.size(); ++j) {
      const Element &a = elements[i], &b = elements[j];
      if (Related(a.path, b.path)) continue;
      // The race-info card comes down over the HUD, but the pause button above it stays clear.
      const bool pauseAndCard = (a.path == kPauseButton && b.layer == "Canvas/RaceInfo") ||
                                (b.path == kPauseButton && a.layer == "Canvas/RaceInfo");
      if (a.layer != b.layer && !pauseAndCard) continue;
      EXPECT_FALSE(testing::Overlap(a.box, b.box))
          << a.path << " at " << testing::Describe(a.box) << " overlaps " << b.path << " at " << testing::Describe(b.box);
    }
  }
}

class RaceHudBannerTest : public ::testing::TestWithParam<ScreenSize> {
 protected:
  void SetUp() override {
    std::string error;
    font = Font::Default(&error);
    ASSERT_NE(font, nullptr) << error;
  }

  const ScreenSize size = GetParam();
  const float scale = std::min(size.width / 1280.0f, size.height / 720.0f);  // Expand keeps 1280x720 whole
  const std::string screen = std::to_string(size.width) + "x" + std::to_string(size.height);
  std::shared_ptr<Font> font;
};

TEST_P(RaceHudBannerTest, NoRaceTextOrButtonLiesUnderTheBannerOrOverAnother) {

  // The levels share the HUD; their titles and course notes differ.
  for (int level = kFirstLevel; level <= kLastLevel; ++level) {
    testing::TempDir dir;
    const std::string script = dir.Write("pause.json", R"([
      { "frame": 100, "key": "Escape" },
      { "frame": 120, "click": "Canvas/Pause/Card/Settings" } ])");
    const std::string dump = dir.Path("dump.jsonl");
    auto r = testing::RunTarmac("run " + std::to_string(level) + " --frames 131 --ads fill --size " + screen + " --input " +
                                    script + " --dump " + dump + " --dump-frames 90,110,130" + testing::IsolatedRun(dir),
                                dir);
    ASSERT_EQ(r.status, 0) << r.err;
    std::map<int, json> at = testing::ReadDumpByFrame(dump);
    for (const Step& step : kSteps) {
      SCOPED_TRACE(std::string(size.name) + ", level at build index " + std::to_string(level) + ", frame " +
                   std::to_string(step.frame) + ", " + step.panel);
      ASSERT_EQ(at.count(step.frame), 1u);
      CheckStep(at[step.frame], step, size.height, Elements(at[step.frame], *font, size.height, scale));
    }
  }
}

TEST_P(RaceHudBannerTest, TheGameOverPanelStaysClearOfTheBanner) {
  testing::TempDir dir;
  const std::string script = dir.Write("game_over.json", R"([
    { "frame": 90, "click": "Canvas/RaceInfo/Ok" },
    { "frame": 100, "key": "Escape" },
    { "frame": 130, "trigger": { "event": "contact", "object": "Game Over", "other": "Car 0" } } ])");
  const std::string dump = dir.Path("dump.jsonl");
  auto r = testing::RunTarmac("run " + std::to_string(kFirstLevel) + " --frames " + std::to_string(kGameOver.frame + 1) +
                                  " --ads fill --size " + screen + " --input " + script + " --dump " + dump +
                                  " --dump-frames " + std::to_string(kGameOver.frame) + testing::IsolatedRun(dir),
                              dir);
  ASSERT_EQ(r.status, 0) << r.err;
  std::map<int, json> at = testing::ReadDumpByFrame(dump);
  ASSERT_EQ(at.count(kGameOver.frame), 1u);
  const json& frame = at[kGameOver.frame];
  const json* raceInfo = testing::FindObject(frame, "Canvas/RaceInfo");
  ASSERT_NE(raceInfo, nullptr);
  EXPECT_FALSE((*raceInfo)["activeInHierarchy"].get<bool>()) << "the race-info panel was closed before the race";
  CheckStep(frame, kGameOver, size.height, Elements(frame, *font, size.height, scale));
}

INSTANTIATE_TEST_SUITE_P(LandscapeScreens, RaceHudBannerTest, ::testing::ValuesIn(testing::kLandscapeSizes),
                         [](const ::testing::TestParamInfo<ScreenSize>& info) { return std::string(info.param.name); });
INSTANTIATE_TEST_SUITE_P(PortraitScreens, RaceHudBannerTest, ::testing::ValuesIn(testing::kPortraitSizes),
                         [](const ::testing::TestParamInfo<ScreenSize>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tarmac
