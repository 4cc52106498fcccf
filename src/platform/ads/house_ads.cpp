/*
 * Turns a JSON file of house ads into posters and banner lines for display without a real ad
 * service. ReadHouseAds checks the outer shape first, then walks both lists and lets small helpers
 * check and convert each field. The first fault throws and nothing partial is returned. Messages
 * carry the file's path and, for a faulty entry, its list and index counted from zero.
 */
#include "platform/ads/house_ads.h"

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <stdexcept>

namespace tarmac {

namespace {

using nlohmann::json;

// Optional covers only an absent key, which gives an empty string; a key that is present with null
// or a number still throws. An empty string passes even where the key is required.
std::string Text(const json& entry, const char* key, const std::string& where, bool required) {
  if (!entry.contains(key)) {
    if (required) throw std::runtime_error(where + ": '" + key + "' is missing");
    return {};
  }
  if (!entry[key].is_string()) throw std::runtime_error(where + ": '" + key + "' must be a string");
  return entry[key].get<std::string>();
}

PosterArt ArtOf(const std::string& name, const std::string& where) {
  if (name == "car") return PosterArt::Car;
  if (name == "road") return PosterArt::Road;
  if (name == "kart") return PosterArt::Kart;
  if (name == "coins") return PosterArt::Coins;
  throw std::runtime_error(where + ": 'art' is '" + name + "', not car, road, kart or coins");
}

Color ColorOf(const json& value, const std::string& where) {
  if (!value.is_array() || (value.size() != 3 && value.size() != 4))
    throw std::runtime_error(where + ": 'color' must be [r, g, b] or [r, g, b, a]");
  // Alpha starts at 1, so [0.9, 0.5, 0.1] comes out opaque.
  float c[4] = {0, 0, 0, 1};
  for (std::size_t i = 0; i < value.size(); ++i) {
    if (!value[i].is_number()) throw std::runtime_error(where + ": 'color' must hold numbers");
    c[i] = value[i].get<float>();
  }
  return {c[0], c[1], c[2], c[3]};
}

}  // namespace

HouseAds ReadHouseAds(const std::string& path) {
  std::ifstream in(path);
  if (!in) throw std::runtime_error(path + ": cannot be read");
  json data;
  try {
    data = json::parse(in);
  } catch (const json::parse_error& e) {
    throw std::runtime_error(path + ": not valid JSON (" + e.what() + ")");
  }
  if (!data.is_object() || !data.contains("posters") || !data["posters"].is_array() || !data.contains("banners") ||
      !data["banners"].is_array())
    throw std::runtime_error(path + ": house ads are an object with a list \"posters\" and a list \"banners\"");
  const std::filesystem::path folder = std::filesystem::path(path).parent_path();
  HouseAds ads;
  for (std::size_t i = 0; i < data["posters"].size(); ++i) {
    const json& p = data["posters"][i];
    const std::string where = path + ": posters[" + std::to_string(i) + "]";
    if (!p.is_object()) throw std::runtime_error(where + ": a poster is an object");
    HousePoster poster;
    poster.headline = Text(p, "headline", where, true);
    poster.line = Text(p, "line", where, true);
    poster.footer = Text(p, "footer", where, false);
    poster.art = ArtOf(Text(p, "art", where, true), where);
    if (p.contains("color")) poster.color = ColorOf(p["color"], where);
    // With the file at content/ads/house_ads.json, "../textures/coin.png" becomes
    // content/textures/coin.png. Without an image the field stays empty rather than becoming the
    // folder's path.
    if (const std::string image = Text(p, "image", where, false); !image.empty())
      poster.image = (folder / image).lexically_normal().string();
    ads.posters.push_back(std::move(poster));
  }
  for (std::size_t i = 0; i < data["banners"].size(); ++i) {
    const json& b = data["banners"][i];
    const std::string where = path + ": banners[" + std::to_string(i) + "]";
    if (!b.is_object()) throw std::runtime_error(where + ": a banner line is an object with a \"text\"");
    ads.banners.push_back(Text(b, "text", where, true));
  }
  // Checked after the loops, so a faulty entry is reported before an empty list.
  if (ads.posters.empty()) throw std::runtime_error(path + ": \"posters\" is empty");
  if (ads.banners.empty()) throw std::runtime_error(path + ": \"banners\" is empty");
  return ads;
}

// Gives one entry in each list, the same minimum ReadHouseAds demands of a file.
HouseAds PlainHouseAds() {
  HouseAds ads;
  ads.posters.push_back({"TARMAC", "A house ad", "", PosterArt::Road, {0.20f, 0.42f, 0.25f, 1}, ""});
  ads.banners.push_back("Tarmac");
  return ads;
}

}  // namespace tarmac
