// The car template in content/cars and the table of what each car does.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "app/cars_table.h"
#include "platform/physics/rigidbody.h"
#include "platform/vehicle/vehicle_controller.h"

namespace tarmac::app {
namespace {

const std::string kCar = std::string(TARMAC_SOURCE_DIR) + "/content/cars/car_00.json";

TEST(CarTemplate, SetsEveryTuningFieldAndItsReferencesResolve) {
  std::ifstream in(kCar);
  nlohmann::json j = nlohmann::json::parse(in);
  const nlohmann::json* vc = nullptr;
  for (auto& c : j["components"])
    if (c["type"] == "VehicleController") vc = &c;
  ASSERT_NE(vc, nullptr);
  // A template sets every number: a field left to the code's default is a missing line.
  for (const FieldDesc& f : TypeOf<VehicleController>().fields) {
    if (f.IsRuntime()) continue;
    EXPECT_TRUE(vc->contains(f.name)) << "car_00.json does not set " << f.name;
  }

  Engine engine;
  GameObject* root = SpawnCarTemplate(engine, kCar, {0, 1, 0});
  EXPECT_EQ(root->name, "Car 0");
  EXPECT_EQ(root->tag, "Vehicle");
  auto* car = root->GetComponent<VehicleController>();
  ASSERT_NE(car, nullptr);
  EXPECT_EQ(car->wheelFrontLeft.Get(), root->transform().Find("Wheels/FrontLeft"));
  EXPECT_EQ(car->wheelRearRight.Get(), root->transform().Find("Wheels/RearRight"));
  ASSERT_EQ(car->cameraViewpoints.size(), 3u);
  EXPECT_EQ(car->cameraViewpoints[0].Get(), root->transform().Find("CameraViews/Chase"));
  EXPECT_EQ(root->GetComponent<Rigidbody>()->mass, 1200);
  EXPECT_EQ(car->gearRatios.size(), 6u);
}

TEST(CarTemplate, BadFilesAreRefusedNamingWhereAndLeaveNothing) {
  auto dir = std::filesystem::temp_directory_path() / "tarmac_cars_test";
  std::filesystem::create_directories(dir);
  struct Case {
    const char* text;
    const char* message;
  };
  const Case cases[] = {
      {"{ \"name\": ", "not valid JSON"},
      {R"({"name": "C", "components": [{"type": "Rigidbody", "mas": 3}]})", "object 'C': field 'Rigidbody.mas': unknown field of Rigidbody"},
      {R"({"name": "C", "components": [{"type": "Rigidbody", "mass": "heavy"}]})",
       "object 'C': field 'Rigidbody.mass': expected a number, got a string"},
      {R"({"name": "C", "components": [{"type": "VehicleController", "wheelFrontLeft": "Wheels/Nope"}]})",
       "no object at path 'Wheels/Nope'"},
      {R"({"name": "C", "components": [{"type": "VehicleController", "speedValue": 3}]})",
       "field 'VehicleController.speedValue': exists only at run time"},
      {R"({"name": "C", "position": [1, 2]})", "object 'C': field 'position': expected [x, y, z]"},
  };
  for (const Case& c : cases) {
    auto path = (dir / "bad.json").string();
    std::ofstream(path) << c.text;
    Engine engine;
    try {
      SpawnCarTemplate(engine, path, {});
      ADD_FAILURE() << "accepted: " << c.text;
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what() << "\n  wanted: " << c.message;
      EXPECT_EQ(std::string(e.what()).rfind(path, 0), 0u) << "names the file: " << e.what();
    }
    EXPECT_TRUE(engine.AllObjects().empty()) << c.text;
  }
  std::ostringstream out;
  EXPECT_EQ(RunCarsTable({(dir / "missing.json").string()}, out), 1);
  EXPECT_NE(out.str().find("missing.json: cannot be read"), std::string::npos) << out.str();
}

TEST(CarsTable, DrivesTheCarAndPrintsItsFigures) {
  CarFigures f = MeasureCar(kCar);
  EXPECT_EQ(f.name, "Car 0");
  EXPECT_GT(f.zeroToHundred, 3);
  EXPECT_LT(f.zeroToHundred, 9);
  EXPECT_GT(f.topSpeed, 180);
  EXPECT_LT(f.topSpeed, 320);
  EXPECT_GT(f.brakingDistance, 20);
  EXPECT_LT(f.brakingDistance, 45);
  EXPECT_EQ(f.gearsUsed, (std::vector<int>{1, 2, 3, 4, 5, 6}));

  std::ostringstream out;
  EXPECT_EQ(RunCarsTable({kCar}, out), 0);
  std::string table = out.str();
  EXPECT_EQ(table.rfind("car", 0), 0u) << table;
  EXPECT_NE(table.find("Car 0"), std::string::npos) << table;
  EXPECT_NE(table.find(" 1 2 3 4 5 6"), std::string::npos) << table;
}

}  // namespace
}  // namespace tarmac::app
