/*
 * Gives driving tests a small race they can load and step. The fixture's constructor clears static
 * state shared between tests, writes the car templates and the scene, and registers the build
 * list. Load then loads the scene, looks up the camera and its VehicleCamera, and steps one frame
 * so that the car exists. Until Load has run, cameraObject and vc are null, so car(), carBody(),
 * cam() and lens() must not be called. After it, tests advance with Frames and read the results
 * through the accessors.
 */
#pragma once
// A small race scene written to a temp folder: flat ground, a start point, two car templates
// (the first with two camera viewpoints, the second with none), the main camera with its
// VehicleCamera, and a canvas with the driving display and the race-info panel. The scene is
// the second entry of a build list, so it loads as build index 1.
#include <gtest/gtest.h>

#include <string>

#include "ads/ads_controller.h"
#include "driving/driving_display.h"
#include "driving/steering_wheel.h"
#include "driving/vehicle_camera.h"
#include "flow/progress_keys.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/camera.h"
#include "platform/scene/scene_manager.h"
#include "platform/store/prefs.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "platform/vehicle/vehicle_controller.h"
#include "support/temp_dir.h"

namespace tarmac::testing {

// The viewpoints text is pasted in as it stands, so it must be a whole JSON array of paths below
// the car's root, such as ["Views/Top"], or [] for none. The name goes between quotes without
// escaping. Both cars get the same Views children; only the list that refers to them differs.
inline std::string CarTemplate(const std::string& name, const std::string& viewpoints) {
  return R"({ "name": ")" + name + R"(", "tag": "Vehicle",
    "components": [
      { "type": "Rigidbody", "mass": 1200, "centerOfMass": [0, 0.4, 0] },
      { "type": "BoxCollider", "center": [0, 0.75, 0], "size": [1.8, 1.0, 4.2] },
      { "type": "VehicleController", "cameraViewpoints": )" + viewpoints + R"( } ],
    "children": [
      { "name": "Wheels", "children": [
          { "name": "FrontLeft", "position": [-0.8, 0.34, 1.35] }, { "name": "FrontRight", "position": [0.8, 0.34, 1.35] },
          { "name": "RearLeft", "position": [-0.8, 0.34, -1.35] }, { "name": "RearRight", "position": [0.8, 0.34, -1.35] } ] },
      { "name": "Views", "children": [
          { "name": "Bumper", "position": [0, 0.9, 2.2] },
          { "name": "Top", "position": [0, 9, -7], "rotation": [45, 0, 0] } ] } ] })";
}

// The names after @ must match the template files the fixture writes beside the scene. Start is
// off the origin and turned 90 degrees, so a car placed there can be told from one left at the
// default position. The Ok button reaches VehicleCamera by object name and method name, so
// renaming either breaks the click.
inline const char* kRaceScene = R"({ "objects": [
  { "name": "Ground", "position": [0, -0.5, 0], "components": [ { "type": "BoxCollider", "size": [600, 1, 600] } ] },
  { "name": "Start", "position": [10, 0.2, 20], "rotation": [0, 90, 0] },
  { "name": "Main Camera", "tag": "MainCamera", "position": [0, 5, 0],
    "components": [ { "type": "Camera" },
                    { "type": "VehicleCamera", "Race_info_Panel": "Canvas/RaceInfo", "StartPoint": "Start",
                      "Car_prefab": ["@car_a.json", "@car_b.json"],
                      "CarUI": { "tachometerNeedle": "Canvas/Tacho/Needle", "barShiftGUI": "Canvas/Shift/Bar",
                                 "speedText": "Canvas/Speed", "GearText": "Canvas/Gear" } } ] },
  { "name": "Canvas", "components": [ { "type": "Canvas" }, { "type": "RectTransform" } ],
    "children": [
      { "name": "Speed", "components": [ { "type": "RectTransform" }, { "type": "Text" } ] },
      { "name": "Gear", "components": [ { "type": "RectTransform" }, { "type": "Text" } ] },
      { "name": "Tacho", "components": [ { "type": "RectTransform" }, { "type": "Image" } ],
        "children": [ { "name": "Needle", "components": [ { "type": "RectTransform" }, { "type": "Image" } ] } ] },
      { "name": "Shift", "components": [ { "type": "RectTransform" }, { "type": "Image" } ],
        "children": [ { "name": "Bar", "components": [ { "type": "RectTransform" }, { "type": "Image" } ] } ] },
      { "name": "RaceInfo", "components": [ { "type": "RectTransform" }, { "type": "Image" } ],
        "children": [ { "name": "Ok", "components": [
            { "type": "RectTransform" }, { "type": "Image" },
            { "type": "Button", "onClick": [ { "target": "Main Camera", "call": "VehicleCamera.Hide_Race_Info_Panel_okbtn" } ] } ] } ] } ] }
] })";

class DrivingSceneTest : public ::testing::Test {
 protected:
  static constexpr double kDt = 0.02;

  DrivingSceneTest() {
    // These are statics that outlive each test's engine; without the reset, values left by one
    // test would carry into the next.
    SteeringWheel::axis = 0;
    AdsController::banner_hide = 0;
    AdsController::adcounter = 0;
    dir.Write("car_a.json", CarTemplate("Car A", R"(["Views/Bumper", "Views/Top"])"));
    dir.Write("car_b.json", CarTemplate("Car B", "[]"));
    scenePath = dir.Write("race.json", kRaceScene);
    // home.json only fills index 0 so that the race gets index 1. The fixture writes no such file,
    // so a test that loads index 0 has to write it first.
    scenes().SetBuildList({dir.Path("home.json"), scenePath});
  }

  SceneManager& scenes() { return SceneManager::Of(engine); }
  // Loads the race as build index 1, or from its file alone (outside the build list), and runs
  // its first frame: the car is spawned.
  void Load(bool inBuildList = true) {
    if (inBuildList) {
      scenes().LoadSceneNow(1);
    } else {
      // Emptied first, or the scene's path would still be found in the list at index 1.
      scenes().SetBuildList({});
      scenes().LoadSceneFileNow(scenePath);
    }
    // Looked up anew on every Load, since the objects of an earlier scene may be gone.
    cameraObject = engine.Find("Main Camera");
    vc = cameraObject->GetComponent<VehicleCamera>();
    engine.Step(kDt);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine.Step(kDt);
  }

  // Any object by its path, inactive ones too.
  GameObject* Object(const std::string& path) const {
    // Compares full paths one by one: the first match wins, and an unknown path gives null.
    for (GameObject* g : engine.AllObjects())
      if (g->Path() == path) return g;
    return nullptr;
  }
  // Reads carScript on each call, so after a change of car it follows whatever VehicleCamera
  // currently holds.
  VehicleController& car() { return *vc->carScript; }
  Transform& carBody() { return *vc->target; }
  Transform& cam() { return cameraObject->transform(); }
  Camera& lens() { return *cameraObject->GetComponent<Camera>(); }
  // There is no null check: the path must name an object that has a Text.
  Text& UiText(const char* path) { return *engine.Find(path)->GetComponent<Text>(); }
  // Joins the logged errors, one per line, leaving out other levels. An empty result means none
  // were logged, and the text can double as a failure message.
  std::string Errors() const {
    std::string all;
    for (const LogLine& l : engine.log.Lines())
      if (l.level == LogLevel::Error) all += l.text + "\n";
    return all;
  }

  // Declared before engine and therefore destroyed after it, so the folder object outlives
  // everything that loads from it.
  TempDir dir;
  std::string scenePath;
  Engine engine;
  GameObject* cameraObject = nullptr;
  VehicleCamera* vc = nullptr;
};

}  // namespace tarmac::testing
