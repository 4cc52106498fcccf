// The chase camera's start of a race: the stored car spawned at the start point, the level
// recorded, and the race-info panel with its ad flags; and a stored car the list does not have.
#include <gtest/gtest.h>

#include "driving_scene_fixture.h"
#include "platform/ui/button.h"

namespace tarmac::testing {
namespace {

using VehicleCameraSpawnTest = DrivingSceneTest;

// The spawn happens inside Load, so stored values have to be written before it is called, here as
// in the tests below. Both cases run in the same engine, and the second Load has to replace the
// first race completely.
TEST_F(VehicleCameraSpawnTest, SpawnsTheStoredCarAtTheStartPoint) {
  struct Case {
    const char* name;
    int storedCar;  // -1: nothing stored
    const char* car;
    std::size_t viewpoints;
  };
  const Case cases[] = {{"nothing stored is car 0", -1, "Car A", 2}, {"car 1", 1, "Car B", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine.prefs().SetInt(progress::kCurrentCar, c.storedCar < 0 ? 0 : c.storedCar);
    Load();
    ASSERT_TRUE(vc->target) << Errors();
    EXPECT_EQ(vc->target->gameObject().name, c.car);
    EXPECT_NEAR(Vector3::Distance(carBody().position(), {10, 0.2f, 20}), 0, 0.05f);
    // A yaw of 90 degrees means the car heads along +x.
    EXPECT_NEAR(carBody().eulerAngles().y, 90, 0.5f);
    EXPECT_EQ(vc->carScript.Get(), carBody().gameObject().GetComponent<VehicleController>());
    EXPECT_EQ(vc->myRigidbody.Get(), carBody().gameObject().GetComponent<Rigidbody>());
    // The car's own list, not a copy.
    EXPECT_EQ(vc->cameraSwitchView, &car().cameraViewpoints);
    EXPECT_EQ(vc->Viewpoints().size(), c.viewpoints);
    // In the second case this also shows that the car of the first race went away with its scene.
    EXPECT_EQ(engine.FindObjectsOfType<VehicleController>().size(), 1u);
    EXPECT_EQ(Errors(), "");
  }
}

// The 7 stored beforehand proves that the 1 was written by this load. No frame is stepped before
// the check, so recording the level in a later frame step would fail here.
TEST_F(VehicleCameraSpawnTest, RecordsTheRaceAsTheCurrentLevelBeforeItsFirstFrame) {
  engine.prefs().SetInt(progress::kCurrentLevelNumber, 7);
  Load();
  EXPECT_EQ(engine.prefs().GetInt(progress::kCurrentLevelNumber), 1);
}

TEST_F(VehicleCameraSpawnTest, AScenePlayedFromItsFileLeavesTheLevelProgressAlone) {
  engine.prefs().SetInt(progress::kCurrentLevelNumber, 7);
  // Loaded this way the scene has no place in the build list, so there is no level number to
  // record.
  Load(false);
  EXPECT_EQ(engine.prefs().GetInt(progress::kCurrentLevelNumber), 7);
  EXPECT_TRUE(vc->target) << "the race still runs";
}

TEST_F(VehicleCameraSpawnTest, ShowsTheRaceInfoPanelOneSecondInAndItsOkButtonHidesIt) {
  Load();
  GameObject* panel = Object("Canvas/RaceInfo");
  EXPECT_FALSE(panel->activeSelf());
  EXPECT_EQ(AdsController::banner_hide, 0);
  double shownAt = -1;
  // The loop is bounded, and shownAt stays at -1 if the panel never comes up, which then fails the
  // check on the time.
  for (int i = 0; i < 100 && shownAt < 0; ++i) {
    // Read before the step, so that shownAt is the time at which the frame showing the panel
    // began.
    const double t = engine.time.time;
    engine.Step(kDt);
    if (panel->activeSelf()) shownAt = t;
  }
  EXPECT_NEAR(shownAt, 1.0, 1e-6);
  EXPECT_EQ(AdsController::banner_hide, 1);
  EXPECT_EQ(AdsController::adcounter, 0);

  Object("Canvas/RaceInfo/Ok")->GetComponent<Button>()->Click();
  EXPECT_FALSE(panel->activeSelf());
  EXPECT_EQ(AdsController::banner_hide, 0);
  EXPECT_EQ(AdsController::adcounter, 1);
  // Sixty frames last longer than the one-second delay, so a timer that repeated would bring the
  // panel back within them.
  Frames(60);
  EXPECT_FALSE(panel->activeSelf()) << "shown once only";
}

TEST_F(VehicleCameraSpawnTest, AStoredCarOutsideTheListRacesCarZeroWithOneLogLine) {
  // The list holds two cars, so 2 is the first index past its end and -1 lies just below its
  // start.
  for (int stored : {2, -1}) {
    SCOPED_TRACE(stored);
    // Cleared in each round so that the line count below covers this load alone.
    engine.log.Clear();
    engine.prefs().SetInt(progress::kCurrentCar, stored);
    Load();
    ASSERT_TRUE(vc->target);
    EXPECT_EQ(vc->target->gameObject().name, "Car A");
    EXPECT_TRUE(vc->carScript);
    EXPECT_EQ(engine.FindObjectsOfType<VehicleController>().size(), 1u);
    // Errors stays empty while the log has one line: falling back to car 0 is logged, but not as
    // an error.
    EXPECT_TRUE(Errors().empty()) << Errors();
    ASSERT_EQ(engine.log.Lines().size(), 1u);
    EXPECT_NE(engine.log.Lines()[0].text.find("Current_Car " + std::to_string(stored)), std::string::npos)
        << engine.log.Lines()[0].text;
    EXPECT_EQ(engine.prefs().GetInt(progress::kCurrentCar), stored) << "the store is only read";
  }
}

TEST_F(VehicleCameraSpawnTest, AnEmptyCarListSpawnsNothingAndTheRaceStandsStill) {
  std::string scene = kRaceScene;
  const std::string cars = R"(["@car_a.json", "@car_b.json"])";
  // The text must match the scene's list exactly. If it does not, find returns npos and replace
  // throws std::out_of_range, so the test fails instead of running with the full list.
  scene.replace(scene.find(cars), cars.size(), "[]");
  dir.Write("race.json", scene);
  engine.log.Clear();
  // This flag is static and outlives a scene, so it is zeroed here to make the 1 at the end come
  // from this race.
  AdsController::banner_hide = 0;
  engine.prefs().SetInt(progress::kCurrentLevelNumber, 7);
  Load();
  EXPECT_FALSE(vc->target);
  EXPECT_TRUE(engine.FindObjectsOfType<VehicleController>().empty());
  // Car 0 is what the spawn falls back to elsewhere, but in an empty list even index 0 is out of
  // range, so this is a real error.
  EXPECT_NE(Errors().find("Car_prefab index 0 is outside"), std::string::npos) << Errors();
  // What the spawn wrote before it failed stays written.
  EXPECT_EQ(engine.prefs().GetInt(progress::kCurrentLevelNumber), 1);
  const Vector3 before = cam().position();
  // Long enough to pass the one-second mark at which the panel is due, as well as to show that the
  // camera stands still.
  Frames(60);
  EXPECT_EQ(cam().position(), before) << "every frame step does nothing";
  EXPECT_EQ(engine.log.Lines().size(), 1u) << "one error, at the spawn";
  EXPECT_TRUE(Object("Canvas/RaceInfo")->activeSelf()) << "the panel still shows";
  EXPECT_EQ(AdsController::banner_hide, 1);
}

TEST_F(VehicleCameraSpawnTest, ACarTemplateWithoutAControllerIsReportedOnce) {
  // Replaces the template of car 1 before the scene is loaded. It still has a body and a collider,
  // so only the controller is absent.
  dir.Write("car_b.json", R"({ "name": "Shell", "components": [ { "type": "Rigidbody" }, { "type": "BoxCollider" } ] })");
  engine.prefs().SetInt(progress::kCurrentCar, 1);
  Load();
  // Several frames are run because an error raised in the frame step would add a line each time,
  // and the count below would exceed one.
  Frames(10);
  EXPECT_NE(Errors().find("car 1 ('Shell') has no VehicleController on its root"), std::string::npos) << Errors();
  EXPECT_EQ(engine.log.Lines().size(), 1u);
}

}  // namespace
}  // namespace tarmac::testing
