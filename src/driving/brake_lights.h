#pragma once
// BrakeLights: the tail lights glow brighter while the car brakes (the brake pedal as the
// gearbox reads it, or the handbrake), so a following camera sees the car slow. It sits on the
// car's root beside the VehicleController and recolours the lights' renderer every frame.
#include "platform/core/component.h"
#include "platform/math/color.h"
#include "platform/render/mesh_renderer.h"

namespace tarmac {

class BrakeLights : public Behaviour {
 public:
  Ref<MeshRenderer> lights;
  Color offColor{0.55f, 0.03f, 0.03f, 1};
  Color onColor{1, 0.12f, 0.08f, 1};
  float brakeThreshold = 0.05f;  // pedal share from which the lights come on

  void Update() override;

  static void Describe(TypeInfo<BrakeLights>& t);

 private:
  bool lit_ = false;
};

}  // namespace tarmac
