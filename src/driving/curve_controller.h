#pragma once
// CurveController: drives the curved-world look. It writes the three global shader values the
// world shader bends by ("_CurvatureX", "_CurvatureY", "_Dist"), swings the two curvatures slowly
// between positive and negative targets (the vertical target flips every TimeToChange seconds,
// the horizontal one every 4 x TimeToChange) and rolls the main camera in step with the
// horizontal curvature. The motion runs only while canUpdate is set. The globals outlive the
// scene, so the controller flattens the world again when it goes: the next scene is drawn
// unbent unless it brings a controller of its own.
#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace tarmac {

class CurveController : public Behaviour {
 public:
  float startX = 0;
  float CurveX = 0;
  float startY = 0;
  float CurveY = 0;
  float EndX = 0.002f;
  float EndY = 0.001f;
  float SpeedToChange = 0.5f;
  float TimeToChange = 5;
  float TargetX = 0;
  float TargetY = 0;
  static Ref<CurveController> Static;
  float Distance = 10;
  Ref<Transform> camTrans;
  bool canUpdate = false;

  void Awake() override;   // set-up
  void Update() override;  // motion step
  void OnDestroy() override;
  void XCurve() { TargetX = -TargetX; }
  void YCurve() { TargetY = -TargetY; }

  // The camera roll that goes with a horizontal curvature, in degrees.
  static float RollFor(float curveX) { return curveX * 2000; }

  static void Describe(TypeInfo<CurveController>& t);

 private:
  void WriteGlobals(float x, float y);
};

}  // namespace tarmac
