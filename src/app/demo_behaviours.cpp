// Behaviours of the sample scene that shows the engine core at work: a routine with waits, a
// call scheduled by name and a template instance.
#include "platform/core/engine.h"
#include "platform/scene/object_template.h"

namespace tarmac {

namespace {
std::string Seconds(double t) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.2f s", t);
  return buf;
}
}  // namespace

// Turns its object and reports on a schedule.
class DemoSpinner : public Behaviour {
 public:
  float degreesPerSecond = 90;
  float tickEvery = 0.5f;
  int ticks = 0;

  void Start() override {
    InvokeRepeating("Tick", tickEvery, tickEvery);
    StartRoutine(Announce());
  }
  void Update() override { transform().Rotate(Vector3::up(), degreesPerSecond * engine().time.deltaTime); }
  void Tick() {
    ++ticks;
    engine().log.Info("tick " + std::to_string(ticks) + " at " + Seconds(engine().time.time) + ", heading " +
                      std::to_string(static_cast<int>(transform().eulerAngles().y)) + " degrees");
  }
  void Faster() {
    degreesPerSecond *= 2;
    engine().log.Info("spinning faster: " + std::to_string(static_cast<int>(degreesPerSecond)) + " degrees per second");
  }
  Routine Announce() {
    engine().log.Info("spinner started");
    co_await WaitForSeconds(1.0f);
    engine().log.Info("one second has passed");
    co_await WaitForFixedStep();
    engine().log.Info("and a fixed step after it, at " + Seconds(engine().time.time));
  }

  static void Describe(TypeInfo<DemoSpinner>& t) {
    t.Field("degreesPerSecond", &DemoSpinner::degreesPerSecond)
        .Field("tickEvery", &DemoSpinner::tickEvery)
        .RuntimeField("ticks", &DemoSpinner::ticks)
        .Handler("Tick", &DemoSpinner::Tick)
        .Handler("Faster", &DemoSpinner::Faster);
  }
};
TARMAC_REGISTER(DemoSpinner)

// Places a copy of a template after a delay.
class DemoSpawner : public Behaviour {
 public:
  std::shared_ptr<ObjectTemplate> prefab;
  Vector3 where;
  float delay = 1.5f;
  int spawned = 0;

  void Start() override { Invoke("Spawn", delay); }
  void Spawn() {
    GameObject* copy = Instantiate(engine(), prefab, where, Quaternion::identity());
    ++spawned;
    engine().log.Info("placed '" + copy->name + "' at " + Seconds(engine().time.time));
  }

  static void Describe(TypeInfo<DemoSpawner>& t) {
    t.Field("prefab", &DemoSpawner::prefab)
        .Field("where", &DemoSpawner::where)
        .Field("delay", &DemoSpawner::delay)
        .RuntimeField("spawned", &DemoSpawner::spawned)
        .Handler("Spawn", &DemoSpawner::Spawn);
  }
};
TARMAC_REGISTER(DemoSpawner)

}  // namespace tarmac
