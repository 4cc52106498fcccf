// Banner_Room: a row at the top of the screen moves down, as one, where the top banner covers
// more of the layout than the row's place leaves it (an upright phone), and back up where it
// does not, or once there is no banner.
#include "ads/banner_room.h"

#include <gtest/gtest.h>

#include "ads/ads_controller.h"
#include "platform/ads/offline_ad_network.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/ui/canvas.h"

namespace tarmac {
namespace {

class BannerRoomTest : public ::testing::Test {
 protected:
  BannerRoomTest() {
    AdsController::banner_hide = 0;
    AdsController::adcounter = 0;
    OfflineAdNetwork::Install(engine, {});
    ads = engine.CreateGameObject("Ads")->AddComponent<AdsController>();
    GameObject* canvas = engine.CreateGameObject("Canvas");
    canvas->AddComponent<Canvas>();
    // A row whose top edge is 121 units below the top: room for the banner on landscape screens.
    timer = Element(*canvas, "Timer", {175, -169}, {310, 96});
    button = Element(*canvas, "Button", {-90, -169}, {140, 64});
    room = engine.CreateGameObject("HUD")->AddComponent<Banner_Room>();
    room->elements = {timer, button};
  }
  RectTransform* Element(GameObject& canvas, const char* name, Vector2 position, Vector2 size) {
    GameObject* g = engine.CreateGameObject(name);
    g->transform().SetParent(&canvas.transform());
    auto* r = g->AddComponent<RectTransform>();
    r->anchorMin = r->anchorMax = {position.x > 0 ? 0.0f : 1.0f, 1};
    r->anchoredPosition = position;
    r->sizeDelta = size;
    return r;
  }
  // Pixels between the screen's top and the element's top edge.
  float TopGap(const RectTransform& r) const {
    const Rect s = r.ScreenRect();
    return static_cast<float>(engine.screen.height) - (s.y + s.height);
  }
  void Screen(int width, int height) {
    engine.screen = {width, height};
    engine.Step(0.02);
  }

  Engine engine;
  AdsController* ads = nullptr;
  RectTransform* timer = nullptr;
  RectTransform* button = nullptr;
  Banner_Room* room = nullptr;
};

TEST_F(BannerRoomTest, TheRowMovesDownAsOneOnlyWhereTheBannerNeedsTheRoom) {
  struct Case {
    int width, height;
    float shift;  // canvas units: banner height / scale + 8 - 121, when above 0
  };
  const Case cases[] = {
      {1280, 720, 0},     // 50 px banner, one pixel a unit
      {1024, 768, 0},     // 90 px at 0.8 px a unit: 112.5 units, the landscape row's room
      {720, 1280, 47},    // 90 px at 0.5625 px a unit: 160 units
      {360, 640, 64.78f}, // 50 px at 0.28125 px a unit
      {1280, 720, 0},     // and back
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    Screen(c.width, c.height);
    EXPECT_NEAR(room->shift, c.shift, 0.01f);
    EXPECT_NEAR(timer->anchoredPosition.y, -169 - c.shift, 0.01f);
    EXPECT_NEAR(button->anchoredPosition.y, -169 - c.shift, 0.01f) << "the row stays a row";
    const float scale = timer->rootCanvas()->scaleFactor();
    const float banner = static_cast<float>(Banner_Room::TopBannerPixels(engine));
    EXPECT_EQ(banner, static_cast<float>(SmartBannerHeight(c.height)));
    EXPECT_GE(TopGap(*timer) + 0.01f, banner + 8 * scale) << "below the banner, with the margin";
    EXPECT_NEAR(TopGap(*timer), std::max(banner + 8 * scale, 121 * scale), 0.01f) << "and no lower";
  }
}

TEST_F(BannerRoomTest, WithoutABannerTheRowStaysWhereItWasMade) {
  Screen(720, 1280);
  ASSERT_GT(room->shift, 0);
  ads->DisableAds();  // the banner is destroyed for good
  Screen(720, 1280);
  EXPECT_EQ(Banner_Room::TopBannerPixels(engine), 0);
  EXPECT_EQ(room->shift, 0);
  EXPECT_NEAR(timer->anchoredPosition.y, -169, 1e-3f);
}

}  // namespace
}  // namespace tarmac
