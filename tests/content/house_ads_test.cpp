// The house ads say only what is true of the game: each poster and banner line says what it
// claims in its "about", and the claim is held against the scenes the game plays (the levels'
// titles and road lengths, the garage's car names and prices, the kart race's place in the build
// list and its karts, the coins the finish pays). An entry that claims nothing checkable fails.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cmath>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <regex>
#include <string>
#include <vector>

#include "support/content_files.h"

namespace tarmac {
namespace {

using nlohmann::json;

// Ends in a slash, so the relative paths of the build list can be appended as they stand.
const std::string kContent = std::string(TARMAC_SOURCE_DIR) + "/content/";

// A file that cannot be opened leaves the stream empty, and parsing that throws, so a missing file
// fails the test instead of reading as no data.
json ReadJson(const std::string& path) {
  std::ifstream in(path);
  return json::parse(in);
}

std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// What the game's scenes say, read once.
class GameFacts {
 public:
  // Names and prices come from two different components of the home scene. The "car" and "price"
  // claims use one index for both lists, so the components must hold the cars in the same order.
  GameFacts() {
    const json build = ReadJson(kContent + "build.json");
    for (const auto& s : build.at("scenes")) buildList.push_back(s.get<std::string>());
    const json home = ReadJson(kContent + "scenes/home.json");
    for (const auto& object : home.at("objects")) {
      if (!object.contains("components")) continue;
      for (const auto& c : object.at("components")) {
        if (c.at("type") == "CarStatsPanel")
          for (const auto& car : c.at("cars")) carNames.push_back(car.at("name").get<std::string>());
        if (c.at("type") == "Car_Select")
          for (const auto& car : c.at("Car_prefabs")) carPrices.push_back(car.at("price").get<int>());
      }
    }
    homeText = testing::ReadFileText(kContent + "scenes/home.json");
  }
  // The scene text of a build index (empty outside the list).
  std::string SceneText(int index) {
    // An index outside the list gives empty text, which LevelTitle and RoadKm turn into -1. The
    // "levels" claim relies on this when it asks for the index after the last level.
    if (index < 0 || index >= static_cast<int>(buildList.size())) return {};
    // Filled on first use, since the claims that walk the whole build list ask for the same scenes
    // repeatedly.
    auto& text = texts_[index];
    if (text.empty()) text = testing::ReadFileText(kContent + buildList[static_cast<std::size_t>(index)]);
    return text;
  }
  // "Level N: Name" as the level's own screens title it, split; {-1, ""} when it has none.
  std::pair<int, std::string> LevelTitle(int index) {
    std::smatch m;
    // The match holds iterators into the searched string, so the text needs a named copy that
    // lives until the groups are read.
    const std::string text = SceneText(index);
    // The first JSON string that is wholly a title counts: "Level 2: Foo" gives {2, "Foo"}.
    if (!std::regex_search(text, m, std::regex("\"Level ([0-9]+): ([^\"]+)\""))) return {-1, ""};
    return {std::stoi(m[1]), m[2]};
  }
  // The road length its race-info card gives, in km; -1 when it gives none.
  double RoadKm(int index) {
    std::smatch m;
    const std::string text = SceneText(index);
    if (!std::regex_search(text, m, std::regex("Road length ([0-9.]+) km"))) return -1;
    return std::stod(m[1]);
  }

  std::vector<std::string> buildList;
  std::vector<std::string> carNames;
  std::vector<int> carPrices;
  std::string homeText;

 private:
  std::map<int, std::string> texts_;
};

bool Says(const std::string& text, const std::string& what) { return Upper(text).find(Upper(what)) != std::string::npos; }

// Every claim of one entry, with `text` all of its words.
void CheckClaims(GameFacts& game, const json& about, const std::string& text) {
  // A fatal assertion returns from this function only, so the caller still goes on to the next
  // entry. A null "about" fails here too.
  ASSERT_TRUE(about.is_object() && !about.empty()) << "claims nothing checkable: " << text;
  for (const auto& [claim, value] : about.items()) {
    SCOPED_TRACE(claim);
    if (claim == "level") {
      // The claim holds a build index; the level number players see comes from the title and may
      // differ.
      const int index = value.get<int>();
      const auto [number, name] = game.LevelTitle(index);
      // Stops here because the name would be empty, and an empty string is found in any text.
      ASSERT_GT(number, 0) << "build index " << index << " is no race level";
      EXPECT_TRUE(Says(text, name)) << text << " | the level is " << name;
      EXPECT_TRUE(Says(text, "Level " + std::to_string(number))) << text << " | it is level " << number;
    } else if (claim == "levels") {
      // Both ends are included: [2, 6] needs titles at 2 to 6, none at 7, and a "5" in the text.
      const int first = value.at(0).get<int>(), last = value.at(1).get<int>();
      for (int i = first; i <= last; ++i) EXPECT_GT(game.LevelTitle(i).first, 0) << "build index " << i;
      EXPECT_EQ(game.LevelTitle(last + 1).first, -1) << "there are more levels than the entry counts";
      EXPECT_TRUE(Says(text, std::to_string(last - first + 1))) << text;
      EXPECT_TRUE(Says(text, game.LevelTitle(first).second)) << text;
      EXPECT_TRUE(Says(text, game.LevelTitle(last).second)) << text;
    } else if (claim == "km") {
      const int index = about.at("level").get<int>();
      const double shown = value.get<double>();
      // The scene's figure is rounded to one decimal before comparing: 1.26 becomes 12.6, then 13,
      // then 1.3. The tolerance only absorbs floating-point error.
      EXPECT_NEAR(std::round(game.RoadKm(index) * 10) / 10, shown, 1e-9) << "the level says " << game.RoadKm(index);
      char figure[16];
      // One decimal is always printed, so a claim of 2 needs "2.0 km" in the text.
      std::snprintf(figure, sizeof figure, "%.1f km", shown);
      EXPECT_TRUE(Says(text, figure)) << text;
    } else if (claim == "longest") {
      const int index = about.at("level").get<int>();
      for (int i = 0; i < static_cast<int>(game.buildList.size()); ++i) {
        // Scenes without a road length are passed over; a tie for the longest is accepted.
        if (game.RoadKm(i) < 0) continue;
        EXPECT_LE(game.RoadKm(i), game.RoadKm(index)) << "build index " << i << " is longer";
      }
    } else if (claim == "car") {
      const auto k = value.get<std::size_t>();
      ASSERT_LT(k, game.carNames.size());
      EXPECT_TRUE(Says(text, game.carNames[k])) << text << " | the garage calls it " << game.carNames[k];
    } else if (claim == "price") {
      const auto k = about.at("car").get<std::size_t>();
      ASSERT_LT(k, game.carPrices.size());
      const int price = game.carPrices[k];
      EXPECT_EQ(value.get<int>(), price) << "the garage asks " << price;
      // A price of 0 must be advertised as "free"; a price of 500 needs "500 coins".
      EXPECT_TRUE(price == 0 ? Says(text, "free") : Says(text, std::to_string(price) + " coins")) << text;
    } else if (claim == "buildIndex") {
      const int index = value.get<int>();
      ASSERT_LT(index, static_cast<int>(game.buildList.size()));
      EXPECT_EQ(game.buildList[static_cast<std::size_t>(index)], "scenes/kart_race.json");
      // Matches the button's call in the raw JSON whatever its whitespace. The closing bracket
      // keeps index 1 from matching 12.
      const std::regex press("\"level_selection.Select_Level\",\\s*\"args\":\\s*\\[\\s*" + std::to_string(index) + "\\s*\\]");
      EXPECT_TRUE(std::regex_search(game.homeText, press)) << "home's button does not load build index " << index;
      EXPECT_TRUE(Says(text, "KART RACE")) << text;
    } else if (claim == "karts") {
      const std::string race = game.SceneText(about.at("buildIndex").get<int>());
      std::size_t karts = 0;
      // Counts each quoted occurrence in the scene text, resuming one character past the last
      // match.
      for (std::size_t at = race.find("\"KartScript\""); at != std::string::npos; at = race.find("\"KartScript\"", at + 1))
        ++karts;
      EXPECT_EQ(value.get<std::size_t>(), karts);
      EXPECT_TRUE(Says(text, std::to_string(karts) + " karts")) << text;
    } else if (claim == "coinsPerRace") {
      // The quotes are part of the search: 50 looks for "+50" as a complete string, so "+500" does
      // not match.
      const std::string reward = "\"+" + std::to_string(value.get<int>()) + "\"";
      for (int i = 0; i < static_cast<int>(game.buildList.size()); ++i) {
        if (game.LevelTitle(i).first <= 0) continue;
        EXPECT_NE(game.SceneText(i).find(reward), std::string::npos) << "build index " << i;
      }
      EXPECT_TRUE(Says(text, std::to_string(value.get<int>()))) << text;
    } else {
      // A new kind of claim needs its own branch above, or each entry using it fails.
      ADD_FAILURE() << "a claim this test does not know: " << claim;
    }
  }
}

TEST(HouseAdsContentTest, EveryPosterAndBannerLineSaysOnlyWhatTheGameHolds) {
  GameFacts game;
  ASSERT_FALSE(game.carNames.empty());
  const json ads = ReadJson(kContent + "ads/house_ads.json");
  ASSERT_GE(ads.at("posters").size(), 2u) << "posters take turns";
  for (const auto& p : ads.at("posters")) {
    // The separator keeps a phrase from matching across two fields. Headline and line are
    // required; the footer may be absent.
    const std::string text = p.at("headline").get<std::string>() + " | " + p.at("line").get<std::string>() + " | " +
                             p.value("footer", std::string());
    SCOPED_TRACE(text);
    // A missing "about" is passed on as null, so it is reported as a failed claim with the
    // poster's words instead of throwing.
    CheckClaims(game, p.value("about", json()), text);
  }
  for (const auto& b : ads.at("banners")) {
    const std::string text = b.at("text").get<std::string>();
    SCOPED_TRACE(text);
    CheckClaims(game, b.value("about", json()), text);
  }
}

}  // namespace
}  // namespace tarmac
