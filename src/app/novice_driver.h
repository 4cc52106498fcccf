#pragma once
// NoviceDriver: the autopilot's novice mode, which drives only with what a keyboard player has.
// It holds the arrow keys and Space, on or off, through the same key ramp as the window's
// keyboard, so the car is steered by KeyboardDriving's eased steering; it acts on what it saw a
// reaction time ago (where the car stood, where it pointed, the speedometer), and it sees the
// road only as far as a driver can, sightDistance along it. Its own hands it knows at once: the
// keys it holds and the wheel they have turned, which the on-screen wheel shows.
#include <deque>

#include "platform/math/math.h"
#include "platform/window/axis_input.h"
#include "waypoints/path_intersection_data.h"

namespace tarmac {

class Autopilot;
class Engine;
class KeyboardDriving;
class VehicleCamera;

class NoviceDriver {
 public:
  float reaction = 0.25f;        // s between seeing and acting on it
  float sightDistance = 70;      // m of road ahead it sees
  float lookAheadBase = 8;       // m, plus lookAheadTime seconds of travel, to the point it steers at
  float lookAheadTime = 0.8f;
  float cornerGrip = 4.2f;       // m/s^2 it dares sideways in a bend
  float brakeDeceleration = 5;   // m/s^2 it counts on when braking
  float topSpeed = 110;          // km/h
  float blindBendSpeed = 14;     // m/s it could take a bend just beyond what it sees at
  float wheelBand = 0.06f;       // how far its wheel may stray from the one it wants

  // One frame of driving the camera's car; the pilot's dump fields follow what it does.
  void Drive(Autopilot& pilot, VehicleCamera& camera, KeyboardDriving& keyboard);
  // Lets go of every key.
  void Release(Engine& engine);

 private:
  struct Sight {
    double time;
    Vector3 position, forward, right;
    float speed;  // m/s
  };
  void Press(Engine& engine, bool left, bool right, bool gas, bool brake, bool handbrake);
  // The speed it wants at `from` m along the road, for the road it sees from there.
  float WantedSpeed(Autopilot& pilot, float from) const;

  std::deque<Sight> seen_;
  AxisInput keys_;
  bool handbrake_ = false;
  PathIntersectionData lastQuery_;
};

}  // namespace tarmac
