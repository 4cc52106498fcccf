// The window under SDL's offscreen driver: device events reach the engine's input, the hot keys
// work, and a frame is drawn and shown through the window's own context.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include "platform/core/engine.h"
#include "platform/gui/imgui_layer.h"
#include "platform/render/builtin_mesh.h"
#include "platform/render/camera.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/offscreen_renderer.h"
#include "platform/render/renderer.h"
#include "platform/window/frame_pacer.h"
#include "platform/window/window.h"

namespace tarmac {
namespace {

// Opens a small real window for each test and feeds it through SDL's own event queue, so the tests
// take the same path as device input: pushed events wait until PumpEvents hands them to the
// engine.
class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    WindowOptions options;
    options.width = 320;
    options.height = 200;
    options.vsync = false;
    window = Window::Open(engine, options, &error);
    // A skip in SetUp keeps the test body from running, which is why the tests use the window
    // pointer without checking it.
    if (!window) GTEST_SKIP() << "no window can be opened here: " << error;
  }
  void TearDown() override { window.reset(); }

  // SDL copies the event into its queue, so a local one will do. It returns 1 when the event was
  // queued, 0 when a filter dropped it and a negative number on error. A failed ASSERT leaves just
  // this helper, not the calling test.
  void Push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
  void Key(SDL_Keycode k, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.sym = k;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.windowID = 0;
    Push(e);
  }
  void Mouse(Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    // Motion and button data share storage in the SDL_Event union, so only the part that belongs
    // to the type may be filled in.
    if (type == SDL_MOUSEMOTION) {
      e.motion.x = x;
      e.motion.y = y;
    } else {
      e.button.button = SDL_BUTTON_LEFT;
      e.button.x = x;
      e.button.y = y;
      e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    }
    Push(e);
  }

  Engine engine;
  // Declared after the engine, so it is destroyed first even without the reset in TearDown.
  std::unique_ptr<Window> window;
};

TEST_F(WindowTest, TheEngineScreenIsTheDrawableSizeAndARendererIsAdded) {
  EXPECT_EQ(engine.screen.width, 320);
  EXPECT_EQ(engine.screen.height, 200);
  ASSERT_NE(engine.GetSystem<Renderer>(), nullptr);
  EXPECT_EQ(window->renderer(), engine.GetSystem<Renderer>());
  EXPECT_TRUE(window->renderer()->ok());
}

TEST_F(WindowTest, KeysArriveByNameAndArrowsMoveTheAxes) {
  Key(SDLK_c, true);
  Key(SDLK_LEFT, true);
  ASSERT_TRUE(window->PumpEvents());
  EXPECT_TRUE(engine.input.GetKeyDown("C"));
  EXPECT_TRUE(engine.input.GetKey("Left"));
  // PumpEvents has already updated the axes, before any step. The value ramps with time, so only
  // its sign is checked.
  EXPECT_LT(engine.input.GetAxis("Horizontal"), 0);
  // Separates the frames: C goes down in one and up in the next, while Left stays held across
  // both.
  engine.Step(1.0 / 60);
  Key(SDLK_c, false);
  ASSERT_TRUE(window->PumpEvents());
  EXPECT_FALSE(engine.input.GetKey("C"));
  EXPECT_TRUE(engine.input.GetKeyUp("C"));
  EXPECT_TRUE(engine.input.GetKey("Left")) << "still held";
}

TEST_F(WindowTest, TheMouseIsTheFirstTouchInPixelsFromTheBottomLeft) {
  // A real display reports where its pointer is when the window appears; take that first.
  ASSERT_TRUE(window->PumpEvents());
  engine.Step(1.0 / 60);
  Mouse(SDL_MOUSEBUTTONDOWN, 40, 50);
  ASSERT_TRUE(window->PumpEvents());
  ASSERT_EQ(engine.input.touchCount(), 1);
  EXPECT_EQ(engine.input.GetTouch(0).phase, TouchPhase::Began);
  EXPECT_EQ(engine.input.GetTouch(0).fingerId, 0);
  // SDL counts y from the top edge and the engine from the bottom, so 50 in a window 200 high
  // becomes 200 - 50 = 150; x is unchanged.
  EXPECT_EQ(engine.input.GetTouch(0).position, (Vector2{40, 150}));
  EXPECT_TRUE(engine.input.GetMouseButtonDown(0));
  engine.Step(1.0 / 60);

  Mouse(SDL_MOUSEMOTION, 60, 50);
  ASSERT_TRUE(window->PumpEvents());
  ASSERT_EQ(engine.input.touchCount(), 1);
  EXPECT_EQ(engine.input.GetTouch(0).phase, TouchPhase::Moved);
  EXPECT_EQ(engine.input.mousePosition(), (Vector3{60, 150, 0}));
  engine.Step(1.0 / 60);

  Mouse(SDL_MOUSEBUTTONUP, 60, 50);
  ASSERT_TRUE(window->PumpEvents());
  // The touch is still listed in the frame of its release, so a script can see it end.
  ASSERT_EQ(engine.input.touchCount(), 1);
  EXPECT_EQ(engine.input.GetTouch(0).phase, TouchPhase::Ended);
  EXPECT_TRUE(engine.input.GetMouseButtonUp(0));
}

TEST_F(WindowTest, HotKeysToggleDebugShapesAndTheDeveloperOverlay) {
  Key(SDLK_F3, true);
  Key(SDLK_F1, true);
  ASSERT_TRUE(window->PumpEvents());
  EXPECT_TRUE(engine.debug.collect);
  EXPECT_TRUE(window->renderer()->drawDebugShapes);
  ASSERT_NE(window->renderer()->GetOverlay<ImGuiLayer>(), nullptr);
  EXPECT_TRUE(window->renderer()->GetOverlay<ImGuiLayer>()->developerOverlay);
  EXPECT_FALSE(engine.input.GetKey("F3")) << "hot keys are the window's own";
  // The second press switches collecting off again: the key toggles and does not have to be held.
  Key(SDLK_F3, false);
  Key(SDLK_F3, true);
  ASSERT_TRUE(window->PumpEvents());
  EXPECT_FALSE(engine.debug.collect);
}

TEST_F(WindowTest, ClosingEndsThePump) {
  SDL_Event e{};
  e.type = SDL_QUIT;
  Push(e);
  // False is the pump's signal to its caller that the window was asked to close.
  EXPECT_FALSE(window->PumpEvents());
}

TEST_F(WindowTest, StepsDrawThroughTheWindowsRenderer) {
  GameObject* cam = engine.CreateGameObject("Main Camera");
  cam->tag = "MainCamera";
  // Five units in front of the cube at the origin, which puts the cube in the middle of the
  // picture.
  cam->transform().SetPosition({0, 0, -5});
  cam->AddComponent<Camera>()->backgroundColor = Color::blue();
  GameObject* cube = engine.CreateGameObject("Cube");
  cube->AddComponent<MeshFilter>()->mesh = BuiltinMesh("cube");
  cube->AddComponent<MeshRenderer>()->color = Color::red();
  // Without lighting the cube keeps its exact colour, so the pixel below can be compared for
  // equality.
  cube->GetComponent<MeshRenderer>()->lit = false;
  ASSERT_TRUE(window->PumpEvents());
  engine.Step(1.0 / 60);
  EXPECT_EQ(window->renderer()->stats().drawCalls, 1);

  Picture img;
  std::string error;
  ASSERT_TRUE(CaptureFrame(engine, 32, 32, img, &error)) << error;
  // The centre pixel falls on the cube, the corner one on the camera's background.
  EXPECT_EQ(img.At(16, 16), (Rgba8{255, 0, 0, 255}));
  EXPECT_EQ(img.At(0, 0), (Rgba8{0, 0, 255, 255}));
}

TEST_F(WindowTest, ARendererLeftWithTheEngineAfterTheWindowClosesDrawsNothing) {
  // The engine owns the renderer, so this pointer outlives the window; what is lost is the ability
  // to draw.
  Renderer* r = window->renderer();
  window.reset();
  EXPECT_FALSE(r->ok());
  engine.Step(1.0 / 60);  // must not touch the gone context
}

TEST(FramePacer, WaitsOutTheFrameAndCapsLongOnes) {
  FramePacer pacer;
  pacer.Reset();
  // The returned frame time covers the wait, so at 200 frames per second it is at least 5 ms.
  EXPECT_GE(pacer.Pace(200), 1.0 / 200);
  EXPECT_LE(pacer.Pace(-1), FramePacer::kMaxFrameSeconds);
}

}  // namespace
}  // namespace tarmac
