#pragma once
// Builds splines in code the way a scene would hold them: a spline object with its nodes on
// child objects, each placed at a world position.
#include <initializer_list>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/engine.h"
#include "platform/core/reflection_json.h"
#include "spline/spline_former.h"

namespace tarmac::test {

inline SplineFormer* MakeSpline(Engine& engine, const std::vector<Vector3>& nodes, bool loop = false,
                                const std::string& name = "Spline") {
  auto* spline = engine.CreateGameObject(name)->AddComponent<SplineFormer>();
  spline->Loop = loop;
  for (Vector3 p : nodes) spline->AddNodeImmediately()->transform().SetPosition(p);
  return spline;
}

// A run-time field of a behaviour, read the way the state dump reads it.
template <class T>
T RuntimeValue(Component& c, const char* field) {
  return ReadField(c, field).get<T>();
}

inline std::vector<std::string> ChildNames(const Transform& t) {
  std::vector<std::string> names;
  for (Transform* c : t.children()) names.push_back(c->gameObject().name);
  return names;
}

}  // namespace tarmac::test
