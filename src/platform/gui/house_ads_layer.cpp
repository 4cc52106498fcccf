/*
 * Paints house ads as coloured quads, text and optional pictures, from the state the offline ad
 * network reports at each draw. Draw goes from back to front: banner strips, then the full-screen
 * ad if one is up, then its close button. An interstitial goes through DrawPoster and DrawArt,
 * while the rewarded video is drawn in place from its countdown. Text passes through Label and
 * images through Picture, whose cache lasts as long as the layer. No animation state is kept here.
 */
#include "platform/gui/house_ads_layer.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/ads/house_ads.h"
#include "platform/ads/offline_ad_network.h"
#include "platform/render/canvas_2d.h"
#include "platform/render/font.h"
#include "platform/render/text_layout.h"
#include "platform/render/texture_cache.h"
#include "platform/render/texture_file.h"

namespace tarmac {

namespace {

constexpr Color kInk{0.08f, 0.09f, 0.12f, 1};
constexpr Color kBannerBack{0.10f, 0.16f, 0.30f, 1};
constexpr Color kAccent{1.0f, 0.55f, 0.10f, 1};
constexpr Color kPaper{0.96f, 0.96f, 0.93f, 1};

Rect2D ToRect(const AdRect& r) {
  return {static_cast<float>(r.x), static_cast<float>(r.y), static_cast<float>(r.width), static_cast<float>(r.height)};
}

}  // namespace

// A missing font is logged once, here. Label then returns early, so panels and art are still drawn
// without their words.
HouseAdsLayer::HouseAdsLayer(Engine& engine) : engine_(engine) {
  std::string error;
  font_ = Font::Default(&error);
  if (!font_) engine_.log.Error("Ads: house ad texts cannot be drawn: " + error);
}

HouseAdsLayer::~HouseAdsLayer() = default;

// Lays the text out in the given box and queues one textured quad per glyph. `alignment` is a
// TextAlignment value passed as an int, so callers must cast from that enum.
void HouseAdsLayer::Label(Renderer& renderer, Canvas2D& canvas, const char* text, float size, float x, float y, float w,
                          float h, Color color, int alignment) {
  if (!font_) return;
  const TextLayout layout = LayOutText(*font_, text, size, {x, y, w, h}, static_cast<TextAlignment>(alignment), false);
  const unsigned tex = renderer.FontTexture(layout.bake);
  const std::uint32_t c = PackColor(color);
  for (const GlyphQuad& q : layout.glyphs) canvas.QuadClipped(q.rect, c, tex, q.uv0, q.uv1, canvas.FullClip());
}

unsigned HouseAdsLayer::Picture(Renderer& renderer, const std::string& path) {
  auto found = pictures_.find(path);
  if (found == pictures_.end()) {
    std::string error;
    std::shared_ptr<Texture> picture = LoadTextureFile(path, &error);
    if (!picture) engine_.log.Error("Ads: a house ad's picture cannot be drawn: " + error);
    // A failed load is stored as a null pointer as well. Later frames then find the entry and
    // return 0 without reading the file or logging again.
    found = pictures_.emplace(path, std::move(picture)).first;
  }
  return found->second ? renderer.textures().Get(found->second.get()) : 0;
}

// A poster: the headline and its line on a dark band, the art on paper under them, the footer
// at the foot.
void HouseAdsLayer::DrawPoster(Renderer& renderer, Canvas2D& canvas, const HousePoster& poster) {
  const int centre = static_cast<int>(TextAlignment::MiddleCenter);
  const float w = static_cast<float>(canvas.width()), h = static_cast<float>(canvas.height());
  // Lengths in the art and text sizes are multiples of a twentieth of the shorter side, so they do
  // not stretch with the aspect ratio: a 1280x720 canvas gives a unit of 36 pixels.
  const float unit = std::min(w, h) / 20;
  canvas.Quad({0, 0, w, h}, kPaper);
  canvas.Quad({0, 0, w, h * 0.42f}, kBannerBack);
  // Six blocks along the bottom edge of the dark band: the first starts at 0.10 of the width and
  // the last ends at 0.87.
  for (int i = 0; i < 6; ++i)
    canvas.Quad({w * (0.1f + 0.14f * static_cast<float>(i)), h * 0.38f, w * 0.07f, h * 0.04f}, kAccent);
  Label(renderer, canvas, poster.headline.c_str(), unit * 2.2f, 0, h * 0.06f, w, h * 0.2f, Color::white(), centre);
  Label(renderer, canvas, poster.line.c_str(), unit * 1.0f, w * 0.05f, h * 0.24f, w * 0.9f, h * 0.1f, kAccent, centre);
  DrawArt(renderer, canvas, poster, w * 0.5f, h * 0.64f, unit);
  if (!poster.footer.empty())
    Label(renderer, canvas, poster.footer.c_str(), unit * 1.1f, 0, h * 0.83f, w, h * 0.1f, kInk, centre);
}

// Offsets are in units from the centre (cx, cy), with y growing downwards. Later quads cover
// earlier ones, so the order within a case matters: glass after cabin, hub after tyre.
void HouseAdsLayer::DrawArt(Renderer& renderer, Canvas2D& canvas, const HousePoster& poster, float cx, float cy,
                            float unit) {
  const Color paint = poster.color;
  // The cabin a little lighter than the body, so that a dark paint still shows its shape.
  const Color shade = Color::Lerp(paint, Color::white(), 0.2f);
  const Color hub{0.72f, 0.74f, 0.78f, 1};
  const Color glass{0.55f, 0.75f, 0.90f, 1};
  switch (poster.art) {
    case PosterArt::Car:  // body, cabin, windows and wheels
      canvas.Quad({cx - unit * 7, cy - unit * 1.5f, unit * 14, unit * 3}, paint);
      canvas.Quad({cx - unit * 3.5f, cy - unit * 3.5f, unit * 7, unit * 2.2f}, shade);
      canvas.Quad({cx - unit * 3, cy - unit * 3.1f, unit * 6, unit * 1.6f}, glass);
      for (float dx : {-4.5f, 3.0f}) {
        canvas.Quad({cx + unit * dx, cy + unit * 1.0f, unit * 1.8f, unit * 1.8f}, kInk);
        // The 0.55 offset centres a 0.7 hub in a 1.8 wheel: (1.8 - 0.7) / 2.
        canvas.Quad({cx + unit * (dx + 0.55f), cy + unit * 1.55f, unit * 0.7f, unit * 0.7f}, hub);
      }
      canvas.Quad({cx + unit * 6.2f, cy - unit * 1.1f, unit * 0.8f, unit * 0.6f}, Color{1, 0.93f, 0.6f, 1});  // headlight
      break;
    case PosterArt::Kart:  // a low frame, big rear wheels, the driver's helmet
      canvas.Quad({cx - unit * 5, cy - unit * 0.2f, unit * 10, unit * 1.4f}, paint);
      canvas.Quad({cx - unit * 1.4f, cy - unit * 2.6f, unit * 2.4f, unit * 2.4f}, shade);
      canvas.Quad({cx - unit * 1.0f, cy - unit * 2.2f, unit * 1.6f, unit * 0.8f}, glass);
      canvas.Quad({cx - unit * 5.5f, cy + unit * 0.6f, unit * 2.2f, unit * 2.2f}, kInk);
      canvas.Quad({cx + unit * 3.5f, cy + unit * 0.9f, unit * 1.8f, unit * 1.8f}, kInk);
      break;
    case PosterArt::Road: {  // the ground in the poster's colour, a road with its centre line
      canvas.Quad({cx - unit * 14, cy - unit * 3.5f, unit * 28, unit * 6}, paint);
      canvas.Quad({cx - unit * 3, cy - unit * 3.5f, unit * 6, unit * 6}, Color{0.25f, 0.26f, 0.28f, 1});
      // Four dashes 0.8 tall, 1.5 apart: the last runs from 1.2 to 2.0 units below the centre,
      // inside the road's lower edge at 2.5.
      for (int i = 0; i < 4; ++i)
        canvas.Quad({cx - unit * 0.2f, cy - unit * 3.3f + unit * 1.5f * static_cast<float>(i), unit * 0.4f, unit * 0.8f},
                    kPaper);
      break;
    }
    case PosterArt::Coins:  // a row of coins (the picture when there is one)
      // Nothing is drawn here because the shared code after the switch draws the row.
      break;
  }
  // Coins go on even without an image and become plain squares in the poster's colour. The other
  // kinds go on only to add their picture beside the art.
  if (poster.art != PosterArt::Coins && poster.image.empty()) return;
  const unsigned picture = poster.image.empty() ? 0 : Picture(renderer, poster.image);
  const float size = unit * 3.2f;
  const int count = poster.art == PosterArt::Coins ? 5 : 1;
  const float step = size * 1.15f;
  // Centres the row on cx. With a unit of 10, size is 32 and step 36.8, so five coins span cx -
  // 89.6 to cx + 89.6. A single picture starts 8 units right of the centre, just past the car's
  // body, which ends at 7.
  float x = poster.art == PosterArt::Coins ? cx - step * (static_cast<float>(count) - 1) / 2 - size / 2 : cx + unit * 8;
  for (int i = 0; i < count; ++i, x += step) {
    // White leaves the picture's own colours unchanged. A texture of 0, from no image or a failed
    // load, selects the plain square.
    if (picture) canvas.Quad({x, cy - size / 2, size, size}, Color::white(), picture);
    else canvas.Quad({x, cy - size / 2, size, size}, paint);
  }
}

void HouseAdsLayer::Draw(Renderer& renderer, Canvas2D& canvas) {
  auto* network = engine_.GetSystem<OfflineAdNetwork>();
  if (!network) return;
  const int left = static_cast<int>(TextAlignment::MiddleLeft);
  const int centre = static_cast<int>(TextAlignment::MiddleCenter);
  const int right = static_cast<int>(TextAlignment::MiddleRight);

  for (const AdStatus& b : network->DrawnBanners()) {
    const Rect2D r = ToRect(b.rect);
    canvas.Quad(r, kBannerBack);
    canvas.Quad({r.x, r.y + r.height - 3, r.width, 3}, kAccent);
    // Text follows the strip's height but stays at least 10: a height of 50 gives 21, while a
    // height of 20 would give 8.4 and is raised to 10.
    const float text = std::max(10.0f, r.height * 0.42f);
    // With a margin of 0.15 of the height on both sides, the badge fills the strip: 35 pixels and
    // two margins of 7.5 in a 50-pixel banner.
    const float badge = r.height * 0.7f;
    canvas.Quad({r.x + r.height * 0.15f, r.y + r.height * 0.15f, badge, badge}, kAccent);
    Label(renderer, canvas, "T", text * 1.2f, r.x + r.height * 0.15f, r.y + r.height * 0.15f, badge, badge, kInk, centre);
    const auto& lines = network->settings().houseAds.banners;
    if (!lines.empty()) {
      // The ad number wraps round the list, so number 5 with 3 lines picks index 2. Negative
      // numbers become 0 before the cast, which would otherwise turn them into huge indices.
      const std::string& line = lines[static_cast<std::size_t>(std::max(0, b.houseAd)) % lines.size()];
      // Keeps 1.1 heights free at both ends, for the badge on the left and the "Ad" mark on the
      // right.
      Label(renderer, canvas, line.c_str(), text, r.x + r.height * 1.1f, r.y, r.width - r.height * 2.2f, r.height,
            Color::white(), left);
    }
    Label(renderer, canvas, "Ad", text * 0.8f, r.x, r.y, r.width - r.height * 0.3f, r.height, kAccent, right);
  }

  const std::optional<AdStatus> up = network->FullScreenAd();
  if (!up) return;
  const float w = static_cast<float>(canvas.width()), h = static_cast<float>(canvas.height());
  const float unit = std::min(w, h) / 20;
  if (up->kind == AdKind::Interstitial) {
    const auto& posters = network->settings().houseAds.posters;
    // The poster is chosen by the same wrapping rule as a banner's line. With an empty list only
    // the close button is drawn.
    if (!posters.empty()) DrawPoster(renderer, canvas, posters[static_cast<std::size_t>(std::max(0, up->houseAd)) % posters.size()]);
  } else {
    canvas.Quad({0, 0, w, h}, kInk);
    // The "video": a road rushing by, moved by the countdown.
    const double played = network->settings().rewardedVideoSeconds - network->VideoSecondsLeft();
    // The fraction of a half-second cycle: 1.25 seconds played gives 2.5, so a phase of 0.5. It
    // derives from the countdown, so the road stands still whenever the countdown does.
    const float phase = static_cast<float>(std::fmod(played * 2.0, 1.0));
    canvas.Quad({w * 0.1f, h * 0.2f, w * 0.8f, h * 0.6f}, Color{0.20f, 0.42f, 0.25f, 1});
    canvas.Quad({w * 0.35f, h * 0.2f, w * 0.3f, h * 0.6f}, Color{0.25f, 0.26f, 0.28f, 1});
    // One cycle moves the dashes by exactly their spacing, 0.15 of the height, so the jump from
    // phase 1 to 0 is not seen. Starting at -1 supplies the dash that slides in at the top.
    for (int i = -1; i < 5; ++i) {
      const float y = h * 0.2f + (static_cast<float>(i) + phase) * h * 0.15f;
      const float top = std::max(y, h * 0.2f), bottom = std::min(y + h * 0.07f, h * 0.8f);
      // Dashes are cut to the road's span, 0.2 to 0.8 of the height, and one wholly outside it
      // ends up with no height and is skipped.
      if (bottom > top) canvas.Quad({w * 0.49f, top, w * 0.02f, bottom - top}, kPaper);
    }
    // The lower bound avoids dividing by zero when the configured length is 0. With 30 seconds set
    // and 12 left, 18 / 30 fills 0.6 of the bar.
    const float total = static_cast<float>(std::max(0.001, network->settings().rewardedVideoSeconds));
    const float done = std::clamp(static_cast<float>(played) / total, 0.0f, 1.0f);
    canvas.Quad({w * 0.1f, h * 0.84f, w * 0.8f, unit * 0.4f}, Color{0.3f, 0.3f, 0.3f, 1});
    canvas.Quad({w * 0.1f, h * 0.84f, w * 0.8f * done, unit * 0.4f}, kAccent);
    // The granted flag decides the caption, not the countdown. Rounding up shows 4.2 seconds left
    // as 5, so "0 s" does not appear while time remains.
    std::string caption = network->VideoRewardGranted()
                              ? std::string("Reward earned! Close to collect")
                              : "Reward in " + std::to_string(static_cast<int>(std::ceil(network->VideoSecondsLeft()))) + " s";
    Label(renderer, canvas, caption.c_str(), unit * 1.2f, w * 0.1f, h * 0.04f, w * 0.8f, h * 0.12f, Color::white(),
          left);
  }
  // Drawn last so that it lies over either kind of ad. The inner quad is inset by 2 pixels,
  // leaving the darker one visible as a border.
  const Rect2D close = ToRect(network->CloseButtonRect());
  canvas.Quad(close, Color{0, 0, 0, 0.75f});
  canvas.Quad({close.x + 2, close.y + 2, close.width - 4, close.height - 4}, Color{0.2f, 0.2f, 0.22f, 0.9f});
  Label(renderer, canvas, "X", close.height * 0.6f, close.x, close.y, close.width, close.height, Color::white(), centre);
}

}  // namespace tarmac
