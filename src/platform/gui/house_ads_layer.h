#pragma once
// HouseAdsLayer: draws the offline ad network's house ads over the game's UI: each banner that
// is shown as a strip in its place, and the full-screen ad that is up (the interstitial's poster
// or the rewarded video with its countdown) with its close button.
#include <memory>

#include "platform/render/renderer.h"

namespace tarmac {

class Font;

class HouseAdsLayer : public OverlayLayer {
 public:
  explicit HouseAdsLayer(Engine& engine);
  ~HouseAdsLayer() override;

  void Draw(Renderer& renderer, Canvas2D& canvas) override;

 private:
  void Label(Renderer& renderer, Canvas2D& canvas, const char* text, float size, float x, float y, float w, float h,
             Color color, int alignment);
  Engine& engine_;
  std::shared_ptr<Font> font_;
};

}  // namespace tarmac
