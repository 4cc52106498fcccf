#pragma once
// The house ads the offline network shows: posters for the full-screen interstitial and lines
// for the banner strip, read from a file the game's content carries (content/ads/house_ads.json,
// written by tools/scenes/house_ads.py from the game's own courses, cars and rewards):
//
//   { "posters": [ { "headline": "KART RACE", "line": "...", "footer": "...",
//                    "art": "kart", "color": [0.9, 0.5, 0.1, 1], "image": "../textures/coin.png" } ],
//     "banners": [ { "text": "Finish a race and collect 500 coins" }, ... ] }
//
// `art` is what the poster draws under its words: "car", "road", "kart" or "coins" (in `color`);
// `image`, when given, is a picture drawn beside the art, relative to the file. Other keys
// (an entry's "about", for the content's own checks) are left to their readers.
#include <string>
#include <vector>

#include "platform/math/color.h"

namespace tarmac {

enum class PosterArt { Car, Road, Kart, Coins };

struct HousePoster {
  std::string headline;
  std::string line;
  std::string footer;
  PosterArt art = PosterArt::Car;
  Color color{0.85f, 0.12f, 0.10f, 1};
  std::string image;  // resolved against the file's folder; empty: none
};

struct HouseAds {
  std::vector<HousePoster> posters;
  std::vector<std::string> banners;
};

// Reads a house ads file. Throws std::runtime_error naming the file and the entry that is wrong;
// a file must give at least one poster and one banner line.
HouseAds ReadHouseAds(const std::string& path);

// What the network shows without a file: one plain poster and one line that claim nothing.
HouseAds PlainHouseAds();

}  // namespace tarmac
