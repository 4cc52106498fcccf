// The coin counters of the game's screens hold the largest balance there can be: the balance
// stops at 2147483647, so its ten digits must fit the counter's box and stay off its coin icon.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "flow/progress_keys.h"
#include "garage/car_select.h"
#include "garage/item_displayer.h"
#include "platform/core/engine.h"
#include "platform/render/font.h"
#include "platform/scene/scene_manager.h"
#include "platform/store/prefs.h"
#include "platform/ui/canvas.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_layout.h"

namespace tarmac {
namespace {

const UiElement* ElementOf(const std::vector<UiElement>& elements, const GameObject& object) {
  for (const UiElement& e : elements)
    if (e.object == &object) return &e;
  return nullptr;
}

// The counter's texts: the garage's coin text and every coin counter's display.
std::vector<Text*> BalanceTexts(Engine& engine) {
  std::vector<Text*> texts;
  for (Car_Select* garage : engine.FindObjectsOfType<Car_Select>(true))
    if (garage->Total_Coin) texts.push_back(garage->Total_Coin.Get());
  for (ItemDisplayer* counter : engine.FindObjectsOfType<ItemDisplayer>(true))
    if (counter->_itemDisplay) texts.push_back(counter->_itemDisplay.Get());
  return texts;
}

class CoinCounterLayoutTest : public ::testing::TestWithParam<const char*> {};

TEST_P(CoinCounterLayoutTest, TheLargestBalanceFitsTheCounterAndClearsItsIcon) {
  std::string error;
  std::shared_ptr<Font> font = Font::Default(&error);
  ASSERT_NE(font, nullptr) << error;
  Engine engine;
  engine.screen = {1280, 720};
  engine.prefs().SetInt(progress::kTotalCoin, INT_MAX);
  SceneManager& scenes = SceneManager::Of(engine);
  scenes.LoadBuildList(std::string(TARMAC_SOURCE_DIR) + "/content/build.json");
  scenes.LoadSceneFileNow(std::string(TARMAC_SOURCE_DIR) + "/content/scenes/" + GetParam());
  engine.Step(1.0 / 60);

  const std::vector<Text*> texts = BalanceTexts(engine);
  ASSERT_FALSE(texts.empty()) << "no coin counter in " << GetParam();
  // Panels that open later are shown, as the player sees them, for a frame that fills them in.
  for (Text* text : texts)
    for (Transform* t = &text->gameObject().transform(); t; t = t->parent()) t->gameObject().SetActive(true);
  engine.Step(1.0 / 60);
  const std::vector<UiElement> elements = LayoutCanvases(engine);
  for (Text* text : texts) {
    GameObject& counter = text->gameObject();
    SCOPED_TRACE(counter.Path());
    const UiElement* box = ElementOf(elements, counter);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(text->text, std::to_string(INT_MAX));
    const float scale = box->canvas->scaleFactor();
    const float width = font->MeasureWidth(text->text, text->fontSize * scale);
    EXPECT_LE(width, box->screenRect.width) << "the digits overflow the box";
    // Right-aligned digits grow leftwards from the box's right edge.
    const float digitsLeft = box->screenRect.x + box->screenRect.width - width;
    for (Transform* sibling : counter.transform().parent()->children()) {
      if (sibling->gameObject().name != "Icon") continue;
      const UiElement* icon = ElementOf(elements, sibling->gameObject());
      ASSERT_NE(icon, nullptr);
      EXPECT_GE(digitsLeft, icon->screenRect.x + icon->screenRect.width) << "the digits run over the coin icon";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Screens, CoinCounterLayoutTest, ::testing::Values("home.json", "level_02.json"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                           std::string name = info.param;
                           return name.substr(0, name.find('.'));
                         });

}  // namespace
}  // namespace tarmac
