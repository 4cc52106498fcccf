/*
 * Spawns and equips the rivals in Start, then links the cars so that their drivers can avoid each
 * other. The links are made in two steps: rivals to rivals once all are spawned, and the player's
 * car in the first Update that finds the camera's target set. Release_Rivals passes GO on to each
 * driver, which lets go of its car and starts its clock.
 */
#include "driving/rival_grid.h"

#include <algorithm>

#include "driving/back_to_road.h"
#include "driving/rival_driver.h"
#include "driving/vehicle_camera.h"
#include "flow/game_settings.h"
#include "flow/progress_keys.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/scene/object_template.h"
#include "platform/store/prefs.h"
#include "platform/vehicle/vehicle_controller.h"
#include "spline/spline_former.h"
#include "waypoints/waypoints_module.h"

namespace tarmac {

void Rival_Grid::Describe(TypeInfo<Rival_Grid>& t) {
  t.Field("vehicleCamera", &Rival_Grid::vehicleCamera)
      .Field("road", &Rival_Grid::road)
      .Field("backToRoad", &Rival_Grid::backToRoad)
      .Field("finishLine", &Rival_Grid::finishLine)
      .Field("count", &Rival_Grid::count)
      .Field("slots", &Rival_Grid::slots)
      .Field("skills", &Rival_Grid::skills)
      .Field("lanes", &Rival_Grid::lanes)
      .Field("tag", &Rival_Grid::tag)
      .RuntimeField("rivals", &Rival_Grid::rivals)
      .Handler("Release_Rivals", &Rival_Grid::Release_Rivals);
}
TARMAC_REGISTER(Rival_Grid)

namespace {

// A list shorter than the grid repeats its last entry: with three skills, index 4 reads the third.
// The fallback serves only an empty list.
template <class T>
T At(const std::vector<T>& list, int i, T fallback) {
  return list.empty() ? fallback : list[static_cast<std::size_t>(std::min(i, static_cast<int>(list.size()) - 1))];
}

}  // namespace

void Rival_Grid::Start() {
  // Leaves rivals empty, which Race_Standings takes as the sign to hide the place.
  if (!GameSettings::Read(engine().prefs(), engine().log).rivals) return;
  if (!vehicleCamera) throw MissingReferenceError("Rival_Grid on '" + gameObject().Path() + "' has no vehicleCamera");
  if (!road) throw MissingReferenceError("Rival_Grid on '" + gameObject().Path() + "' has no road");
  const VehicleCamera& camera = *vehicleCamera;
  const int cars = static_cast<int>(camera.Car_prefab.size());
  if (cars == 0 || !camera.StartPoint) return;
  int playerCar = engine().prefs().GetInt(progress::kCurrentCar);
  if (playerCar < 0 || playerCar >= cars) playerCar = 0;  // as the camera races car 0 then

  // Stays -1 without a finish line or a usable path; RivalDriver::Start then takes the last
  // waypoint's distance.
  float finishDistance = -1;
  if (finishLine && road->WaypointsModule && road->WaypointsModule->Waypoints().size() >= 2)
    finishDistance = road->WaypointsModule->GetDistanceAtPoint(finishLine->position());

  const Transform& start = *camera.StartPoint;
  for (int i = 0; i < count; ++i) {
    // With six cars and the player in car 3, the rivals get cars 4, 5 and 5.
    const int carIndex = std::min(playerCar + i + 1, cars - 1);
    const Vector3 slot = At(slots, i, Vector3{0, 0, 9.0f * static_cast<float>(i + 1)});
    // The slot is laid out along the start point's own axes, so the grid turns with it.
    const Vector3 at = start.position() + start.right() * slot.x + start.up() * slot.y + start.forward() * slot.z;
    GameObject* car = Instantiate(engine(), camera.Car_prefab[static_cast<std::size_t>(carIndex)], at, start.rotation());
    car->name = "Rival " + std::to_string(i + 1);
    car->tag = tag;
    auto* controller = car->GetComponent<VehicleController>();
    if (!controller) throw MissingReferenceError("car " + std::to_string(carIndex) + " has no VehicleController on its root");
    controller->held = camera.holdCarUntilGo;
    auto* driver = car->AddComponent<RivalDriver>();
    const float skill = At(skills, i, 1.0f);
    // RivalDriver::Start throws without a road and reads finishDistance and mistakeSeed, so these
    // fields must be set before it runs.
    driver->road = road.Get();
    driver->backToRoad = backToRoad.Get();
    driver->brakeLateness = skill;
    driver->bendTightness = skill;
    // Skill 0.92 gives 5.4 mistakes a minute, 1 gives 3, and 1.1 or more gives none; the max stops
    // the rate going negative.
    driver->mistakesPerMinute = std::max(0.0f, 3 * (1.1f - skill) / 0.1f);
    driver->gridLane = slot.x;
    driver->raceLane = At(lanes, i, 0.0f);
    driver->finishDistance = finishDistance;
    // A different number for each rival, so that they do not all err at the same moments.
    driver->mistakeSeed = i + 1;
    // With no hold there is no GO to wait for; a later Release returns at once.
    if (!camera.holdCarUntilGo) driver->released = true;
    rivals.emplace_back(car);
  }
  // Each keeps clear of the other rivals, and of the player's car, which the camera spawns before
  // or after this: that one is added at the first frame (Update).
  for (const Ref<GameObject>& rival : rivals) {
    // A second pass, since a rival can list the others only once all of them exist.
    auto* driver = rival->GetComponent<RivalDriver>();
    for (const Ref<GameObject>& other : rivals)
      if (other.Get() != rival.Get()) driver->others.emplace_back(&other->transform());
  }
}

// Tries each frame until the target is set, then adds it once. KeepClear sums a shift for each
// entry, so a duplicate would double the sidestep.
void Rival_Grid::Update() {
  if (playerAdded_ || !vehicleCamera || !vehicleCamera->target) return;
  playerAdded_ = true;
  for (const Ref<GameObject>& rival : rivals)
    if (rival)
      if (auto* driver = rival->GetComponent<RivalDriver>()) driver->others.emplace_back(vehicleCamera->target.Get());
}

void Rival_Grid::Release_Rivals() {
  for (const Ref<GameObject>& rival : rivals)
    if (rival)
      if (auto* driver = rival->GetComponent<RivalDriver>()) driver->Release();
}

}  // namespace tarmac
