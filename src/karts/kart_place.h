#pragma once
// KartPlace: one kart's entry on the standings board: the kart and its dot's colour, set in the
// scene, and what the board keeps about it: the latest projection onto the road, the laps
// counted, the dot on the map and the dot's own material.
#include <memory>

#include "platform/core/game_object.h"
#include "platform/core/ref.h"
#include "platform/render/material.h"
#include "waypoints/path_intersection_data.h"

namespace tarmac {

struct KartPlace {
  Ref<GameObject> KartTransform;
  tarmac::Color Color = tarmac::Color::white();
  PathIntersectionData Data;
  int Laps = 0;

  Ref<GameObject> Dot() const { return _dot; }
  const std::shared_ptr<tarmac::Material>& Material() const { return _material; }
  void SetDot(Ref<GameObject> dot) { _dot = std::move(dot); }
  void SetMaterial(std::shared_ptr<tarmac::Material> material) { _material = std::move(material); }

  static void Describe(TypeInfo<KartPlace>& t);

 private:
  Ref<GameObject> _dot;
  std::shared_ptr<tarmac::Material> _material;
};

}  // namespace tarmac
