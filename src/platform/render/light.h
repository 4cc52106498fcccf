#pragma once
// Light: a directional light shining along its transform's forward. The renderer lights with the
// first enabled one; `ambientLight` (times that light's `ambientScale`) is added to every lit
// surface whether or not there is one.
#include "platform/core/component.h"

namespace tarmac {

class Light : public Behaviour {
 public:
  Color color = Color::white();
  float intensity = 1;
  // Switches on the scene's lamps (PointLight): street lamps and headlamps after dark.
  bool lampsLit = false;
  // The scene's share of `ambientLight` (below 1 after dark), while this is the light in use.
  float ambientScale = 1;

  // Shared by every scene, as the sky's light is; the dump lists it as "Light.ambientLight".
  static Color ambientLight;

  static void Describe(TypeInfo<Light>& t);
};

}  // namespace tarmac
