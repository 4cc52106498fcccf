// Every scene and template under content/, found anew on each run, played headless for 100
// frames as `tarmac run` plays it: it must load, write no error line, and a steering wheel on
// screen must reach the car's full lock exactly at its own full lock.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/game_setup.h"
#include "driving/steering_wheel.h"
#include "platform/scene/asset_loaders.h"
#include "platform/scene/object_template.h"
#include "support/content_files.h"
#include "support/temp_dir.h"

namespace tarmac {
namespace {

namespace fs = std::filesystem;

constexpr int kFrames = 100;
// A car takes its steering input from -1 (full left) to 1 (full right), clamped.
constexpr float kCarFullLock = 1;

enum class Kind { Scene, Template };

struct ContentFile {
  std::string path;  // relative to content/
  Kind kind;
};
void PrintTo(const ContentFile& c, std::ostream* os) { *os << c.path; }

// A scene is an object with "objects", a template an object with a "name"; the build list, the
// input scripts and the other data files are neither.
std::vector<ContentFile> FindContent() {
  std::vector<ContentFile> found;
  const fs::path root = fs::path(TARMAC_SOURCE_DIR) / "content";
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (!entry.is_regular_file() || entry.path().extension() != ".json") continue;
    const std::vector<std::string> keys = testing::TopLevelKeys(testing::ReadFileText(entry.path().string()));
    const auto has = [&](const char* key) { return std::find(keys.begin(), keys.end(), key) != keys.end(); };
    const std::string relative = fs::relative(entry.path(), root).generic_string();
    if (has("objects")) found.push_back({relative, Kind::Scene});
    else if (has("name")) found.push_back({relative, Kind::Template});
  }
  std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.path < b.path; });
  return found;
}

std::string TestName(const ContentFile& c) {
  std::string name = c.path.substr(0, c.path.size() - 5);
  for (char& ch : name)
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  return name;
}

class ContentTest : public ::testing::TestWithParam<ContentFile> {
 protected:
  // Set up as a headless run of the game is, on the game's build list and a store of its own.
  void SetUp() override {
    options.buildFile = std::string(TARMAC_SOURCE_DIR) + "/content/build.json";
    options.dataDir = dir.Path("data");
    app::SetUpEngine(engine, options, "");
  }
  std::string Errors() const {
    std::string out;
    for (const LogLine& l : engine.log.Lines())
      if (l.level == LogLevel::Error) out += "frame " + std::to_string(l.frame) + ": " + l.text + "\n";
    return out;
  }
  testing::TempDir dir;
  app::RunOptions options;
  Engine engine;
};

TEST_P(ContentTest, PlaysAHundredFramesWithoutAnError) {
  const ContentFile& c = GetParam();
  const std::string file = std::string(TARMAC_SOURCE_DIR) + "/content/" + c.path;
  if (c.kind == Kind::Scene) {
    options.scene = file;
    ASSERT_NO_THROW(app::LoadFirstScene(engine, options));
  } else {
    std::shared_ptr<ObjectTemplate> original;
    ASSERT_NO_THROW(original = std::dynamic_pointer_cast<ObjectTemplate>(LoadAsset(typeid(ObjectTemplate), c.path, file)));
    ASSERT_NE(original, nullptr);
    ASSERT_NO_THROW(Instantiate(engine, original, Vector3::zero(), Quaternion::identity()));
  }
  for (int frame = 0; frame < kFrames; ++frame) engine.Step(options.dt);
  EXPECT_EQ(Errors(), "");

  // Full lock of the wheel is full lock of the car: a larger axis would turn the car fully at a
  // fraction of the wheel's turn.
  // (The axis at full lock is returnValue.)
  for (SteeringWheel* wheel : engine.FindObjectsOfType<SteeringWheel>(true)) {
    EXPECT_FLOAT_EQ(wheel->returnValue, kCarFullLock)
        << "SteeringWheel on '" << wheel->gameObject().Path() << "': returnValue " << wheel->returnValue
        << " against a car input clamped to " << kCarFullLock;
  }
}

INSTANTIATE_TEST_SUITE_P(Content, ContentTest, ::testing::ValuesIn(FindContent()),
                         [](const auto& info) { return TestName(info.param); });

// The files are told apart without parsing them; a scene of the build list that the cheap look
// misses would drop out of the test above unnoticed.
TEST(ContentDiscovery, FindsEverySceneOfTheBuildList) {
  std::ifstream in(std::string(TARMAC_SOURCE_DIR) + "/content/build.json");
  const nlohmann::json build = nlohmann::json::parse(in);
  const std::vector<ContentFile> found = FindContent();
  for (const auto& scene : build.at("scenes")) {
    const std::string path = scene.get<std::string>();
    EXPECT_TRUE(std::any_of(found.begin(), found.end(), [&](const ContentFile& c) { return c.path == path && c.kind == Kind::Scene; }))
        << path;
  }
  EXPECT_TRUE(std::any_of(found.begin(), found.end(), [](const ContentFile& c) { return c.path == "cars/car_00.json" && c.kind == Kind::Template; }));
}

}  // namespace
}  // namespace tarmac
