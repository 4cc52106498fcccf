/*
 * Puts the chosen car into the race and links it with the controls, the display and the camera.
 * Start calls Spawn, which fills target, carScript, myRigidbody and the viewpoint list that the
 * later steps rely on; Update then copies the steering axis, handles the keys, refreshes the
 * display and places the camera. The driving-button handlers write straight into the controller,
 * so they need a spawned car. A reset and the panel's OK button are also passed on to the
 * Run_Recorder on the same object.
 */
#include "driving/vehicle_camera.h"

#include "ads/ads_controller.h"
#include "driving/driving_display.h"
#include "driving/steering_wheel.h"
#include "driving/ghost_car.h"
#include "flow/progress_keys.h"
#include "flow/run_recorder.h"
#include "platform/core/engine.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/camera.h"
#include "platform/scene/object_template.h"
#include "platform/scene/scene_manager.h"
#include "platform/store/prefs.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "platform/vehicle/vehicle_controller.h"

namespace tarmac {

void VehicleCamera::CarUIClass::Describe(TypeInfo<CarUIClass>& t) {
  t.Field("tachometerNeedle", &CarUIClass::tachometerNeedle)
      .Field("barShiftGUI", &CarUIClass::barShiftGUI)
      .Field("speedText", &CarUIClass::speedText)
      .Field("GearText", &CarUIClass::GearText);
}

// The UI calls the handlers by these strings, so a renamed method must keep its string here.
// cameraSwitchView and viewsOwner_ are left out: Spawn sets them from the new car.
void VehicleCamera::Describe(TypeInfo<VehicleCamera>& t) {
  t.Field("Race_info_Panel", &VehicleCamera::Race_info_Panel)
      .Field("StartPoint", &VehicleCamera::StartPoint)
      .Field("Car_prefab", &VehicleCamera::Car_prefab)
      .Field("target", &VehicleCamera::target)
      .Field("smooth", &VehicleCamera::smooth)
      .Field("distance", &VehicleCamera::distance)
      .Field("height", &VehicleCamera::height)
      .Field("Angle", &VehicleCamera::Angle)
      .Field("lineOfSightMask", &VehicleCamera::lineOfSightMask)
      .Field("CarUI", &VehicleCamera::CarUI)
      .Field("yVelocity", &VehicleCamera::yVelocity)
      .Field("xVelocity", &VehicleCamera::xVelocity)
      .Field("Switch", &VehicleCamera::Switch)
      .Field("gearst", &VehicleCamera::gearst)
      .Field("thisAngle", &VehicleCamera::thisAngle)
      .Field("restTime", &VehicleCamera::restTime)
      .Field("myRigidbody", &VehicleCamera::myRigidbody)
      .Field("carScript", &VehicleCamera::carScript)
      .Field("holdCarUntilGo", &VehicleCamera::holdCarUntilGo)
      .Handler("CarAccelForward", &VehicleCamera::CarAccelForward)
      .Handler("CarAccelBack", &VehicleCamera::CarAccelBack)
      .Handler("CarSteer", &VehicleCamera::CarSteer)
      .Handler("CarHandBrake", &VehicleCamera::CarHandBrake)
      .Handler("CarShift", &VehicleCamera::CarShift)
      .Handler("CameraSwitch", &VehicleCamera::CameraSwitch)
      .Handler("PoliceLightSwitch", &VehicleCamera::PoliceLightSwitch)
      .Handler("RestCar", &VehicleCamera::RestCar)
      .Handler("Show_Race_Info_Panel", &VehicleCamera::Show_Race_Info_Panel)
      .Handler("Hide_Race_Info_Panel_okbtn", &VehicleCamera::Hide_Race_Info_Panel_okbtn)
      .Handler("ShowCarUI", &VehicleCamera::ShowCarUI)
      .Handler("Release_Car", &VehicleCamera::Release_Car);
}
TARMAC_REGISTER(VehicleCamera)

void VehicleCamera::Start() {
  Race_info_Panel->SetActive(false);
  Invoke("Show_Race_Info_Panel", 1.0f);
  // A scene run from its file, outside the build list, has no level number: writing its -1
  // would lock the levels the player has opened.
  const int buildIndex = SceneManager::Of(engine()).ActiveBuildIndex();
  if (buildIndex >= 0) engine().prefs().SetInt(progress::kCurrentLevelNumber, buildIndex);
  Spawn();
}

void VehicleCamera::Spawn() {
  int carIndex = engine().prefs().GetInt(progress::kCurrentCar);
  if (!Car_prefab.empty() && (carIndex < 0 || carIndex >= static_cast<int>(Car_prefab.size()))) {
    // An edited or damaged store: race the free car rather than no car at all.
    engine().log.Info("Current_Car " + std::to_string(carIndex) + " names no car of " +
                      std::to_string(Car_prefab.size()) + "; racing car 0");
    carIndex = 0;
  }
  // An empty Car_prefab gets past the fallback above, which would have no car 0 to offer, so the
  // index is still checked before it is used.
  CheckIndex(carIndex, static_cast<long long>(Car_prefab.size()), "Car_prefab");
  const Transform& start = *StartPoint;
  GameObject* car = Instantiate(engine(), Car_prefab[static_cast<std::size_t>(carIndex)], start.position(),
                                start.rotation());
  target = &car->transform();
  carScript = car->GetComponent<VehicleController>();
  myRigidbody = car->GetComponent<Rigidbody>();
  const std::string which = "car " + std::to_string(carIndex) + " ('" + car->name + "')";
  if (!carScript) throw MissingReferenceError(which + " has no VehicleController on its root");
  if (!myRigidbody) throw MissingReferenceError(which + " has no Rigidbody on its root");
  // Points into the controller's own list, so it is usable only while that controller exists;
  // viewsOwner_ is kept beside it to tell.
  cameraSwitchView = &carScript->cameraViewpoints;
  viewsOwner_ = carScript;
  carScript->held = holdCarUntilGo;
  // Every race is recorded, and shows the level's best run beside the player's car.
  const int level = SceneManager::Of(engine()).ActiveBuildIndex();
  Run_Recorder* recorder = GetComponent<Run_Recorder>();
  // A recorder already on this object is reused; only a camera without one gets a new one.
  if (!recorder) recorder = gameObject().AddComponent<Run_Recorder>();
  recorder->Attach(*carScript, level, carIndex);
  Ghost_Car::Summon(engine(), Car_prefab, level);
}

void VehicleCamera::Release_Car() {
  if (carScript) carScript->held = false;
}

bool VehicleCamera::CarHeld() const { return carScript && carScript->held; }

const std::vector<Ref<Transform>>& VehicleCamera::Viewpoints() const {
  static const std::vector<Ref<Transform>> kNone;
  // Both are tested, as the pointer alone cannot show that its owner is gone. The static empty
  // list lets a reference be returned in that case too.
  return cameraSwitchView && viewsOwner_ ? *cameraSwitchView : kNone;
}

void VehicleCamera::Update() {
  if (carScript) carScript->steerInput = SteeringWheel::axis;
  if (!target) return;
  // Looked up from target every frame, so the rest of this frame works on the target's controller,
  // while the steering above went to the one found before.
  carScript = target->gameObject().GetComponent<VehicleController>();
  // A car without a controller was reported when it was spawned; there is nothing to drive.
  if (!carScript) return;

  Input& input = engine().input;
  if (input.GetKeyDown("G")) RestCar();
  if (input.GetKeyDown("R")) ReloadScene();

  const float dt = engine().time.deltaTime;
  // MoveTowards stops exactly on 0, which RestCar's test needs: with frames of 0.5 s, 2 goes to
  // 1.5, 1, 0.5 and 0, and a reset is possible again.
  if (restTime != 0) restTime = Mathf::MoveTowards(restTime, 0.0f, dt);

  ShowCarUI();
  auto* camera = GetComponent<Camera>();
  if (!camera) throw MissingReferenceError("VehicleCamera on '" + gameObject().Path() + "' needs a Camera beside it");
  camera->fieldOfView = ChaseFieldOfView(carScript->speedValue);

  // Read before the view is chosen below, so the new view shows in this same frame.
  if (input.GetKeyDown("C")) CameraSwitch();
  if (Switch != 0) {
    FollowViewpoint(dt);
  } else {
    FollowChase(dt);
  }
}

void VehicleCamera::ReloadScene() {
  SceneManager& scenes = SceneManager::Of(engine());
  try {
    scenes.LoadScene(scenes.ActiveBuildIndex());
  } catch (const EngineError& e) {
    // A scene outside the build list cannot be reloaded by number; the frame goes on.
    engine().ReportError(*this, "Update", e);
  }
}

void VehicleCamera::CarAccelForward(float amount) { carScript->forwardThrottle = amount; }
void VehicleCamera::CarAccelBack(float amount) { carScript->reverseThrottle = amount; }
void VehicleCamera::CarSteer(float) { carScript->steerInput = SteeringWheel::axis; }
void VehicleCamera::CarHandBrake(bool HBrakeing) { carScript->handbrakeOn = HBrakeing; }
void VehicleCamera::CarShift(bool Shifting) { carScript->shiftOn = Shifting; }
void VehicleCamera::PoliceLightSwitch() {}

void VehicleCamera::CameraSwitch() {
  // With three viewpoints Switch runs 0, 1, 2, 3 and back to 0; with none, 1 is already too high
  // and the chase view stays.
  ++Switch;
  if (Switch > static_cast<int>(Viewpoints().size())) Switch = 0;
}

void VehicleCamera::RestCar() {
  if (restTime != 0) return;
  // The heading is this camera's, not the car's, so a car lying on its side or roof is set down
  // facing the way the camera looks.
  const float yaw = transform().eulerAngles().y;
  ResetBody(*myRigidbody, yaw);
  if (auto* recorder = GetComponent<Run_Recorder>()) recorder->NoteReset(yaw);
  restTime = kResetCoolDown;
}

void VehicleCamera::ResetBody(Rigidbody& body, float yaw) {
  // At rest before the lift: a spin kept through the reset would land the car on its roof again.
  body.velocity = Vector3::zero();
  body.angularVelocity = Vector3::zero();
  body.AddForce(Vector3{0, kResetForce, 0});
  // Only the yaw is given, so pitch and roll become 0 and the car comes upright.
  body.MoveRotation(Quaternion::Euler(0, yaw, 0));
}

void VehicleCamera::Show_Race_Info_Panel() {
  // Set to 1 here and back to 0 by the OK button's handler, so the two must be kept in step.
  AdsController::banner_hide = 1;
  Race_info_Panel->SetActive(true);
}

void VehicleCamera::Hide_Race_Info_Panel_okbtn() {
  AdsController::adcounter = 1;
  AdsController::banner_hide = 0;
  Race_info_Panel->SetActive(false);
  if (auto* recorder = GetComponent<Run_Recorder>()) recorder->NoteOk();
}

}  // namespace tarmac
