/*
 * Builds a tinted copy of the car that drove the level's fastest kept run and moves it by the race
 * clock. Summon looks up the run, spawns the car's template just long enough for CopyLooks to copy
 * its meshes, and hands the run to a new Ghost_Car. From then on Update sets the recorded pose for
 * the current clock directly on the transform.
 */
#include "driving/ghost_car.h"

#include "flow/best_times.h"
#include "flow/game_settings.h"
#include "flow/race_timer.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"
#include "platform/scene/object_template.h"

namespace tarmac {

void Ghost_Car::Describe(TypeInfo<Ghost_Car>& t) {
  t.RuntimeField("car", &Ghost_Car::car)
      .RuntimeField("bestMilliseconds", &Ghost_Car::bestMilliseconds)
      .RuntimeField("seconds", &Ghost_Car::seconds);
}
TARMAC_REGISTER(Ghost_Car)

namespace {

// Copies the looks of `from` (its meshes, nothing that moves or collides) under `to`.
void CopyLooks(const Transform& from, GameObject& to) {
  if (auto* filter = from.gameObject().GetComponent<MeshFilter>()) {
    if (auto* renderer = from.gameObject().GetComponent<MeshRenderer>()) {
      to.AddComponent<MeshFilter>()->mesh = filter->mesh;
      auto* look = to.AddComponent<MeshRenderer>();
      // A material, when there is one, wins over the renderer's own values. The tint multiplies
      // the colour but replaces its alpha: a red of 0.5 becomes 0.3, while alpha is 0.38 whatever
      // the car had.
      const Color own = renderer->material ? renderer->material->color : renderer->color;
      look->color = {own.r * Ghost_Car::kTint.r, own.g * Ghost_Car::kTint.g, own.b * Ghost_Car::kTint.b, Ghost_Car::kTint.a};
      look->texture = renderer->material ? renderer->material->texture : renderer->texture;
      look->lit = renderer->material ? renderer->material->lit : renderer->lit;
    }
  }
  for (const Transform* child : from.children()) {
    GameObject* copy = to.engine().CreateGameObject(child->gameObject().name, &to.transform());
    copy->transform().SetLocalPosition(child->localPosition());
    copy->transform().SetLocalRotation(child->localRotation());
    copy->transform().SetLocalScale(child->localScale());
    // Parts switched off in the template stay hidden on the ghost too.
    copy->SetActive(child->gameObject().activeSelf());
    CopyLooks(*child, *copy);
  }
}

}  // namespace

Ghost_Car* Ghost_Car::Summon(Engine& engine, const std::vector<std::shared_ptr<ObjectTemplate>>& cars, int level) {
  if (level < 0 || cars.empty() || !GameSettings::Current(engine).ghosts) return nullptr;
  std::vector<std::string> refusals;
  std::optional<RunRecording> best = BestTimes::FastestRun(engine.prefs(), level, static_cast<int>(cars.size()), &refusals);
  for (const std::string& line : refusals) engine.log.Info(line + "; no ghost of it");
  if (!best) return nullptr;

  // The car as its template has it, for its looks only, gone again before any step.
  GameObject* model = Instantiate(engine, cars[static_cast<std::size_t>(best->car)], Vector3::zero(), Quaternion::identity());
  GameObject* ghost = engine.CreateGameObject("Ghost");
  // CopyLooks carries over the local transforms of children only, so the root's scale is set here;
  // its position and rotation come from Update.
  ghost->transform().SetLocalScale(model->transform().localScale());
  CopyLooks(model->transform(), *ghost);
  engine.DestroyImmediate(model);

  auto* driver = ghost->AddComponent<Ghost_Car>();
  driver->car = best->car;
  driver->bestMilliseconds = best->finishMilliseconds;
  // Moved last, because the lines above still read from best.
  driver->run = std::move(*best);
  // Poses the ghost at once instead of waiting for its first frame.
  driver->Update();
  return driver;
}

Vector3 Ghost_Car::PositionAt(double secondsSinceGo) const { return run.PoseAt(secondsSinceGo).position; }

void Ghost_Car::Update() {
  auto* timer = engine().FirstOfType<Race_Timer>();
  // Without a timer the ghost holds its pose for 0 seconds.
  seconds = timer ? timer->elapsed : 0;
  const RunRecording::Pose pose = run.PoseAt(seconds);
  transform().SetPositionAndRotation(pose.position, pose.rotation);
}

}  // namespace tarmac
