#pragma once
// Kart scenes built the way the game builds them: a spline named "Road" with its waypoints, and
// karts with a rigid body that gravity leaves alone, so one physics step shows one drive step.
#include <cmath>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "karts/kart_script.h"
#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"
#include "platform/core/reflection_json.h"
#include "platform/math/math_expect.h"
#include "platform/physics/rigidbody.h"
#include "spline/spline_former.h"

namespace tarmac::test {

// One frame is one physics step of this length.
constexpr float kStep = 0.02f;

class KartScene {
 public:
  // With `waypoints` 0 the road's waypoints are switched off and its path is empty.
  KartScene(std::vector<Vector3> nodes, int waypoints, bool loop = false, std::string roadName = "Road") {
    engine.BeginBatch();
    road = engine.CreateGameObject(std::move(roadName))->AddComponent<SplineFormer>();
    road->Loop = loop;
    for (Vector3 p : nodes) road->AddNodeImmediately()->transform().SetPosition(p);
    engine.EndBatch();
    WaypointsModule& m = *road->WaypointsModule;
    m.Enabled = waypoints > 0;
    m.WaypointsNumber = waypoints > 0 ? waypoints : 3;
    road->TryToRebuildMesh();
    engine.Step(0);
    // The first frame ran the physics step due at time 0; this one runs none, so that from
    // here on every frame of kStep runs exactly one.
    engine.Step(kStep);
  }

  const std::vector<std::shared_ptr<Waypoint>>& Waypoints() { return road->WaypointsModule->Waypoints(); }
  Vector3 W(int i) { return Waypoints().at(static_cast<std::size_t>(i))->Position; }

  KartScript* AddKart(const std::string& name, Vector3 at, KartScript::ControlType control, float yaw = 0) {
    GameObject* g = engine.CreateGameObject(name);
    g->transform().SetPosition(at);
    g->transform().SetEulerAngles({0, yaw, 0});
    auto* body = g->AddComponent<Rigidbody>();
    body->useGravity = false;
    body->angularDrag = 0;
    g->AddComponent<AudioSource>()->playOnAwake = false;
    auto* kart = g->AddComponent<KartScript>();
    kart->controlType = control;
    return kart;
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine.Step(kStep);
  }
  void Set(Component& c, const std::string& field, const nlohmann::json& value) {
    SceneObjectResolver refs(engine);
    WriteField(c, field, value, refs);
  }
  static float Get(Component& c, const std::string& field) { return ReadField(c, field).get<float>(); }
  // A waypoint field as the dump prints it: its number, or -1 for none.
  static int Node(Component& c, const std::string& field) {
    nlohmann::json j = ReadField(c, field);
    return j.is_string() && j != "null" ? std::stoi(j.get<std::string>()) : -1;
  }
  int LogLinesWith(const std::string& text) {
    int n = 0;
    for (const auto& line : engine.log.Lines())
      if (line.text.find(text) != std::string::npos) ++n;
    return n;
  }

  Engine engine;
  SplineFormer* road = nullptr;
};

// A straight open road from the origin to `to`: two waypoints, one at each end.
inline std::vector<Vector3> TwoPointRoad(Vector3 to) { return {{0, 0, 0}, to}; }

inline Vector3 Heading(float degrees, float length) {
  const float r = degrees * 3.14159265f / 180;
  return {length * std::sin(r), 0, length * std::cos(r)};
}

}  // namespace tarmac::test
