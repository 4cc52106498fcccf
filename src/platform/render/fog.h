#pragma once
// Fog: lit surfaces fade toward `color` with their distance from the camera, from no fog at
// `startDistance` to all fog at `endDistance`, so that the far world meets the sky. Unlit ones
// (the sky itself, glowing effects) keep their colour. The renderer takes the first enabled
// Fog of the loaded scenes; with none, or an empty range, there is no fog.
#include "platform/core/component.h"
#include "platform/math/color.h"

namespace tarmac {

class Engine;
struct WorldShader;

class Fog : public Behaviour {
 public:
  Color color{0.75f, 0.84f, 0.93f, 1};
  float startDistance = 150;
  float endDistance = 900;

  static void Describe(TypeInfo<Fog>& t);
};

// Hands the scene's fog to the world shader, which is in use.
void ApplyFog(Engine& engine, const WorldShader& shader);

}  // namespace tarmac
