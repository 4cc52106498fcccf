#pragma once
// Builds splines in code the way a scene would hold them: a spline object with its nodes on
// child objects, each placed at a world position. They are made in one batch, as a scene file
// is loaded, so the spline's creation step (which repairs a list of fewer than two nodes) sees
// the nodes it is given.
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
  engine.BeginBatch();
  auto* spline = engine.CreateGameObject(name)->AddComponent<SplineFormer>();
  spline->Loop = loop;
  for (Vector3 p : nodes) spline->AddNodeImmediately()->transform().SetPosition(p);
  engine.EndBatch();
  return spline;
}

// Cuts a spline down to its first `count` nodes, destroying the others: the states with fewer
// than two nodes that the spline's creation step and every rebuild repair.
inline void KeepNodes(Engine& engine, SplineFormer& spline, std::size_t count) {
  while (spline.Nodes.size() > count) {
    Ref<SplineNode> last = spline.Nodes.back();
    spline.RemoveNodeImmediately(last);
    engine.DestroyImmediate(&last->gameObject());
  }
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
