#pragma once
// `tarmac cars`: drives each car template on a flat test ground, headless, and prints a table:
// 0-100 km/h time, top speed, 100-0 km/h braking distance and the gears used.
#include <iosfwd>
#include <string>
#include <vector>

#include "platform/core/engine.h"

namespace tarmac::app {

// With no paths, every car template in the content's cars folder. Returns 0 when every car
// was driven, 1 when one could not be read: its line goes to `err` as "tarmac: FILE: what was
// wrong", as every command's errors do, and the table goes on with the next car.
int RunCarsTable(const std::vector<std::string>& carTemplatePaths, std::ostream& out, std::ostream& err);

// Places a copy of a car template at a position. Throws std::runtime_error (SceneLoadError)
// naming the file, the object and the field when the file cannot be used; nothing is left in
// the scene then.
GameObject* SpawnCarTemplate(Engine& engine, const std::string& path, Vector3 position);

// What one drive measured.
struct CarFigures {
  std::string name;
  float zeroToHundred = -1;    // seconds; -1 when 100 km/h was never reached
  float topSpeed = 0;          // km/h
  float brakingDistance = -1;  // metres from 100 km/h to standstill; -1 when not measured
  std::vector<int> gearsUsed;  // in the order they were first used
};

// Drives a car in its own engine on the test ground.
CarFigures MeasureCar(const std::string& templatePath);

}  // namespace tarmac::app
