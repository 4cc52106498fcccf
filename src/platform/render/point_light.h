#pragma once
// PointLight: a lamp that lights lit surfaces within `range` of its position, fading to nothing
// at the range. Lamps are switched on for the whole scene by the directional Light's
// `lampsLit` (street lamps and headlamps at dusk; in daylight they stay dark). The renderer
// takes the kMaxPointLights enabled lamps nearest to a point a little ahead of the camera, so
// that the road being driven on is the part that is lit.
#include <vector>

#include "platform/core/component.h"
#include "platform/math/vector3.h"

namespace tarmac {

class Engine;
struct WorldShader;
struct Matrix4x4;

class PointLight : public Behaviour {
 public:
  Color color = Color::white();
  float intensity = 1;
  float range = 12;

  static void Describe(TypeInfo<PointLight>& t);
};

constexpr int kMaxPointLights = 8;

// The lamps that light the frame: none unless `lampsLit`, otherwise up to kMaxPointLights
// enabled ones with a positive range, nearest to `focus` first.
std::vector<PointLight*> LampsToDraw(Engine& engine, bool lampsLit, Vector3 focus);

// Hands those lamps to the world shader, which is in use, in view space.
void ApplyPointLights(const std::vector<PointLight*>& lamps, const Matrix4x4& view, const WorldShader& shader);

}  // namespace tarmac
