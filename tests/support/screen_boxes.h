#pragma once
// Where UI elements of a `tarmac run` dump are on the screen, for checks that they stay clear of
// the top banner and of each other: boxes from an element's RectTransform screenRect, the drawn
// extent of a Text's glyphs, and the banner's rect from the dump's "ads".
#include <algorithm>
#include <array>
#include <nlohmann/json.hpp>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>

#include "platform/render/font.h"
#include "platform/render/text_layout.h"

namespace tarmac::testing {

// The landscape screens the game's layouts are checked at: 16:9 at two sizes, a wide phone's
// 20:9 and the 4:3 tablet, where the top banner reaches furthest into the layout.
struct ScreenSize {
  const char* name;
  int width, height;
};
inline void PrintTo(const ScreenSize& s, std::ostream* os) { *os << s.name; }
inline constexpr ScreenSize kLandscapeSizes[] = {
    {"1280x720", 1280, 720}, {"2400x1080", 2400, 1080}, {"1920x1080", 1920, 1080}, {"1024x768", 1024, 768}};
// Phones held upright: the whole layout across the narrow side leaves a canvas unit fewer pixels
// than on any landscape screen, so the top banner covers more of the layout than its top row's
// place leaves it (160 units at 720x1280, 178 at 360x640); 1080x1920's banner leaves it room.
inline constexpr ScreenSize kPortraitSizes[] = {{"720x1280", 720, 1280}, {"360x640", 360, 640}, {"1080x1920", 1080, 1920}};

// x, y, width, height in pixels from the screen's top-left, as the banner's rect is given.
struct Box {
  float x = 0, y = 0, w = 0, h = 0;
};

inline bool Overlap(const Box& a, const Box& b) {
  return std::min(a.x + a.w, b.x + b.w) - std::max(a.x, b.x) > 0.5f &&
         std::min(a.y + a.h, b.y + b.h) - std::max(a.y, b.y) > 0.5f;
}

// Whether `inner` lies inside `outer`, give or take `slack` pixels.
inline bool Inside(const Box& inner, const Box& outer, float slack = 0.5f) {
  return inner.x >= outer.x - slack && inner.y >= outer.y - slack && inner.x + inner.w <= outer.x + outer.w + slack &&
         inner.y + inner.h <= outer.y + outer.h + slack;
}

inline std::string Describe(const Box& b) {
  return std::to_string(static_cast<int>(b.x)) + "," + std::to_string(static_cast<int>(b.y)) + " " +
         std::to_string(static_cast<int>(b.w)) + "x" + std::to_string(static_cast<int>(b.h));
}

inline const nlohmann::json* FindComponent(const nlohmann::json& object, const std::string& type) {
  for (const nlohmann::json& c : object["components"])
    if (c["type"] == type) return &c;
  return nullptr;
}

inline bool HasComponent(const nlohmann::json& object, const std::string& type) {
  return FindComponent(object, type) != nullptr;
}

// The on-screen box of an element: its screenRect counts from the bottom-left.
inline Box ScreenBox(const nlohmann::json& object, int screenHeight) {
  const nlohmann::json* rect = FindComponent(object, "RectTransform");
  if (!rect) throw std::runtime_error(object["path"].get<std::string>() + " has no RectTransform");
  const nlohmann::json& r = (*rect)["fields"]["screenRect"];
  const float x = r[0], y = r[1], w = r[2], h = r[3];
  return {x, screenHeight - (y + h), w, h};
}

// The banner drawn in this dump frame, if one is.
inline std::optional<Box> ShownBanner(const nlohmann::json& frame) {
  for (const nlohmann::json& ad : frame["ads"]["ads"])
    if (ad["kind"] == "banner" && ad["shown"] == true) return Box{ad["rect"][0], ad["rect"][1], ad["rect"][2], ad["rect"][3]};
  return std::nullopt;
}

// Where the glyphs of a Text element land, laid out as the UI layer draws them: its text at its
// font size times the canvas's `scale`, wrapped to its box. Empty for an empty text.
inline std::optional<Box> InkBox(const Font& font, const nlohmann::json& object, int screenHeight, float scale) {
  const nlohmann::json* text = FindComponent(object, "Text");
  if (!text) return std::nullopt;
  const nlohmann::json& f = (*text)["fields"];
  static const std::array<std::string, 9> kAlignments = {"UpperLeft",  "UpperCenter",  "UpperRight",
                                                         "MiddleLeft", "MiddleCenter", "MiddleRight",
                                                         "LowerLeft",  "LowerCenter",  "LowerRight"};
  const auto a = std::find(kAlignments.begin(), kAlignments.end(), f["alignment"].get<std::string>());
  if (a == kAlignments.end()) throw std::runtime_error(object["path"].get<std::string>() + ": unknown alignment");
  const Box box = ScreenBox(object, screenHeight);
  const TextLayout layout = LayOutText(font, f["text"].get<std::string>(), f["fontSize"].get<float>() * scale,
                                       Rect2D{box.x, box.y, box.w, box.h}, static_cast<TextAlignment>(a - kAlignments.begin()));
  if (layout.glyphs.empty()) return std::nullopt;
  float x0 = layout.glyphs[0].rect.x, y0 = layout.glyphs[0].rect.y, x1 = x0, y1 = y0;
  for (const GlyphQuad& g : layout.glyphs) {
    x0 = std::min(x0, g.rect.x);
    y0 = std::min(y0, g.rect.y);
    x1 = std::max(x1, g.rect.x + g.rect.width);
    y1 = std::max(y1, g.rect.y + g.rect.height);
  }
  return Box{x0, y0, x1 - x0, y1 - y0};
}

}  // namespace tarmac::testing
