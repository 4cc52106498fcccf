/*
 * Recolours the lights each frame from the VehicleController on the same object, looked up anew on
 * every Update.
 */
#include "driving/brake_lights.h"

#include "platform/core/engine.h"
#include "platform/vehicle/vehicle_controller.h"

namespace tarmac {

void BrakeLights::Describe(TypeInfo<BrakeLights>& t) {
  t.Field("lights", &BrakeLights::lights)
      .Field("offColor", &BrakeLights::offColor)
      .Field("onColor", &BrakeLights::onColor)
      .Field("brakeThreshold", &BrakeLights::brakeThreshold)
      .RuntimeField("lit", &BrakeLights::lit_);
}
TARMAC_REGISTER(BrakeLights)

void BrakeLights::Update() {
  auto* car = GetComponent<VehicleController>();
  if (!car) throw MissingReferenceError("BrakeLights on '" + gameObject().Path() + "' needs a VehicleController beside it");
  MeshRenderer* r = lights.Get();
  if (!r) throw MissingReferenceError("BrakeLights on '" + gameObject().Path() + "': lights is not set");
  // The handbrake is enough by itself. The pedal has to be above the threshold: at the default,
  // exactly 0.05 leaves the lights off.
  lit_ = car->handbrakeOn || car->brake() > brakeThreshold;
  r->color = lit_ ? onColor : offColor;
}

}  // namespace tarmac
