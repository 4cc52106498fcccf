/*
 * Turns ad kinds and banner placements into text and works out where a banner lies on the screen,
 * using a height picked from the screen's height when the size is smart.
 */
#include "platform/ads/ad_network.h"

#include <algorithm>

namespace tarmac {

const char* AdKindName(AdKind kind) {
  switch (kind) {
    case AdKind::Banner: return "banner";
    case AdKind::Interstitial: return "interstitial";
    case AdKind::RewardedVideo: return "rewardedVideo";
  }
  // Reached only by a value outside the enumerators.
  return "banner";
}

const char* BannerPlacementName(BannerPlacement placement) {
  switch (placement) {
    case BannerPlacement::Top: return "Top";
    case BannerPlacement::Bottom: return "Bottom";
    case BannerPlacement::TopLeft: return "TopLeft";
    case BannerPlacement::TopRight: return "TopRight";
    case BannerPlacement::BottomLeft: return "BottomLeft";
    case BannerPlacement::BottomRight: return "BottomRight";
    case BannerPlacement::Center: return "Center";
  }
  return "Top";
}

int SmartBannerHeight(int screenHeight) {
  if (screenHeight <= 400) return 32;
  if (screenHeight <= 720) return 50;
  return 90;
}

AdRect BannerRect(BannerDimensions size, BannerPlacement placement, const Screen& screen) {
  // A fixed size is cut to the screen, so the offsets below cannot become negative.
  const int w = size.smart ? screen.width : std::min(size.width, screen.width);
  const int h = size.smart ? SmartBannerHeight(screen.height) : std::min(size.height, screen.height);
  // Centred and at the top unless the placement says otherwise. A 320 by 50 banner at BottomRight
  // of a 1080 by 1920 screen gets x = 760 and y = 1870.
  int x = (screen.width - w) / 2;
  int y = 0;
  switch (placement) {
    case BannerPlacement::Top: break;
    case BannerPlacement::Bottom: y = screen.height - h; break;
    case BannerPlacement::TopLeft: x = 0; break;
    case BannerPlacement::TopRight: x = screen.width - w; break;
    case BannerPlacement::BottomLeft: x = 0; y = screen.height - h; break;
    case BannerPlacement::BottomRight: x = screen.width - w; y = screen.height - h; break;
    case BannerPlacement::Center: y = (screen.height - h) / 2; break;
  }
  return {x, y, w, h};
}

}  // namespace tarmac
