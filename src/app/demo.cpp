#include "app/demo.h"

#include <cstdio>

#include "platform/core/engine.h"

namespace tarmac::app {

namespace {

// Turns its object and reports, through a routine and a scheduled call, what the frame loop did.
class DemoSpinner : public Behaviour {
 public:
  float degreesPerSecond = 90;
  int ticks = 0;

  void Start() override {
    InvokeRepeating("Tick", 0.5f, 0.5f);
    StartRoutine(Announce());
  }
  void Update() override { transform().Rotate(Vector3::up(), degreesPerSecond * engine().time.deltaTime); }
  void Tick() {
    ++ticks;
    engine().log.Info("tick " + std::to_string(ticks) + " at " + std::to_string(engine().time.time).substr(0, 4) +
                      " s, heading " + std::to_string(static_cast<int>(transform().eulerAngles().y)) + " degrees");
  }
  Routine Announce() {
    engine().log.Info("spinner started");
    co_await WaitForSeconds(1.0f);
    engine().log.Info("one second has passed");
    co_await WaitForFixedStep();
    engine().log.Info("and a fixed step after it");
  }

  static void Describe(TypeInfo<DemoSpinner>& t) {
    t.Field("degreesPerSecond", &DemoSpinner::degreesPerSecond)
        .RuntimeField("ticks", &DemoSpinner::ticks)
        .Handler("Tick", &DemoSpinner::Tick);
  }
};
TARMAC_REGISTER(DemoSpinner)

}  // namespace

int RunDemo(int frames) {
  Engine engine;
  engine.log.echo = true;
  GameObject* spinner = engine.CreateGameObject("Spinner");
  spinner->AddComponent<DemoSpinner>();
  for (int i = 0; i < frames; ++i) engine.Step(1.0 / 60.0);
  std::printf("demo ran %d frames (%.2f s of game time)\n", frames, engine.time.time);
  return 0;
}

}  // namespace tarmac::app
