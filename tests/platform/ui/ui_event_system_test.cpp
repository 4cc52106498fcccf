// Hit testing and pointer routing: which element a press goes down on, and the down, drag,
// end-of-drag and click events that touches and the mouse turn into.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_trigger.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_event_system.h"

namespace tarmac {
namespace {

// One line for each handler call, in order. It is shared by all tests in the file and emptied by
// the fixture.
std::vector<std::string> events;

class UiWheelProbe : public Behaviour {
 public:
  // Gives lines such as "drag 180,260 d-20,60 #0": position, delta and pointer id. Fractions are
  // cut off, so the tests use whole pixels.
  void Record(const char* what, const PointerEventData& e) {
    events.push_back(std::string(what) + " " + std::to_string(static_cast<int>(e.position.x)) + "," +
                     std::to_string(static_cast<int>(e.position.y)) + " d" + std::to_string(static_cast<int>(e.delta.x)) +
                     "," + std::to_string(static_cast<int>(e.delta.y)) + " #" + std::to_string(e.pointerId));
  }
  void Down(PointerEventData e) { Record("down", e); }
  void Drag(PointerEventData e) { Record("drag", e); }
  void End(PointerEventData e) { Record("end", e); }
  void Clicked() { events.push_back("click"); }
  static void Describe(TypeInfo<UiWheelProbe>& t) {
    t.Handler("Down", &UiWheelProbe::Down)
        .Handler("Drag", &UiWheelProbe::Drag)
        .Handler("End", &UiWheelProbe::End)
        .Handler("Clicked", &UiWheelProbe::Clicked);
  }
};
TARMAC_REGISTER(UiWheelProbe)

class UiTest : public ::testing::Test {
 protected:
  // The reference is taken from the engine, so engine must stay declared before ui.
  UiTest() : ui(UiEventSystem::Of(engine)) {
    events.clear();
    canvas = MakeCanvas("Canvas", 0);
  }

  // Canvases with a higher order are drawn over lower ones and are hit first; with equal orders,
  // the one later in the scene wins.
  Transform* MakeCanvas(const char* name, int order) {
    GameObject* g = engine.CreateGameObject(name);
    g->AddComponent<Canvas>()->sortingOrder = order;
    g->AddComponent<RectTransform>();
    return &g->transform();
  }
  // An element at (x, y, w, h) in pixels of the default 1280x720 screen, from its parent's
  // lower-left corner, with an image that catches presses.
  GameObject* Element(const char* name, Transform* parent, Rect r, bool image = true) {
    GameObject* g = engine.CreateGameObject(name, parent);
    auto* rt = g->AddComponent<RectTransform>();
    // With anchors and pivot all at the lower-left, anchoredPosition is simply the corner and
    // sizeDelta the size, so the numbers in the tests can be read as screen pixels.
    rt->anchorMin = rt->anchorMax = rt->pivot = {0, 0};
    rt->anchoredPosition = r.min();
    rt->sizeDelta = r.size();
    if (image) g->AddComponent<Image>();
    return g;
  }
  // Asks for the hit directly, with no frame stepped, so it must reflect the scene as it stands at
  // the call.
  std::string HitName(Vector2 p) {
    GameObject* g = ui.HitTest(p);
    return g ? g->name : "none";
  }

  Engine engine;
  UiEventSystem& ui;
  Transform* canvas;
};

TEST_F(UiTest, ThePressGoesToTheTopmostElementThatCatchesIt) {
  Transform* overlay = MakeCanvas("Overlay", 1);  // made before "Late", drawn over it
  Element("Popup", overlay, {300, 300, 100, 100});
  GameObject* back = Element("Back", canvas, {0, 0, 400, 400});
  Element("Inner", &back->transform(), {50, 50, 100, 100});
  Element("Front", canvas, {100, 100, 200, 200});
  // This and the next three cover the whole of Back and come after Front, so each would take the
  // presses if it caught them. They must let them through because of, in turn, raycastTarget, an
  // inactive object, a disabled image, and text alone.
  Element("Ghost", canvas, {0, 0, 400, 400})->GetComponent<Image>()->raycastTarget = false;
  Element("Hidden", canvas, {0, 0, 400, 400})->SetActive(false);
  Element("Faded", canvas, {0, 0, 400, 400})->GetComponent<Image>()->SetEnabled(false);
  Element("Label", canvas, {0, 0, 400, 400}, false)->AddComponent<Text>();
  // A Button, or an EventTrigger as in the next line, catches presses even with no image to show
  // where it is.
  Element("Bare", canvas, {500, 0, 100, 100}, false)->AddComponent<Button>();
  Element("Zone", canvas, {600, 0, 100, 100}, false)->AddComponent<EventTrigger>();
  Transform* late = MakeCanvas("Late", 0);  // same order as Canvas, later in the scene
  Element("Tip", late, {350, 0, 100, 100});
  Element("Banner", late, {320, 320, 20, 20});

  // (120, 120) lies in Back, Inner and Front, and Front is drawn last. (330, 330) is also inside
  // Banner, but Popup's canvas has the higher order. A rect includes its lower edges and not its
  // upper ones: Popup spans 300 to 400, so (399, 399) hits it and (400, 400) hits nothing.
  const std::pair<Vector2, const char*> cases[] = {
      {{10, 10}, "Back"},    {{60, 60}, "Inner"},   {{120, 120}, "Front"}, {{299, 299}, "Front"},
      {{350, 350}, "Popup"}, {{330, 330}, "Popup"}, {{360, 50}, "Tip"},    {{550, 50}, "Bare"},   {{650, 50}, "Zone"},
      {{399, 399}, "Popup"}, {{400, 400}, "none"},  {{900, 600}, "none"},
  };
  for (auto [p, want] : cases) EXPECT_EQ(HitName(p), want) << p.x << "," << p.y;

  // With Front gone the press falls to Inner, and with the overlay's canvas disabled its children
  // catch nothing, so (350, 350) reaches Back.
  engine.Find("Front")->SetActive(false);
  overlay->gameObject().GetComponent<Canvas>()->SetEnabled(false);
  EXPECT_EQ(HitName({120, 120}), "Inner");
  EXPECT_EQ(HitName({350, 350}), "Back");
}

// Adds a wheel with a trigger at 100 to 300 in both directions and a button at x 600 to 700, y 100
// to 200, both reporting to one probe, so the list shows how their events interleave.
class RoutingTest : public UiTest {
 protected:
  RoutingTest() {
    GameObject* probe = engine.CreateGameObject("Driver");
    probe->AddComponent<UiWheelProbe>();
    wheel = Element("Wheel", canvas, {100, 100, 200, 200});
    Element("Cap", &wheel->transform(), {50, 50, 50, 50});  // over the wheel, no trigger of its own
    auto* trigger = wheel->AddComponent<EventTrigger>();
    trigger->pointerDown = {{probe, "UiWheelProbe.Down", {}}};
    trigger->drag = {{probe, "UiWheelProbe.Drag", {}}};
    trigger->endDrag = {{probe, "UiWheelProbe.End", {}}};
    ok = Element("Ok", canvas, {600, 100, 100, 100})->AddComponent<Button>();
    ok->onClick = {{probe, "UiWheelProbe.Clicked", {}}};
  }
  // Hands over all touches of one frame and steps once. A frame needs a single call, since two
  // calls would be two frames.
  void Frame(std::vector<Touch> touches) {
    engine.input.SetTouches(std::move(touches));
    engine.Step(0.02);
  }
  void Mouse(Vector2 at, bool down) {
    engine.input.SetMousePosition(at);
    engine.input.SetMouseButton(0, down);
    engine.Step(0.02);
  }
  GameObject* wheel;
  Button* ok;
};

TEST_F(RoutingTest, ATouchDragsTheTriggerItWentDownOnEvenOffIt) {
  Frame({{3, {160, 160}, {}, TouchPhase::Began}});  // on the cap: the wheel's trigger takes it
  // The finger has shifted a little but is reported as stationary, so no drag is sent and the
  // shift is not lost: the next drag measures from the press, 900 - 160 = 740 and 600 - 160 = 440,
  // not from (170, 150).
  Frame({{3, {170, 150}, {}, TouchPhase::Stationary}});
  Frame({{3, {900, 600}, {}, TouchPhase::Moved}});
  Frame({{3, {900, 600}, {}, TouchPhase::Ended}});
  Frame({{3, {910, 600}, {}, TouchPhase::Moved}});  // after the end: nothing
  EXPECT_EQ(events, (std::vector<std::string>{"down 160,160 d0,0 #3", "drag 900,600 d740,440 #3", "end 900,600 d0,0 #3"}));
}

// A press, the place where it ends, how it ends, and whether the button must click.
struct ClickCase {
  Vector2 down, up;
  TouchPhase end;
  bool clicks;
};

TEST_F(RoutingTest, AButtonClicksOnlyWhenReleasedOverIt) {
  const ClickCase cases[] = {
      {{650, 150}, {699, 199}, TouchPhase::Ended, true},
      {{650, 150}, {900, 600}, TouchPhase::Ended, false},   // slid off
      {{900, 600}, {650, 150}, TouchPhase::Ended, false},   // slid on
      {{650, 150}, {650, 150}, TouchPhase::Canceled, false},
      {{650, 150}, {200, 200}, TouchPhase::Ended, false},   // released over another element
  };
  for (const auto& c : cases) {
    events.clear();
    Frame({{0, c.down, {}, TouchPhase::Began}});
    // Only the case that starts at x = 900 misses the button; sliding onto it later must not press
    // it.
    EXPECT_EQ(ok->pressed, c.down.x == 650) << c.down.x;
    Frame({{0, c.up, {}, c.end}});
    // The pressed state has to be cleared however the touch ends, including when it is cancelled
    // or released elsewhere.
    EXPECT_FALSE(ok->pressed);
    EXPECT_EQ(events == std::vector<std::string>{"click"}, c.clicks) << c.up.x << "," << c.up.y;
  }
  // A button that is not interactable does not even show as pressed, and the release over it gives
  // no click.
  ok->interactable = false;
  Frame({{0, {650, 150}, {}, TouchPhase::Began}});
  EXPECT_FALSE(ok->pressed);
  Frame({{0, {650, 150}, {}, TouchPhase::Ended}});
  EXPECT_EQ(events, std::vector<std::string>{});
}

TEST_F(RoutingTest, TwoFingersAreFollowedApart) {
  Frame({{1, {200, 200}, {}, TouchPhase::Began}, {2, {650, 150}, {}, TouchPhase::Began}});
  // One frame moves the first finger and lifts the second. The click must not end the first
  // finger's drag, which goes on until its own release.
  Frame({{1, {220, 200}, {}, TouchPhase::Moved}, {2, {650, 150}, {}, TouchPhase::Ended}});
  Frame({{1, {220, 200}, {}, TouchPhase::Ended}});
  EXPECT_EQ(events, (std::vector<std::string>{"down 200,200 d0,0 #1", "drag 220,200 d20,0 #1", "click",
                                              "end 220,200 d0,0 #1"}));
}

// Hiding the trigger in the middle of a drag cuts off the end event as well as the drags, so a
// handler cannot count on an end for every down.
TEST_F(RoutingTest, AHiddenTriggerGetsNoMoreEvents) {
  Frame({{0, {200, 200}, {}, TouchPhase::Began}});
  wheel->SetActive(false);
  Frame({{0, {250, 200}, {}, TouchPhase::Moved}});
  Frame({{0, {250, 200}, {}, TouchPhase::Ended}});
  EXPECT_EQ(events, std::vector<std::string>{"down 200,200 d0,0 #0"});
}

TEST_F(RoutingTest, TheMouseActsAsTheFirstTouch) {
  Mouse({200, 200}, true);
  Mouse({200, 200}, true);  // held still: no drag
  // The delta is the distance from the last position: 180 - 200 = -20 and 260 - 200 = 60. The
  // mouse reports as pointer 0.
  Mouse({180, 260}, true);
  Mouse({180, 260}, false);
  EXPECT_EQ(events, (std::vector<std::string>{"down 200,200 d0,0 #0", "drag 180,260 d-20,60 #0", "end 180,260 d0,0 #0"}));

  events.clear();
  engine.input.SetMousePosition({650, 150});
  engine.input.SetMouseButton(0, true);
  // Both changes arrive before the frame is stepped, so the button state alone looks unchanged at
  // the step; the quick press must still give a full click.
  engine.input.SetMouseButton(0, false);  // pressed and released within one frame
  engine.Step(0.02);
  EXPECT_EQ(events, std::vector<std::string>{"click"});
}

TEST_F(RoutingTest, TheMouseHighlightsTheButtonUnderItAndIsIgnoredWhileTouching) {
  // Until the mouse moves there may be no mouse at all (a headless run): nothing is highlighted.
  Mouse({650, 150}, false);
  // The first position only gives something to compare with; the highlight appears once the mouse
  // has moved away and back.
  EXPECT_FALSE(ok->highlighted);
  Mouse({10, 10}, false);
  EXPECT_FALSE(ok->highlighted);
  Mouse({650, 150}, false);
  EXPECT_TRUE(ok->highlighted);
  EXPECT_FALSE(ok->pressed);
  Mouse({650, 150}, true);
  EXPECT_TRUE(ok->pressed);
  Mouse({900, 600}, true);
  EXPECT_TRUE(ok->pressed);  // still held after sliding off
  // Pressed follows where the button went down, highlighted follows where the mouse is now, so the
  // two can differ.
  EXPECT_FALSE(ok->highlighted);
  Mouse({900, 600}, false);
  EXPECT_FALSE(ok->pressed);

  // A phone reports a touch as a mouse press too: only the touch counts.
  events.clear();
  // The mouse is set before Frame, so the same step sees both the mouse press and the touch. If
  // both counted, the wheel would get two downs and two ends.
  engine.input.SetMousePosition({200, 200});
  engine.input.SetMouseButton(0, true);
  Frame({{0, {200, 200}, {}, TouchPhase::Began}});
  engine.input.SetMouseButton(0, false);
  Frame({{0, {200, 200}, {}, TouchPhase::Ended}});
  EXPECT_EQ(events, (std::vector<std::string>{"down 200,200 d0,0 #0", "end 200,200 d0,0 #0"}));
}

}  // namespace
}  // namespace tarmac
