#pragma once
// VehicleCamera: the race scene's driving hub, on its main camera. Before the first frame it
// spawns the car the player picked (the stored car index into Car_prefab) at StartPoint and
// records the scene as the current level; a second later it shows the race-info panel. Every
// frame it hands the steering wheel's axis to the car, refreshes the driving display (speed,
// gear, tachometer, shift bar), widens the view with speed and follows the car, either with a
// smoothed chase view that pulls in when a wall blocks the line of sight or from one of the
// fixed viewpoints the car brings. The UI's driving buttons call its handlers by name. With
// holdCarUntilGo the car stands held on the start line (brakes on, pedals unheard) until
// Release_Car, which a race's countdown calls at GO.
//
// Keys: G resets the car, R reloads the race scene, C cycles the view.
#include <memory>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace tarmac {

class Image;
class ObjectTemplate;
class Rigidbody;
class Text;
class VehicleController;

class VehicleCamera : public Behaviour {
 public:
  // The driving display's widgets.
  struct CarUIClass {
    Ref<Image> tachometerNeedle;  // turned to the engine speed
    Ref<Image> barShiftGUI;       // scaled horizontally to the shift reserve
    Ref<Text> speedText;
    Ref<Text> GearText;           // text and colour

    static void Describe(TypeInfo<CarUIClass>& t);
  };

  Ref<GameObject> Race_info_Panel;
  Ref<Transform> StartPoint;
  std::vector<std::shared_ptr<ObjectTemplate>> Car_prefab;  // one per car index
  Ref<Transform> target;                                    // the spawned car
  float smooth = 0.3f;   // seconds the chase view's pitch and yaw take to follow
  float distance = 5;    // preferred distance behind the pivot
  float height = 1;      // pivot height above the car's origin
  float Angle = 20;      // degrees added to the car's pitch
  // The car's fixed viewpoints: its controller's own list, not a copy. Null before a car.
  const std::vector<Ref<Transform>>* cameraSwitchView = nullptr;
  int lineOfSightMask = 0;  // layers that block the view; none by default
  CarUIClass CarUI;
  float yVelocity = 0;   // smoothing state of the yaw, degrees per second
  float xVelocity = 0;   // smoothing state of the pitch
  int Switch = 0;        // 0 chase view, k >= 1 viewpoint k - 1
  int gearst = 0;        // gear shown
  float thisAngle = -150;  // tachometer needle angle, degrees
  float restTime = 0;    // reset cool-down; a reset is possible only at exactly 0
  Ref<Rigidbody> myRigidbody;
  Ref<VehicleController> carScript;
  bool holdCarUntilGo = false;  // the car is spawned held, until Release_Car

  // Seconds a reset waits before the next one, and the force that pops the car up.
  static constexpr float kResetCoolDown = 2;
  static constexpr float kResetForce = 500000;

  void Start() override;
  void Update() override;

  // Handlers of the driving buttons.
  void CarAccelForward(float amount);
  void CarAccelBack(float amount);
  // Copies the steering wheel's axis; `amount` is ignored.
  void CarSteer(float amount);
  void CarHandBrake(bool HBrakeing);
  void CarShift(bool Shifting);
  void CameraSwitch();
  void PoliceLightSwitch();
  void RestCar();
  // What a reset does to the car's body: stopped, lifted and set upright facing `yaw` degrees.
  static void ResetBody(Rigidbody& body, float yaw);
  void Show_Race_Info_Panel();
  void Hide_Race_Info_Panel_okbtn();
  void ShowCarUI();
  // Lets the held car go: the race has started.
  void Release_Car();
  // Whether the car still waits on the start line for Release_Car.
  bool CarHeld() const;

  // How far behind `target` (the pivot) the camera can stand along the unit view-back
  // `direction` before something on lineOfSightMask blocks it: distance when nothing does.
  float AdjustLineOfSight(Vector3 target, Vector3 direction);

  // The viewpoints cameraSwitchView names, empty while there is no car.
  const std::vector<Ref<Transform>>& Viewpoints() const;

  static void Describe(TypeInfo<VehicleCamera>& t);

 private:
  void Spawn();
  void ReloadScene();
  void FollowViewpoint(float dt);
  void FollowChase(float dt);

  Ref<VehicleController> viewsOwner_;  // whose list cameraSwitchView points into
};

}  // namespace tarmac
