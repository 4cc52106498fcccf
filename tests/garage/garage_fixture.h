#pragma once
// A small garage written to a temp folder: a rig with Car_Select orbiting a turntable, the main
// camera under it, a chosen number of car models priced 100 · index, and a canvas with the coin
// text, the buy panel with its price, the notice of a refused purchase and the loading panel. The garage is build index 0 and an
// empty scene index 1, where Select_Car leads.
#include <gtest/gtest.h>

#include <string>

#include "flow/progress_keys.h"
#include "garage/car_select.h"
#include "platform/render/camera.h"
#include "platform/scene/scene_manager.h"
#include "platform/store/prefs.h"
#include "platform/ui/text.h"
#include "support/temp_dir.h"

namespace tarmac::testing {

// `more` is added to the scene's objects: object entries, each preceded by a comma.
inline std::string GarageScene(int cars, const std::string& more = "") {
  std::string models, prefabs;
  for (int k = 0; k < cars; ++k) {
    const std::string n = std::to_string(k);
    models += std::string(k ? ", " : "") + R"({ "name": "Car )" + n + R"(", "active": false })";
    prefabs += std::string(k ? ", " : "") + R"({ "vehicle": "Turntable/Car )" + n + R"(", "price": )" +
               std::to_string(100 * k) + " }";
  }
  return R"({ "objects": [
    { "name": "Rig", "components": [ { "type": "Car_Select", "Total_Coin": "Canvas/Coins", "loadingScreen": "Canvas/Loading",
        "loadingBar": "Canvas/Loading/Bar", "Buy_Panel": "Canvas/Buy", "vehicleRoot": "Turntable",
        "vehicle_cost": "Canvas/Buy/Cost", "notEnoughPanel": "Canvas/Short", "notEnoughText": "Canvas/Short/Text",
        "Car_prefabs": [ )" + prefabs + R"( ] } ],
      "children": [ { "name": "Main Camera", "tag": "MainCamera", "position": [0, 2, -8],
                      "components": [ { "type": "Camera", "fieldOfView": 60 } ] } ] },
    { "name": "Turntable", "position": [0, 0, 2], "children": [ )" + models + R"( ] },
    { "name": "Canvas", "components": [ { "type": "Canvas" }, { "type": "RectTransform" } ], "children": [
      { "name": "Coins", "components": [ { "type": "RectTransform" }, { "type": "Text" } ] },
      { "name": "Buy", "components": [ { "type": "RectTransform" } ], "children": [
          { "name": "Cost", "components": [ { "type": "RectTransform" }, { "type": "Text" } ] } ] },
      { "name": "Short", "components": [ { "type": "RectTransform" } ], "children": [
          { "name": "Text", "components": [ { "type": "RectTransform" }, { "type": "Text" } ] } ] },
      { "name": "Loading", "active": false, "components": [ { "type": "RectTransform" } ], "children": [
          { "name": "Bar", "components": [ { "type": "RectTransform" }, { "type": "Slider" } ] } ] } ] } )" +
         more + " ] }";
}

class GarageTest : public ::testing::Test {
 protected:
  static constexpr double kDt = 0.02;

  // Opens a garage of `cars` cars with the store as the case sets it before the first frame.
  void Open(int cars, const std::function<void(Prefs&)>& store = {}) {
    engine_ = std::make_unique<Engine>();
    dir_.Write("garage.json", GarageScene(cars, MoreObjects()));
    dir_.Write("next.json", R"({ "objects": [] })");
    dir_.Write("build.json", R"({ "scenes": ["garage.json", "next.json"] })");
    SceneManager& scenes = SceneManager::Of(*engine_);
    scenes.LoadBuildList(dir_.Path("build.json"));
    if (store) store(engine_->prefs());
    scenes.LoadSceneNow(0);
    engine_->Step(kDt);
  }
  // Objects a derived fixture adds to the garage scene (see GarageScene).
  virtual std::string MoreObjects() const { return ""; }
  Engine& engine() { return *engine_; }
  Car_Select& Garage() { return *engine().Find("Rig")->GetComponent<Car_Select>(); }
  Prefs& prefs() { return engine().prefs(); }
  bool Shown(const std::string& path) {
    for (GameObject* g : engine().AllObjects())
      if (g->Path() == path) return g->activeSelf();
    throw std::runtime_error("no object " + path);
  }
  bool BuyPanelShown() { return Shown("Canvas/Buy"); }
  // The one car model on display, or -1 when there is not exactly one.
  int CarShown(int cars) {
    int shown = -1;
    for (int k = 0; k < cars; ++k) {
      if (!Shown("Turntable/Car " + std::to_string(k))) continue;
      if (shown >= 0) return -1;
      shown = k;
    }
    return shown;
  }

  TempDir dir_;
  std::unique_ptr<Engine> engine_;
};

}  // namespace tarmac::testing
