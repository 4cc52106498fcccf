// The on-screen steering wheel: turning it by dragging around its centre, the limit at full
// lock, the published axis, and the spin back to the centre after release.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "driving/steering_wheel.h"
#include "driving/steering_wheel_rotate_back.h"
#include "platform/core/engine.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_trigger.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_event_system.h"
#include "platform/ui/ui_layout.h"

namespace tarmac {
namespace {

constexpr float kRadius = 80;  // where the finger grips, in pixels from the centre

class SteeringWheelTest : public ::testing::Test {
 protected:
  SteeringWheelTest() {
    SteeringWheel::axis = 0;
    GameObject* canvas = engine.CreateGameObject("Canvas");
    canvas->AddComponent<Canvas>();
    canvas->AddComponent<RectTransform>();
    wheelObject = engine.CreateGameObject("Wheel", &canvas->transform());
    auto* rect = wheelObject->AddComponent<RectTransform>();
    rect->anchorMin = rect->anchorMax = {0, 0};
    rect->anchoredPosition = {200, 200};
    rect->sizeDelta = {200, 200};
    wheelObject->AddComponent<Image>();
    back = wheelObject->AddComponent<SteeringWheelRotateBack>();
    back->SetEnabled(false);
    wheel = wheelObject->AddComponent<SteeringWheel>();
    wheel->steeringWheel = wheelObject;
    wheel->backToZeroDegreeRotation = back;
    back->steeringWheel = wheel;
    LayoutCanvases(engine);  // the wheel's transform now stands at its screen centre
  }

  // A pointer event at `degrees` clockwise from the top of the wheel.
  PointerEventData At(float degrees) const {
    Vector3 c = wheelObject->transform().position();
    float r = degrees * Mathf::kDeg2Rad;
    PointerEventData e;
    e.position = {c.x + kRadius * std::sin(r), c.y + kRadius * std::cos(r)};
    return e;
  }
  // Presses at `from` and drags through each of `path` (finger positions, degrees clockwise).
  void Turn(float from, const std::vector<float>& path) {
    wheel->OnPointerDown(At(from));
    for (float p : path) wheel->RotateWheel(At(p));
  }
  float WheelZ() const { return ViewAxisAngle(*wheelObject); }

  Engine engine;
  GameObject* wheelObject = nullptr;
  SteeringWheel* wheel = nullptr;
  SteeringWheelRotateBack* back = nullptr;
};

// The shortest turn between two z angles, so 0 and 360 read the same.
float AngleGap(float a, float b) { return std::fabs(Mathf::DeltaAngle(a, b)); }

struct TurnCase {
  const char* name;
  std::vector<float> path;  // finger positions after pressing at the top
  float rotation;
  float axis;
  float wheelZ;  // as the engine reports it
};

TEST_F(SteeringWheelTest, DraggingAroundTheCentreTurnsTheWheelAndSetsTheAxis) {
  const TurnCase cases[] = {
      {"quarter turn clockwise", {90}, 90, 45, 270},
      {"quarter turn anticlockwise", {-90}, -90, -45, 90},
      // A turn landing exactly on the limit leaves the wheel where the last drag left it.
      {"full lock clockwise", {90, 180, 270, 360}, 360, 180, 90},
      {"full lock anticlockwise", {-90, -180, -270, -360}, -360, -180, 270},
      // The turn would reach 365: held at 360, the wheel drawn at -360 (the picture of 0).
      {"past the limit clockwise", {90, 180, 270, 365}, 360, 180, 0},
      {"past the limit anticlockwise", {-90, -180, -270, -365}, -360, -180, 0},
      // Held at the limit the wheel does not follow the finger, so backing off turns it back
      // from where it stands at once.
      {"backing off the limit", {90, 180, 270, 365, 370, 300}, 290, 145, 70},
  };
  for (const TurnCase& c : cases) {
    SCOPED_TRACE(c.name);
    wheel->rotation = 0;
    TurnAboutViewAxis(*wheelObject, 0);
    Turn(0, c.path);
    EXPECT_NEAR(wheel->rotation, c.rotation, 1e-3);
    EXPECT_NEAR(SteeringWheel::axis, c.axis, 1e-3);
    EXPECT_NEAR(AngleGap(WheelZ(), c.wheelZ), 0, 1e-3);
  }
}

TEST_F(SteeringWheelTest, AtFullLockTheRotationIsExactlyTheLimit) {
  Turn(0, {90, 180, 270, 365});
  EXPECT_EQ(wheel->rotation, 360);
  EXPECT_EQ(SteeringWheel::axis, 180);
}

TEST_F(SteeringWheelTest, TheAxisScalesWithReturnValueAndMaxAngle) {
  wheel->maxAngle = 180;
  wheel->returnValue = 1;
  Turn(0, {90});
  EXPECT_NEAR(SteeringWheel::axis, 0.5, 1e-5);
  Turn(90, {180, 270});  // on to 270 of turn, past a limit of 180
  EXPECT_EQ(wheel->rotation, 180);
  EXPECT_EQ(SteeringWheel::axis, 1);
}

TEST_F(SteeringWheelTest, AWheelThatCannotTurnPublishesZeroRatherThanNaN) {
  wheel->maxAngle = 0;
  Turn(0, {90});
  EXPECT_EQ(wheel->rotation, 0);
  EXPECT_EQ(SteeringWheel::axis, 0);
}

TEST_F(SteeringWheelTest, PressingWithoutMovingChangesNothing) {
  Turn(0, {90});
  wheel->OnDragEnd();
  const float z = WheelZ();
  for (float at : {0.0f, 37.0f, 200.0f}) {
    SCOPED_TRACE(at);
    wheel->OnPointerDown(At(at));
    EXPECT_EQ(wheel->rotation, 90);
    EXPECT_EQ(SteeringWheel::axis, 45);
    EXPECT_NEAR(AngleGap(WheelZ(), z), 0, 1e-3);
    wheel->RotateWheel(At(at));  // a drag to where it went down
    EXPECT_NEAR(wheel->rotation, 90, 1e-3);
    EXPECT_NEAR(AngleGap(WheelZ(), z), 0, 1e-3);
  }
  EXPECT_FALSE(back->enabled()) << "the press took the wheel from its spin back";
}

TEST_F(SteeringWheelTest, EventsWithoutAPointerPositionAreIgnored) {
  Turn(0, {90});
  wheel->OnDragEnd();
  PointerEventData none;
  none.hasPosition = false;
  wheel->OnPointerDown(none);
  EXPECT_TRUE(back->enabled());
  wheel->RotateWheel(none);
  EXPECT_EQ(wheel->rotation, 90);
  EXPECT_EQ(SteeringWheel::axis, 45);
}

struct SpinBackCase {
  const char* name;
  float from;                      // the turn at release
  std::vector<float> perFrame;     // rotation after each frame of 0.02 s
};

TEST_F(SteeringWheelTest, ReleasedTheWheelSpinsBackTenDegreesAFrameAtFiveHundredPerSecond) {
  const SpinBackCase cases[] = {
      {"from 90", 90, {80, 70, 60, 50, 40, 30, 20, 10, 0}},
      // -7 + 10 = 3, then 3 - 10 = -7, which is within one step: 0 in the first frame.
      {"from -7", -7, {0}},
      {"from -25", -25, {-15, 0}},  // -5 is within one step
      {"released unturned", 0, {0}},
  };
  for (const SpinBackCase& c : cases) {
    SCOPED_TRACE(c.name);
    wheel->rotation = 0;
    TurnAboutViewAxis(*wheelObject, 0);
    Turn(0, {c.from});
    wheel->rotation = c.from;  // exactly, free of the finger's rounding
    wheel->OnDragEnd();
    ASSERT_TRUE(back->enabled());
    for (std::size_t f = 0; f < c.perFrame.size(); ++f) {
      SCOPED_TRACE("frame " + std::to_string(f + 1));
      engine.Step(0.02);
      EXPECT_NEAR(wheel->rotation, c.perFrame[f], 1e-4);
      EXPECT_NEAR(SteeringWheel::axis, c.perFrame[f] / 2, 1e-4);
      EXPECT_NEAR(AngleGap(WheelZ(), -c.perFrame[f]), 0, 1e-3);
      EXPECT_EQ(back->enabled(), f + 1 < c.perFrame.size());
    }
    EXPECT_EQ(wheel->rotation, 0);
    EXPECT_EQ(SteeringWheel::axis, 0);
    engine.Step(0.02);  // disabled: nothing moves any more
    EXPECT_EQ(wheel->rotation, 0);
  }
}

// A negative speed turns the wheel away from the centre; it stops at full lock, not past it.
TEST_F(SteeringWheelTest, ANegativeSpinBackSpeedStopsAtTheWheelsRange) {
  for (float from : {90.0f, -25.0f}) {
    SCOPED_TRACE(from);
    wheel->spinBackToCenterPositionSpeed = -500;
    wheel->rotation = from;
    TurnAboutViewAxis(*wheelObject, -from);
    wheel->OnDragEnd();
    for (int f = 0; f < 100; ++f) engine.Step(0.02);
    const float lock = from > 0 ? wheel->maxAngle : -wheel->maxAngle;
    EXPECT_EQ(wheel->rotation, lock);
    EXPECT_NEAR(SteeringWheel::axis, lock / 2, 1e-4) << "full lock, no further";
    EXPECT_NEAR(AngleGap(WheelZ(), -lock), 0, 1e-3);
  }
}

TEST_F(SteeringWheelTest, PressingDuringTheSpinBackStopsItWhereItIs) {
  Turn(0, {90});
  wheel->rotation = 90;
  wheel->OnDragEnd();
  engine.Step(0.02);
  engine.Step(0.02);
  wheel->OnPointerDown(At(10));
  engine.Step(0.02);
  EXPECT_NEAR(wheel->rotation, 70, 1e-4);
  EXPECT_NEAR(SteeringWheel::axis, 35, 1e-4);
  EXPECT_FALSE(back->enabled());
}

TEST_F(SteeringWheelTest, WithoutSpinBackTheReleasedWheelKeepsItsTurn) {
  wheel->spinBackToCenter = false;
  Turn(0, {90});
  wheel->OnDragEnd();
  for (int i = 0; i < 5; ++i) engine.Step(0.02);
  EXPECT_FALSE(back->enabled());
  EXPECT_NEAR(wheel->rotation, 90, 1e-3);
  EXPECT_NEAR(SteeringWheel::axis, 45, 1e-3);
  EXPECT_NEAR(AngleGap(WheelZ(), 270), 0, 1e-3);
}

// The keys' steering shown on the image changes none of the wheel's own rules: its rotation
// and axis stay its own, a press grips it at its own turn, and while a finger holds it or it
// spins back it shows nothing else.
TEST_F(SteeringWheelTest, ATurnShownFromElsewhereLeavesTheWheelsOwnTurnAlone) {
  wheel->ShowTurn(90);
  EXPECT_NEAR(AngleGap(WheelZ(), 270), 0, 1e-3) << "shown a quarter turn clockwise";
  EXPECT_EQ(wheel->rotation, 0);
  EXPECT_EQ(SteeringWheel::axis, 0);

  wheel->OnPointerDown(At(0));
  EXPECT_NEAR(AngleGap(WheelZ(), 0), 0, 1e-3) << "gripped at its own turn";
  wheel->RotateWheel(At(45));
  EXPECT_NEAR(wheel->rotation, 45, 1e-3);
  EXPECT_NEAR(SteeringWheel::axis, 22.5, 1e-3);
  EXPECT_NEAR(AngleGap(WheelZ(), 315), 0, 1e-3);
  wheel->ShowTurn(-120);  // held: the finger's turn stays on screen
  EXPECT_NEAR(AngleGap(WheelZ(), 315), 0, 1e-3);

  wheel->OnDragEnd();
  engine.Step(0.02);
  wheel->ShowTurn(-120);  // spinning back
  EXPECT_NEAR(AngleGap(WheelZ(), -wheel->rotation), 0, 1e-3);
  for (int f = 0; f < 10; ++f) engine.Step(0.02);
  ASSERT_FALSE(back->enabled());
  wheel->ShowTurn(-120);  // at rest again
  EXPECT_NEAR(AngleGap(WheelZ(), 120), 0, 1e-3);
  wheel->ShowTurn(0);
  EXPECT_NEAR(AngleGap(WheelZ(), 0), 0, 1e-3);
  EXPECT_EQ(wheel->rotation, 0);
  EXPECT_EQ(SteeringWheel::axis, 0);
}

TEST_F(SteeringWheelTest, UnsetReferencesEndTheEventWithAMissingReferenceError) {
  wheel->backToZeroDegreeRotation = nullptr;
  EXPECT_THROW(wheel->OnPointerDown(At(0)), MissingReferenceError);
  wheel->steeringWheel = nullptr;
  EXPECT_THROW(wheel->RotateWheel(At(90)), MissingReferenceError);
  EXPECT_EQ(wheel->rotation, 0);
}

// Touches routed by the UI to the wheel's EventTrigger bindings, as a race scene wires them.
TEST_F(SteeringWheelTest, TouchesOnTheWheelTurnItThroughItsEventTrigger) {
  auto* trigger = wheelObject->AddComponent<EventTrigger>();
  trigger->pointerDown = {{wheelObject, "SteeringWheel.OnPointerDown", {}}};
  trigger->drag = {{wheelObject, "SteeringWheel.RotateWheel", {}}};
  trigger->endDrag = {{wheelObject, "SteeringWheel.OnDragEnd", {}}};
  UiEventSystem::Of(engine);
  auto touch = [&](float degrees, TouchPhase phase) {
    engine.input.SetTouches({{0, At(degrees).position, {}, phase}});
    engine.Step(0.02);
  };
  touch(0, TouchPhase::Began);
  touch(45, TouchPhase::Moved);
  touch(90, TouchPhase::Moved);
  EXPECT_NEAR(wheel->rotation, 90, 1e-3);
  EXPECT_NEAR(SteeringWheel::axis, 45, 1e-3);
  touch(90, TouchPhase::Ended);  // the spin back runs in the frame of the release
  EXPECT_TRUE(back->enabled());
  EXPECT_NEAR(wheel->rotation, 80, 1e-3);
  engine.input.SetTouches({});
  engine.Step(0.02);
  EXPECT_NEAR(wheel->rotation, 70, 1e-3);
  EXPECT_TRUE(engine.log.Lines().empty()) << engine.log.Lines().front().text;
}

}  // namespace
}  // namespace tarmac
