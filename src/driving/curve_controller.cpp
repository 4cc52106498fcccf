#include "driving/curve_controller.h"

#include <algorithm>

#include "platform/core/engine.h"
#include "platform/render/camera.h"
#include "platform/render/curved_world.h"

namespace tarmac {

Ref<CurveController> CurveController::Static;

namespace {
// The starting curvatures are drawn from [-kStartRange, kStartRange].
constexpr float kStartRange = 0.002f;
// How fast the camera's roll follows the curvature, per second.
constexpr float kRollFollowRate = 10;
// The controller whose values the globals hold now (compared, never followed).
const CurveController* lastWriter = nullptr;
}  // namespace

void CurveController::Describe(TypeInfo<CurveController>& t) {
  t.Field("startX", &CurveController::startX, kRuntime)
      .Field("CurveX", &CurveController::CurveX, kRuntime)
      .Field("startY", &CurveController::startY, kRuntime)
      .Field("CurveY", &CurveController::CurveY, kRuntime)
      .Field("EndX", &CurveController::EndX)
      .Field("EndY", &CurveController::EndY)
      .Field("SpeedToChange", &CurveController::SpeedToChange)
      .Field("TimeToChange", &CurveController::TimeToChange)
      .Field("TargetX", &CurveController::TargetX, kRuntime)
      .Field("TargetY", &CurveController::TargetY, kRuntime)
      .Static("Static", &CurveController::Static)
      .Field("Distance", &CurveController::Distance)
      .Field("camTrans", &CurveController::camTrans, kRuntime)
      .Field("canUpdate", &CurveController::canUpdate)
      .Handler("XCurve", &CurveController::XCurve)
      .Handler("YCurve", &CurveController::YCurve);
}
TARMAC_REGISTER(CurveController)

void CurveController::WriteGlobals(float x, float y) {
  lastWriter = this;
  engine().SetGlobalFloat(kCurvatureXName, x);
  engine().SetGlobalFloat(kCurvatureYName, y);
  engine().SetGlobalFloat(kCurveDistName, Distance);
}

void CurveController::Awake() {
  startX = engine().random.Range(-kStartRange, kStartRange);
  startY = engine().random.Range(-kStartRange, kStartRange);
  Camera* cam = Camera::main(engine());
  // Without a main camera the roll steps are skipped, but the curvature still runs.
  camTrans = cam ? &cam->transform() : nullptr;
  CurveY = startY;
  CurveX = startX;
  TargetX = EndX;
  TargetY = -EndY;
  // A period of 0 would flip the targets every frame for ever; such a scene gets no swing.
  if (TimeToChange > 0) {
    // The first call comes after one full period. With a TimeToChange of 5, XCurve runs every 20
    // seconds and YCurve every 5.
    InvokeRepeating("XCurve", 4 * TimeToChange, 4 * TimeToChange);
    InvokeRepeating("YCurve", TimeToChange, TimeToChange);
  }
  Static = this;
  if (Transform* cam = camTrans.Get()) {
    const Vector3 e = cam->localEulerAngles();
    cam->SetLocalEulerAngles({e.x, e.y, RollFor(CurveX)});
  }
  WriteGlobals(TargetX, TargetY);
}

void CurveController::Update() {
  // Freezes the curvature and the roll where they are; the repeating calls are not cancelled here.
  if (!canUpdate) return;
  const float dt = engine().time.deltaTime;
  // The share of the remaining gap closed this frame: speed 2 at dt 0.1 closes 0.2 of it. Without
  // the upper limit, a long frame of 0.6 s would give 1.2 and overshoot the target.
  const float f = std::clamp(SpeedToChange * dt, 0.0f, 1.0f);
  CurveX += (TargetX - CurveX) * f;
  CurveY += (TargetY - CurveY) * f;
  WriteGlobals(CurveX, CurveY);
  if (Transform* cam = camTrans.Get()) {
    const Vector3 e = cam->localEulerAngles();
    // Pitch and yaw are read back from the camera, so the blend aims at a new roll alone.
    const Quaternion wanted = Quaternion::Euler(e.x, e.y, RollFor(CurveX));
    cam->SetLocalRotation(Quaternion::Lerp(cam->localRotation(), wanted, dt * kRollFollowRate));
  }
}

void CurveController::OnDestroy() {
  // A controller of the scene that replaces this one may have written its values already.
  if (lastWriter != this) return;
  lastWriter = nullptr;
  engine().SetGlobalFloat(kCurvatureXName, 0);
  engine().SetGlobalFloat(kCurvatureYName, 0);
  engine().SetGlobalFloat(kCurveDistName, 0);
}

}  // namespace tarmac
