/*
 * Measures each car in an engine of its own, stepped by hand without a window, and prints one
 * table line per car. MeasureCar lays the ground, spawns the car and lets it settle, then runs
 * full throttle and, if 100 km/h was reached, full brakes. The phases share one world, so each
 * starts from the state the last one left. A car that throws costs only its own line.
 */
#include "app/cars_table.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <ostream>
#include <stdexcept>

#include "platform/audio/audio_mixer.h"
#include "platform/scene/asset_loaders.h"
#include "platform/scene/object_template.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/physics.h"
#include "platform/vehicle/vehicle_controller.h"

namespace tarmac::app {

namespace {

// Used both as the frame time and as the fixed step, so the two advance together.
constexpr float kStep = 0.02f;
constexpr float kTopSpeedTime = 90;  // seconds of full throttle to find the top speed

std::vector<std::string> DefaultCars() {
  std::vector<std::string> out;
  std::filesystem::path dir = std::filesystem::path(TARMAC_SOURCE_DIR) / "content" / "cars";
  std::error_code ec;
  // With the error code, a missing folder gives an empty list instead of an exception, and
  // RunCarsTable reports it.
  for (auto& e : std::filesystem::directory_iterator(dir, ec))
    if (e.path().extension() == ".json") out.push_back(e.path().string());
  // Directory order is unspecified; sorting keeps the table's order the same from run to run.
  std::sort(out.begin(), out.end());
  return out;
}

std::string Fixed(float v, int decimals) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, static_cast<double>(v));
  return buf;
}

std::string Pad(const std::string& s, std::size_t width, bool right = false) {
  // Text too long for its column is kept whole and pushes the rest of the line to the right.
  if (s.size() >= width) return s;
  std::string fill(width - s.size(), ' ');
  return right ? fill + s : s + fill;
}

}  // namespace

GameObject* SpawnCarTemplate(Engine& engine, const std::string& path, Vector3 position) {
  // The cast is unchecked and relies on the type asked for in the same call.
  auto car = std::static_pointer_cast<ObjectTemplate>(LoadAsset(typeid(ObjectTemplate), path, path));
  return Instantiate(engine, car, position, Quaternion::identity());
}

CarFigures MeasureCar(const std::string& templatePath) {
  Engine engine;
  engine.AddSystem(std::make_unique<AudioMixer>(engine, false));  // the cars' sounds, unheard
  engine.time.fixedDeltaTime = kStep;
  GameObject* ground = engine.CreateGameObject("Test ground");
  // A box 1 m high centred at -0.5 has its top at y = 0, just under the car's spawn height of 0.2.
  ground->transform().SetPosition({0, -0.5f, 0});
  ground->AddComponent<BoxCollider>()->size = {100000, 1, 100000};
  GameObject* root = SpawnCarTemplate(engine, templatePath, {0, 0.2f, 0});
  auto* car = root->GetComponent<VehicleController>();
  if (!car) throw std::runtime_error(templatePath + ": the template's root has no VehicleController");

  CarFigures f;
  // The garage's name for it; a template without one is known by its object's name.
  f.name = car->displayName.empty() ? root->name : car->displayName;
  // On only during the throttle run, so gears used while settling or braking stay out of the
  // table.
  bool recordGears = false;
  auto step = [&] {
    engine.Step(kStep);
    if (recordGears && std::find(f.gearsUsed.begin(), f.gearsUsed.end(), car->gearNumber) == f.gearsUsed.end()) {
      f.gearsUsed.push_back(car->gearNumber);
    }
  };
  // 50 steps of 0.02 s make one second.
  for (int i = 0; i < 50; ++i) step();  // settles on its springs
  recordGears = true;

  // Full throttle from rest: the time to 100 and the speed it tops out at.
  car->forwardThrottle = 1;
  float t = 0;
  float sinceGain = 0;
  float best = 0;
  // Ends after 5 s without a gain, or at 90 s for a car that is still creeping faster.
  while (t < kTopSpeedTime && sinceGain < 5) {
    step();
    t += kStep;
    // The negative start value means "not reached yet", so only the first crossing is stored.
    if (f.zeroToHundred < 0 && car->speedValue >= 100) f.zeroToHundred = t;
    // Small gains add up against best: from 180.00, a speed of 180.04 changes nothing, but 180.06
    // becomes the new best and restarts the 5 s.
    if (car->speedValue > best + 0.05f) {
      best = car->speedValue;
      sinceGain = 0;
    } else {
      sinceGain += kStep;
    }
  }
  f.topSpeed = best;

  // From 100 km/h, full brakes to a standstill.
  recordGears = false;
  if (f.zeroToHundred >= 0) {
    car->forwardThrottle = 0;
    car->reverseThrottle = 1;
    while (car->speedValue > 100) step();
    // The car is usually faster than 100 by now and brakes down to it first; the distance is
    // measured from here.
    Vector3 start = root->transform().position();
    // Until it stands (the automatic selects reverse at a crawl: a few cm from standstill).
    for (float b = 0; car->speedValue > 0.5f && car->gearNumber >= 0 && b < 30; b += kStep) step();
    f.brakingDistance = Vector3::Distance(start, root->transform().position());
  }
  return f;
}

int RunCarsTable(const std::vector<std::string>& carTemplatePaths, std::ostream& out, std::ostream& err) {
  std::vector<std::string> paths = carTemplatePaths.empty() ? DefaultCars() : carTemplatePaths;
  if (paths.empty()) {
    err << "tarmac: no car templates found\n";
    return 1;
  }
  out << Pad("car", 18) << Pad("0-100 km/h", 12, true) << Pad("top speed", 14, true) << Pad("100-0 km/h", 13, true)
      << "   gears used\n";
  int status = 0;
  for (const std::string& path : paths) {
    CarFigures f;
    try {
      f = MeasureCar(path);
    } catch (const std::exception& e) {
      err << "tarmac: " << e.what() << "\n";
      // Remembered to the end, so one unreadable car makes the exit status 1 though the others are
      // printed.
      status = 1;
      continue;
    }
    std::string gears;
    // Gears -1, 0, 1 become " R N 1"; each brings its own leading space.
    for (int g : f.gearsUsed) gears += " " + (g < 0 ? std::string("R") : g == 0 ? std::string("N") : std::to_string(g));
    out << Pad(f.name, 18) << Pad(f.zeroToHundred < 0 ? "never" : Fixed(f.zeroToHundred, 1) + " s", 12, true)
        << Pad(Fixed(f.topSpeed, 0) + " km/h", 14, true)
        << Pad(f.brakingDistance < 0 ? "-" : Fixed(f.brakingDistance, 1) + " m", 13, true) << "  " << gears << "\n";
  }
  return status;
}

}  // namespace tarmac::app
