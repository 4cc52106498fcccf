// Every button of every scene under content/ (the build list's scenes and the samples), pressed
// as a click presses it: the scene is loaded afresh for each button, the button is pressed
// through Button::Click (the path of a click in the window and of a script's `click`), and a few
// seconds of game time run. A press must write no error line (a binding whose target, component
// or handler is missing writes one, and so does a move to a build index the list lacks) and any
// load it starts must be of a scene the build list has.
//
// A button on a panel that is closed when the scene starts is pressed with its panel open, as
// the game opens it before a player can reach the button.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "ads/ads_controller.h"
#include "app/autopilot.h"
#include "platform/ads/offline_ad_network.h"
#include "platform/audio/audio_mixer.h"
#include "platform/scene/scene_manager.h"
#include "platform/store/prefs.h"
#include "platform/ui/button.h"
#include "platform/ui/ui_event_system.h"
#include "support/content_files.h"

namespace tarmac {
namespace {

namespace fs = std::filesystem;

// Larger frames than the game's: the slowest move (Skip_it) waits 2.6 s before its load starts,
// and the scene is reloaded for every button, so the seconds are run in few frames.
constexpr double kDt = 0.2;
constexpr double kSecondsAfterPress = 3.2;

std::vector<std::string> FindScenes() {
  std::vector<std::string> found;
  const fs::path root = fs::path(TARMAC_SOURCE_DIR) / "content";
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (!entry.is_regular_file() || entry.path().extension() != ".json") continue;
    if (testing::HasTopLevelKey(testing::ReadFileText(entry.path().string()), "objects"))
      found.push_back(fs::relative(entry.path(), root).generic_string());
  }
  std::sort(found.begin(), found.end());
  return found;
}

std::string TestName(const std::string& path) {
  std::string name = path.substr(0, path.size() - 5);
  for (char& ch : name)
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  return name;
}

// One run of the scene as `tarmac run` starts it (with the offline ads filling), on the game's
// build list and a fresh store.
class SceneRun {
 public:
  explicit SceneRun(const std::string& scene) {
    // The statics the moves and the ad controller share start as a fresh process has them.
    AdsController::banner_hide = 1;
    AdsController::adcounter = 0;
    Autopilot::engaged = false;
    // As `tarmac run` has it: no sound device, the mixer only moves its voices on.
    engine.AddSystem(std::make_unique<AudioMixer>(engine, false));
    engine.SetPlaying(true);
    UiEventSystem::Of(engine);
    OfflineAdNetwork::Install(engine, OfflineAdSettings{});
    // In memory: a store file would be created and written for every press.
    engine.SetPrefs(Prefs::Open(":memory:"));
    SceneManager& scenes = SceneManager::Of(engine);
    scenes.LoadBuildList(std::string(TARMAC_SOURCE_DIR) + "/content/build.json");
    scenes.LoadSceneFileNow(std::string(TARMAC_SOURCE_DIR) + "/content/" + scene);
    engine.Step(kDt);  // Awake and Start
  }
  std::vector<Button*> Buttons() const { return engine.FindObjectsOfType<Button>(true); }
  std::string Errors() const {
    std::string out;
    for (const LogLine& l : engine.log.Lines())
      if (l.level == LogLevel::Error) out += "  " + l.text + "\n";
    return out;
  }
  Engine engine;
};

// Opens the panels above the button, outermost first, as the game would before showing it.
void OpenPanelsAbove(GameObject& g) {
  std::vector<GameObject*> chain;
  for (Transform* t = &g.transform(); t; t = t->parent()) chain.push_back(&t->gameObject());
  for (auto it = chain.rbegin(); it != chain.rend(); ++it)
    if (!(*it)->activeSelf()) (*it)->SetActive(true);
}

class SceneButtonsTest : public ::testing::TestWithParam<std::string> {};

TEST_P(SceneButtonsTest, EveryButtonPressesWithoutAnError) {
  std::vector<std::string> paths;
  {
    SceneRun first(GetParam());
    ASSERT_EQ(first.Errors(), "") << "the scene itself writes errors before any press";
    for (Button* b : first.Buttons()) paths.push_back(b->gameObject().Path());
  }
  for (std::size_t i = 0; i < paths.size(); ++i) {
    SceneRun run(GetParam());
    const std::vector<Button*> buttons = run.Buttons();
    ASSERT_EQ(buttons.size(), paths.size());
    Button& button = *buttons[i];
    ASSERT_EQ(button.gameObject().Path(), paths[i]);
    OpenPanelsAbove(button.gameObject());
    // Pressed for real: an inactive button would ignore the click and prove nothing.
    ASSERT_TRUE(button.isActiveAndEnabled()) << "'" << paths[i] << "' is still inactive with its panels open";
    const std::size_t loadsBefore = SceneManager::Of(run.engine).Loads().size();
    button.Click();

    // Until a load starts: what it loads is the target's own test.
    SceneManager& scenes = SceneManager::Of(run.engine);
    for (double t = 0; t < kSecondsAfterPress && scenes.Loads().size() == loadsBefore; t += kDt) run.engine.Step(kDt);

    EXPECT_EQ(run.Errors(), "") << "pressing '" << paths[i] << "'";
    for (std::size_t l = loadsBefore; l < scenes.Loads().size(); ++l) {
      const AsyncOperation& load = *scenes.Loads()[l];
      // A scene opened from a file outside the list restarts by loading its file again.
      const bool restartOfThisFile = !load.file().empty() && load.file() == run.engine.ActiveScene().path;
      EXPECT_TRUE(restartOfThisFile || (load.buildIndex() >= 0 && load.buildIndex() < scenes.sceneCountInBuildSettings()))
          << "pressing '" << paths[i] << "' loads build index " << load.buildIndex() << " of a list of "
          << scenes.sceneCountInBuildSettings();
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Content, SceneButtonsTest, ::testing::ValuesIn(FindScenes()),
                         [](const auto& info) { return TestName(info.param); });

}  // namespace
}  // namespace tarmac
