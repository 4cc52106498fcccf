#pragma once
// HouseAdsLayer: draws the offline ad network's house ads over the game's UI: each banner that
// is shown as a strip in its place, and the full-screen ad that is up (the interstitial's poster
// or the rewarded video with its countdown) with its close button. The banner's line and the
// interstitial's poster are the house ads the network gave each one (house_ads.h).
#include <map>
#include <memory>
#include <string>

#include "platform/render/renderer.h"

namespace tarmac {

class Font;
class Texture;
struct HousePoster;

class HouseAdsLayer : public OverlayLayer {
 public:
  explicit HouseAdsLayer(Engine& engine);
  ~HouseAdsLayer() override;

  void Draw(Renderer& renderer, Canvas2D& canvas) override;

 private:
  void Label(Renderer& renderer, Canvas2D& canvas, const char* text, float size, float x, float y, float w, float h,
             Color color, int alignment);
  void DrawPoster(Renderer& renderer, Canvas2D& canvas, const HousePoster& poster);
  void DrawArt(Renderer& renderer, Canvas2D& canvas, const HousePoster& poster, float cx, float cy, float unit);
  // The poster's picture as a GL texture, read once (0 when it cannot be read: one log line).
  unsigned Picture(Renderer& renderer, const std::string& path);
  Engine& engine_;
  std::shared_ptr<Font> font_;
  std::map<std::string, std::shared_ptr<Texture>> pictures_;
};

}  // namespace tarmac
