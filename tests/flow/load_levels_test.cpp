// The four scene moves of Load_Levels: when the panel shows, when the load starts, what it loads
// and which flags it writes.
#include <gtest/gtest.h>

#include "flow/level_order.h"
#include "flow/load_levels.h"
#include "flow/flow_fixture.h"
#include "flow/pause_menu.h"

namespace tarmac {
namespace {

struct Move {
  const char* button;
  double panelAt;  // seconds from the press until the frame in which the panel shows
  double loadAt;   // seconds from the press until the frame in which the load starts
  int fromLevel;
  int loaded;
};

class LoadLevelsTest : public testing::FlowTest {
 protected:
  Load_Levels& Loader() { return Get<Load_Levels>("Loader"); }
  void Press(const std::string& handler) {
    Load_Levels& l = Loader();
    l.Type().FindHandler(handler)->call(&l, l, {});
  }
};

TEST_F(LoadLevelsTest, EachMoveShowsThePanelAndLoadsOnItsFrame) {
  const Move moves[] = {
      {"Home", 0, 0, 5, 0},       {"Next", 0, 0, 5, 6},     {"Restart", 0.5, 1.5, 5, 5},
      {"Skip_it", 2.0, 2.6, 5, 6}, {"Next", 0, 0, 11, 1},    {"Skip_it", 2.0, 2.6, 11, 1},
  };
  for (const Move& m : moves) {
    SCOPED_TRACE(std::string(m.button) + " from " + std::to_string(m.fromLevel));
    Reset();
    scenes().LoadSceneNow(m.fromLevel);
    const std::size_t loadsBefore = scenes().Loads().size();
    AdsController::banner_hide = 1;
    AdsController::adcounter = 0;
    GameObject& panel = Object("Canvas/LoadingPanel");
    ASSERT_FALSE(panel.activeSelf());
    Press(m.button);
    EXPECT_EQ(AdsController::banner_hide, 0);
    EXPECT_EQ(AdsController::adcounter, 1);
    const double pressed = engine().time.time;  // the press comes before this frame runs
    EXPECT_NEAR(StepUntil([&] { return panel.activeSelf(); }) - pressed, m.panelAt, 1e-9);
    EXPECT_NEAR(StepUntil([&] { return scenes().Loads().size() > loadsBefore; }) - pressed, m.loadAt, 1e-9);
    ASSERT_GT(scenes().Loads().size(), loadsBefore);
    EXPECT_EQ(scenes().Loads().back()->buildIndex(), m.loaded);
    EXPECT_EQ(Loader().async, scenes().Loads().back());
    // The slider follows the pending load, as it stands when the frame runs.
    const float before = scenes().Loads().back()->progress();
    engine().Step(kDt);
    EXPECT_FLOAT_EQ(Get<Slider>("Canvas/LoadingPanel/Bar").value, before);
  }
}

// A move pressed while the game is paused (a script's call, a button the pause panel does not
// cover) closes the pause menu and sets the clock going, so its waits end; until it has loaded,
// nothing pauses again.
TEST_F(LoadLevelsTest, AMovePressedInAPauseClosesThePauseMenuAndReachesItsLoad) {
  const Move moves[] = {{"Restart", 0.5, 1.5, 5, 5}, {"Skip_it", 2.0, 2.6, 5, 6}, {"Home", 0, 0, 5, 0}};
  for (const Move& m : moves) {
    SCOPED_TRACE(m.button);
    Reset();
    scenes().LoadSceneNow(m.fromLevel);
    engine().Step(kDt);
    Pause_Menu& menu = Get<Pause_Menu>("Pause Menu");
    menu.Pause();
    ASSERT_TRUE(menu.paused);
    ASSERT_EQ(engine().time.timeScale, 0);
    const long pressFrame = engine().time.frameCount;
    engine().Step(kDt, [&] { Press(m.button); });  // as a click arrives, inside the frame
    EXPECT_FALSE(menu.paused);
    EXPECT_FALSE(Object("Canvas/Pause").activeSelf());
    EXPECT_EQ(engine().time.timeScale, 1);
    engine().input.PressKey("Escape");
    engine().Step(kDt);
    menu.Pause();
    EXPECT_FALSE(menu.paused) << "no pause while the move is under way";
    StepUntil([&] { return !scenes().Loads().empty(); });
    ASSERT_FALSE(scenes().Loads().empty());
    EXPECT_EQ(scenes().Loads().back()->buildIndex(), m.loaded);
    // On time, counted from the frame after the press: the press's own frame was still paused.
    const long frames = std::lround(m.loadAt / kDt);
    EXPECT_GE(scenes().Loads().back()->startFrame() - pressFrame, frames);
    EXPECT_LE(scenes().Loads().back()->startFrame() - pressFrame, frames + 1);
  }
}

TEST_F(LoadLevelsTest, TheActiveIndexIsReadWhenTheLoadStartsNotAtThePress) {
  scenes().LoadSceneNow(5);
  engine().DontDestroyOnLoad(&Object("Loader"));
  engine().DontDestroyOnLoad(&Object("Canvas"));
  Press("Skip_it");
  engine().Step(kDt);
  scenes().LoadSceneNow(7);
  ASSERT_GT(StepUntil([&] { return !scenes().Loads().empty(); }), 0.0);
  EXPECT_EQ(scenes().Loads().back()->buildIndex(), 8);
}

TEST_F(LoadLevelsTest, TwoPressesGiveTwoLoadsAndAsyncFollowsTheLater) {
  scenes().LoadSceneNow(5);
  Press("Restart");
  engine().Step(kDt);
  Press("Restart");
  StepUntil([&] { return scenes().Loads().size() == 2; });
  ASSERT_EQ(scenes().Loads().size(), 2u);
  EXPECT_EQ(Loader().async, scenes().Loads()[1]);
}

TEST_F(LoadLevelsTest, SliderIsLeftAloneBeforeALoadAndAfterItIsDone) {
  scenes().LoadSceneNow(5);
  engine().DontDestroyOnLoad(&Object("Loader"));
  engine().DontDestroyOnLoad(&Object("Canvas"));
  Slider& bar = Get<Slider>("Canvas/LoadingPanel/Bar");
  bar.SetValue(0.33f);
  engine().Step(kDt);
  EXPECT_FLOAT_EQ(bar.value, 0.33f);
  Press("Next");
  StepUntil([&] { return Loader().async->isDone(); });
  bar.SetValue(0.5f);
  engine().Step(kDt);
  EXPECT_FLOAT_EQ(bar.value, 0.5f);
  EXPECT_EQ(scenes().ActiveBuildIndex(), 6);
}

TEST_F(LoadLevelsTest, AMissingPanelEndsTheMoveBeforeItLoads) {
  scenes().LoadSceneNow(5);
  Loader().loadingScreen.Reset();
  EXPECT_THROW(Press("Home"), MissingReferenceError);
  EXPECT_TRUE(scenes().Loads().empty());
  EXPECT_EQ(AdsController::adcounter, 0) << "steps after the failing one are skipped";
  Pause_Menu& menu = Get<Pause_Menu>("Pause Menu");
  menu.Pause();
  EXPECT_TRUE(menu.paused) << "a move that never began leaves the pause to the player";
}

// A move to an index the build list does not have: one line names the index and the list's
// length, the panel goes away again and the player stays in the scene.
struct MoveOutside {
  const char* name;
  const char* button;
  int listLength;  // the first entries of the game's build list
  int fromLevel;   // loaded by index, or -1 to open level 5's file outside the list
  int index;       // the index the move asks for
};

TEST_F(LoadLevelsTest, AMoveOutsideTheBuildListLeavesThePlayerWhereTheyWere) {
  const MoveOutside cases[] = {
      {"next past a short list", "Next", 3, 2, 3},
      {"skip past a short list", "Skip_it", 3, 2, 3},
  };
  for (const MoveOutside& c : cases) {
    SCOPED_TRACE(c.name);
    Reset();
    std::vector<std::string> list = scenes().BuildList();
    const std::string level5 = list.at(5);
    list.resize(static_cast<std::size_t>(c.listLength));
    scenes().SetBuildList(list);
    if (c.fromLevel >= 0) scenes().LoadSceneNow(c.fromLevel);
    else scenes().LoadSceneFileNow(level5);
    const std::string scene = engine().ActiveScene().name;
    Press(c.button);
    for (int i = 0; i < 200; ++i) engine().Step(kDt);
    EXPECT_TRUE(scenes().Loads().empty());
    EXPECT_EQ(engine().ActiveScene().name, scene);
    EXPECT_FALSE(Object("Canvas/LoadingPanel").activeSelf());
    std::vector<std::string> errors;
    for (const LogLine& l : engine().log.Lines())
      if (l.level == LogLevel::Error) errors.push_back(l.text);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "scene move to build index " + std::to_string(c.index) + " refused: the build list has " +
                             std::to_string(c.listLength) + " scenes; staying in this one");
    Pause_Menu& menu = Get<Pause_Menu>("Pause Menu");
    menu.Pause();
    EXPECT_TRUE(menu.paused) << "the pause opens again once the move is refused";
  }
}

// A scene opened from its file, outside a short list, has no build index to load again: Restart
// loads its file again, with the panel up while it loads.
TEST_F(LoadLevelsTest, ARestartOfASceneOutsideTheListLoadsItsFileAgain) {
  std::vector<std::string> list = scenes().BuildList();
  const std::string level5 = list.at(5);
  list.resize(2);
  scenes().SetBuildList(list);
  scenes().LoadSceneFileNow(level5);
  const std::string scene = engine().ActiveScene().name;
  Press("Restart");
  for (int i = 0; i < 200; ++i) engine().Step(kDt);
  ASSERT_EQ(scenes().Loads().size(), 1u);
  EXPECT_EQ(scenes().Loads()[0]->buildIndex(), -1);
  EXPECT_EQ(scenes().Loads()[0]->file(), level5);
  EXPECT_TRUE(scenes().Loads()[0]->isDone());
  EXPECT_EQ(engine().ActiveScene().name, scene);
  EXPECT_EQ(engine().ActiveScene().path, level5);
  for (const LogLine& l : engine().log.Lines()) EXPECT_NE(l.level, LogLevel::Error) << l.text;
}

struct NextCase {
  int active;
  int next;
};

TEST_F(LoadLevelsTest, NextLevelAfterTheLastGoesBackToTheScreenAfterTheGarage) {
  const NextCase cases[] = {{0, 1}, {2, 3}, {10, 11}, {11, 1}};
  for (const NextCase& c : cases) {
    scenes().LoadSceneNow(c.active);
    EXPECT_EQ(levels::NextLevelIndex(scenes()), c.next) << "from " << c.active;
  }
}

}  // namespace
}  // namespace tarmac
