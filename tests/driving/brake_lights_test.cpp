// The tail lights of a real car template brighten while it brakes and dim when it drives on.
#include <gtest/gtest.h>

#include <string>

#include "app/cars_table.h"
#include "driving/brake_lights.h"
#include "platform/audio/audio_mixer.h"
#include "platform/physics/box_collider.h"
#include "platform/vehicle/vehicle_controller.h"

namespace tarmac {
namespace {

TEST(BrakeLightsTest, GlowWhileBrakingOrOnTheHandbrake) {
  Engine engine;
  engine.AddSystem(std::make_unique<AudioMixer>(engine, false));
  // The box is 1 thick and centred at y -0.5, so its top face lies at y 0 and the car, spawned at
  // 0.2, starts just above it.
  GameObject* ground = engine.CreateGameObject("Ground");
  ground->transform().SetPosition({0, -0.5f, 0});
  ground->AddComponent<BoxCollider>()->size = {4000, 1, 4000};
  GameObject* root = app::SpawnCarTemplate(engine, std::string(TARMAC_SOURCE_DIR) + "/content/cars/car_03.json", {0, 0.2f, 0});
  auto* car = root->GetComponent<VehicleController>();
  auto* lights = root->GetComponent<BrakeLights>();
  ASSERT_NE(lights, nullptr);
  MeshRenderer* lamps = lights->lights.Get();
  ASSERT_NE(lamps, nullptr);
  // The reference stored in the template must resolve to this spawned car's own lamp mesh, since
  // the colour checks below read only that renderer.
  EXPECT_EQ(lamps, root->transform().Find("Body/TailLights")->gameObject().GetComponent<MeshRenderer>());
  auto run = [&](float seconds) {
    for (float t = 0; t < seconds; t += 0.02f) engine.Step(0.02f);
  };

  struct Step {
    const char* name;
    float forward, reverse;
    bool handbrake;
    bool lit;
  };
  // Order matters: one car goes through all the rows and keeps its motion between them, so the
  // reverse throttle of "braking" comes while it still rolls forward from "accelerating".
  const Step steps[] = {
      {"standing", 0, 0, false, false},
      {"accelerating", 1, 0, false, false},
      {"braking", 0, 1, false, true},
      {"coasting", 0, 0, false, false},
      {"on the handbrake", 0, 0, true, true},
  };
  for (const Step& s : steps) {
    car->forwardThrottle = s.forward;
    car->reverseThrottle = s.reverse;
    car->handbrakeOn = s.handbrake;
    // Three seconds, about 150 steps, build up speed; the other rows get about ten steps for the
    // lamps to follow the input.
    run(s.forward > 0 ? 3 : 0.2f);
    EXPECT_EQ(lamps->color, s.lit ? lights->onColor : lights->offColor) << s.name;
  }
}

}  // namespace
}  // namespace tarmac
