// The car templates in content/cars and the table of what each car does.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "app/cars_table.h"
#include "platform/audio/audio_mixer.h"
#include "platform/physics/rigidbody.h"
#include "platform/vehicle/vehicle_controller.h"

namespace tarmac::app {
namespace {

// Checks the car templates twice over: as data, by reading their JSON and spawning them into a
// bare engine, and as driven cars, through the measured figures and the printed table. One index
// ties everything together: it selects the template file, appears in the spawned object's name and
// picks the matching entry of the garage's list. Nothing is shared between tests except the
// content files, since each spawn gets an engine of its own. The comparisons between cars rely on
// index order being price order, so inserting or reordering a car touches the templates, the home
// scene and this count together.
constexpr int kCarCount = 10;

// The index is padded to two digits, so 7 gives car_07.json.
std::string CarPath(int index) {
  char name[32];
  std::snprintf(name, sizeof name, "car_%02d.json", index);
  return std::string(TARMAC_SOURCE_DIR) + "/content/cars/" + name;
}

const std::string kCar = CarPath(0);

// Gives the first VehicleController among the root's components, or a JSON null when there is
// none, which the caller tells apart with is_object(). A file that cannot be opened or parsed
// throws from parse instead.
nlohmann::json ControllerSettings(const std::string& path) {
  std::ifstream in(path);
  nlohmann::json j = nlohmann::json::parse(in);
  for (auto& c : j["components"])
    if (c["type"] == "VehicleController") return c;
  return nullptr;
}

// The names the garage's card shows, car by car, from the home scene's stats panel.
std::vector<std::string> GarageNames() {
  std::ifstream in(std::string(TARMAC_SOURCE_DIR) + "/content/scenes/home.json");
  const nlohmann::json home = nlohmann::json::parse(in);
  std::vector<std::string> names;
  for (const auto& object : home.at("objects")) {
    // The scene is const here, so at() would throw on an object that has no components.
    if (!object.contains("components")) continue;
    for (const auto& c : object.at("components"))
      if (c.at("type") == "CarStatsPanel")
        for (const auto& car : c.at("cars")) names.push_back(car.at("name").get<std::string>());
  }
  return names;
}

class EveryCarTemplate : public ::testing::TestWithParam<int> {};

TEST_P(EveryCarTemplate, SetsEveryTuningFieldAndSpawnsWithItsControllerRigidbodyAndWheels) {
  const std::string path = CarPath(GetParam());
  nlohmann::json vc = ControllerSettings(path);
  ASSERT_TRUE(vc.is_object()) << path << " has no VehicleController";
  // A template sets every number: a field left to the code's default is a missing line.
  for (const FieldDesc& f : TypeOf<VehicleController>().fields) {
    // Run-time fields have to be left out: a template that sets one is refused, as the speedValue
    // case further down shows.
    if (f.IsRuntime()) continue;
    EXPECT_TRUE(vc.contains(f.name)) << path << " does not set " << f.name;
  }

  Engine engine;
  engine.AddSystem(std::make_unique<AudioMixer>(engine, false));
  GameObject* root = SpawnCarTemplate(engine, path, {0, 1, 0});
  // The object is named by its index, unlike the measured figures, which carry the garage's name.
  EXPECT_EQ(root->name, "Car " + std::to_string(GetParam()));
  EXPECT_EQ(root->tag, "Vehicle");
  auto* car = root->GetComponent<VehicleController>();
  ASSERT_NE(car, nullptr);
  auto* rb = root->GetComponent<Rigidbody>();
  ASSERT_NE(rb, nullptr);
  EXPECT_GT(rb->mass, 0);
  const char* wheels[4] = {"Wheels/FrontLeft", "Wheels/FrontRight", "Wheels/RearLeft", "Wheels/RearRight"};
  // Same order as the paths above, because the loop pairs the two arrays by position.
  Ref<Transform>* refs[4] = {&car->wheelFrontLeft, &car->wheelFrontRight, &car->wheelRearLeft, &car->wheelRearRight};
  for (int i = 0; i < 4; ++i) {
    // Must come before the comparison: with the wheel missing and the reference unset, two nulls
    // would compare equal.
    ASSERT_NE(root->transform().Find(wheels[i]), nullptr) << wheels[i];
    EXPECT_EQ(refs[i]->Get(), root->transform().Find(wheels[i])) << wheels[i];
  }
  ASSERT_EQ(car->cameraViewpoints.size(), 3u);
  EXPECT_EQ(car->cameraViewpoints[0].Get(), root->transform().Find("CameraViews/Chase"));
  EXPECT_FALSE(car->gearRatios.empty());
}

// The upper end of Range is exclusive, so this runs indices 0 to 9.
INSTANTIATE_TEST_SUITE_P(Cars, EveryCarTemplate, ::testing::Range(0, kCarCount),
                         [](const ::testing::TestParamInfo<int>& info) { return "Car" + std::to_string(info.param); });

// Grip and the cornering limit never fall from one car to the next: a dearer car is never the
// less sure-footed one (how quick each is, the drive below measures).
TEST(CarTemplates, GripRisesWithTheCarIndex) {
  // Starting from zero lets the first car pass with any value that isn't negative; after that,
  // equal neighbours are allowed.
  float lastGrip = 0, lastCornering = 0;
  for (int i = 0; i < kCarCount; ++i) {
    Engine engine;
    engine.AddSystem(std::make_unique<AudioMixer>(engine, false));
    GameObject* root = SpawnCarTemplate(engine, CarPath(i), {0, 1, 0});
    auto* car = root->GetComponent<VehicleController>();
    EXPECT_GE(car->tyreGrip, lastGrip) << "car " << i;
    EXPECT_GE(car->maxCorneringAcceleration, lastCornering) << "car " << i;
    lastGrip = car->tyreGrip;
    lastCornering = car->maxCorneringAcceleration;
  }
}

TEST(CarTemplate, BadFilesAreRefusedNamingWhereAndLeaveNothing) {
  auto dir = std::filesystem::temp_directory_path() / "tarmac_cars_test";
  std::filesystem::create_directories(dir);
  struct Case {
    const char* text;
    const char* message;
  };
  // Each message is only a part of the expected error, so a case may leave out the object or field
  // prefix. The cases go from broken syntax through an unknown field, a wrong type, an unresolved
  // path and a run-time field to a vector one number short.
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
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // spawn reads it. Every case overwrites the same file.
    std::ofstream(path) << c.text;
    Engine engine;
    try {
      SpawnCarTemplate(engine, path, {});
      ADD_FAILURE() << "accepted: " << c.text;
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what() << "\n  wanted: " << c.message;
      // rfind with position 0 matches only at the start, so the message has to begin with the
      // path.
      EXPECT_EQ(std::string(e.what()).rfind(path, 0), 0u) << "names the file: " << e.what();
    }
    // Checked after the throw: a refused template may not leave a half-built car in the engine.
    EXPECT_TRUE(engine.AllObjects().empty()) << c.text;
  }
  // The error is a line of its own on the error stream, in the form of every command's errors;
  // the table on the output stream holds only its header.
  std::ostringstream out, err;
  EXPECT_EQ(RunCarsTable({(dir / "missing.json").string()}, out, err), 1);
  const std::string said = err.str();
  EXPECT_EQ(said.rfind("tarmac: ", 0), 0u) << said;
  EXPECT_NE(said.find("missing.json: cannot be read"), std::string::npos) << said;
  EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
  EXPECT_EQ(out.str().find("missing.json"), std::string::npos) << out.str();
}

// The garage sells the cars dearest last: each pulls away quicker and runs faster than the one
// before, from a starter at about nine seconds to 100 km/h down to about four.
TEST(CarsTable, EachCarIsQuickerAndFasterThanTheOneBefore) {
  std::vector<CarFigures> figures;
  for (int i = 0; i < kCarCount; ++i) figures.push_back(MeasureCar(CarPath(i)));
  const std::vector<std::string> garage = GarageNames();
  // Stops here on a mismatch, as the loop indexes the garage's names by car.
  ASSERT_EQ(garage.size(), static_cast<std::size_t>(kCarCount));
  EXPECT_NEAR(figures.front().zeroToHundred, 9, 0.8);
  EXPECT_NEAR(figures.back().zeroToHundred, 4, 0.5);
  for (int i = 0; i < kCarCount; ++i) {
    const CarFigures& f = figures[static_cast<std::size_t>(i)];
    EXPECT_EQ(f.name, garage[static_cast<std::size_t>(i)]) << "the table names a car as the garage shows it";
    // Zero or less counts as never having got there. Without this stop, a 0 would pass below as
    // quicker than the car before.
    ASSERT_GT(f.zeroToHundred, 0) << f.name << " never reached 100 km/h";
    EXPECT_GT(f.brakingDistance, 20) << f.name;
    EXPECT_LT(f.brakingDistance, 45) << f.name;
    ASSERT_GE(f.gearsUsed.size(), 4u) << f.name;
    EXPECT_EQ(f.gearsUsed[0], 1) << f.name;
    // The first car has nothing before it to be compared with.
    if (i == 0) continue;
    const CarFigures& before = figures[static_cast<std::size_t>(i - 1)];
    EXPECT_LT(f.zeroToHundred, before.zeroToHundred) << f.name;
    // The margin keeps near ties out: after a car with a top speed of 200, 202 fails and 203
    // passes.
    EXPECT_GT(f.topSpeed, before.topSpeed + 2) << f.name;
  }
}

TEST(CarsTable, PrintsOneLinePerCarWithTheGearsItUsed) {
  std::ostringstream out, err;
  EXPECT_EQ(RunCarsTable({kCar}, out, err), 0);
  EXPECT_EQ(err.str(), "");
  std::string table = out.str();
  EXPECT_EQ(table.rfind("car", 0), 0u) << table;
  // The space after the name makes sure the whole name was printed, not just the beginning of a
  // longer word.
  EXPECT_NE(table.find(GarageNames().at(0) + " "), std::string::npos) << "the garage's name: " << table;
  // Matches a run inside the line, so a car that goes on to a sixth gear passes too.
  EXPECT_NE(table.find(" 1 2 3 4 5"), std::string::npos) << table;
}

}  // namespace
}  // namespace tarmac::app
