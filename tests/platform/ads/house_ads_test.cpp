// Reading the house ads file: what a good one gives, and a clear line naming the file and the
// entry for each kind of bad one.
#include <gtest/gtest.h>

#include <string>

#include "platform/ads/house_ads.h"
#include "support/temp_dir.h"

namespace tarmac {
namespace {

// The picture name is relative to the folder of the JSON file, not to the working directory:
// "../textures/coin.png" read from ads/house_ads.json must come out as textures/coin.png under the
// temporary folder, with the "ads/.." part folded away, since the paths are compared as plain
// strings. The "about" objects, one in a poster and one in a banner, must not stop the file from
// being read.
TEST(HouseAdsTest, AFileGivesItsPostersAndLinesWithPicturesFoundBesideIt) {
  testing::TempDir dir;
  const std::string path = dir.Write("ads/house_ads.json", R"({
    "posters": [ { "headline": "H", "line": "L", "art": "coins", "color": [1, 0.5, 0],
                   "image": "../textures/coin.png", "about": { "coinsPerRace": 500 } },
                 { "headline": "K", "line": "M", "footer": "F", "art": "kart" } ],
    "banners": [ { "text": "one", "about": {} } ] })");
  const HouseAds ads = ReadHouseAds(path);
  ASSERT_EQ(ads.posters.size(), 2u);
  EXPECT_EQ(ads.posters[0].headline, "H");
  EXPECT_EQ(ads.posters[0].art, PosterArt::Coins);
  // The file gives three components and the fourth comes out as 1.
  EXPECT_EQ(ads.posters[0].color, (Color{1, 0.5f, 0, 1}));
  EXPECT_EQ(ads.posters[0].image, dir.Path("textures/coin.png"));
  EXPECT_EQ(ads.posters[1].footer, "F");
  EXPECT_EQ(ads.posters[1].art, PosterArt::Kart);
  // A poster without an image keeps an empty string; it is not joined with the folder.
  EXPECT_EQ(ads.posters[1].image, "");
  EXPECT_EQ(ads.banners, std::vector<std::string>{"one"});
}

TEST(HouseAdsTest, ABadFileIsOneLineNamingTheFileAndTheEntry) {
  const char* poster = R"({ "headline": "H", "line": "L", "art": "car" })";
  const char* banner = R"({ "text": "t" })";
  // Pastes the entries in as raw text, so an empty string makes an empty list and a broken entry
  // reaches the reader unchanged.
  auto file = [&](const std::string& posters, const std::string& banners) {
    return R"({ "posters": [)" + posters + R"(], "banners": [)" + banners + "] }";
  };
  struct Case {
    std::string text;
    std::string message;
  };
  // Each text built with file() has one fault beside a valid entry in the other list. The missing
  // headline sits in the second poster, which shows that entries are counted from zero.
  const Case cases[] = {
      {"{ \"posters\": ", "not valid JSON"},
      {R"({ "posters": [] })", "an object with a list \"posters\" and a list \"banners\""},
      {file("", banner), "\"posters\" is empty"},
      {file(poster, ""), "\"banners\" is empty"},
      {file(std::string(poster) + R"(, { "line": "L", "art": "car" })", banner), "posters[1]: 'headline' is missing"},
      {file(R"({ "headline": 3, "line": "L", "art": "car" })", banner), "posters[0]: 'headline' must be a string"},
      {file(R"({ "headline": "H", "line": "L", "art": "plane" })", banner), "posters[0]: 'art' is 'plane', not car"},
      {file(R"({ "headline": "H", "line": "L", "art": "car", "color": [1] })", banner), "posters[0]: 'color' must be"},
      {file(poster, R"("a line")"), "banners[0]: a banner line is an object"},
      {file(poster, R"({ "about": {} })"), "banners[0]: 'text' is missing"},
  };
  for (const Case& c : cases) {
    testing::TempDir dir;
    const std::string path = dir.Write("house_ads.json", c.text);
    try {
      ReadHouseAds(path);
      ADD_FAILURE() << "accepted: " << c.text;
    } catch (const std::runtime_error& e) {
      const std::string what = e.what();
      EXPECT_NE(what.find(c.message), std::string::npos) << what << "\n  wanted: " << c.message;
      // A search backwards from position 0 can match only at the very start, so the result is 0
      // exactly when the message begins with the path.
      EXPECT_EQ(what.rfind(path, 0), 0u) << "names the file: " << what;
    }
  }
  testing::TempDir empty;
  EXPECT_THROW(ReadHouseAds(empty.Path("missing.json")), std::runtime_error);
}

}  // namespace
}  // namespace tarmac
