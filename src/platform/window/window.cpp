/*
 * Turns SDL events and device readings into the engine's input and puts finished frames on screen.
 * Open builds the context, renderer and presenter; then PumpEvents drains the SDL queue through
 * Handle, polls sticks and the accelerometer, advances the axes and hands over the touches. The
 * pacer measures the frame afterwards, and lastDt carries that time to the next PumpEvents. The
 * window's state and the engine-owned presenter point at each other, so whichever is destroyed
 * first must unhook itself from the other.
 */
#include "platform/window/window.h"

#include <SDL2/SDL.h>

#include <functional>
#include <map>

#include "platform/core/engine.h"
#include "platform/gui/imgui_layer.h"
#include "platform/gui/overlays.h"
#include "platform/render/graphics_context.h"
#include "platform/render/renderer.h"
#include "platform/web/browser.h"
#include "platform/window/axis_input.h"
#include "platform/window/frame_pacer.h"
#include "platform/window/touch_tracker.h"

namespace tarmac {

namespace {

// Touches from the mouse are told apart from fingers by this source id.
constexpr std::int64_t kMouseSource = -2;

class WindowPresenter;

}  // namespace

struct Window::Impl {
  Engine* engine = nullptr;
  SDL_Window* window = nullptr;
  std::unique_ptr<GraphicsContext> context;
  // The engine owns the renderer and the presenter; both pointers go back to null when the engine
  // destroys the presenter.
  Renderer* renderer = nullptr;
  WindowPresenter* presenter = nullptr;
  FramePacer pacer;
  TouchTracker touches;
  AxisInput axes;
  std::map<SDL_JoystickID, SDL_GameController*> pads;
  SDL_Sensor* accelerometer = nullptr;
  bool fullscreen = false;
  // Set once the gamepad subsystem has started, so the destructor only quits what was begun here.
  bool padsHeld = false;
  bool closed = false;
  bool mouseDown = false;
  // The first PumpEvents comes before any frame has been measured, so the axes start with a
  // plausible step.
  double lastDt = 1.0 / 60;

  ~Impl();
  void Resize();
  void Handle(const SDL_Event& e);
  Vector2 MousePixels(int x, int y) const;
  void Key(const SDL_Event& e, bool down);
  void UpdateSticks();
  void OpenAccelerometer();
  void ReadAccelerometer();
};

namespace {

// Shows the finished frame; tells the window when the engine takes it away.
class WindowPresenter : public EngineSystem {
 public:
  WindowPresenter(std::function<void()> present, std::function<void()> gone)
      : present_(std::move(present)), gone_(std::move(gone)) {}
  // Runs when the engine drops its systems; the callback clears the window's pointers, so the
  // window's destructor does not reach into freed systems.
  ~WindowPresenter() override {
    if (gone_) gone_();
  }
  void PresentFrame() override {
    if (present_) present_();
  }
  // For a window that closes first: the presenter stays in the engine, but with both callbacks
  // empty it no longer touches the window's freed state.
  void Detach() {
    present_ = nullptr;
    gone_ = nullptr;
  }

 private:
  std::function<void()> present_, gone_;
};

}  // namespace

// Order matters here: the presenter is detached first, GPU objects are released while their
// context is current, and the context goes before the window it draws to. The checks also let this
// clean up after an Open that stopped half way.
Window::Impl::~Impl() {
  if (presenter) presenter->Detach();
  // The renderer stays with the engine; without its context it must not draw again.
  if (renderer && context) {
    context->MakeCurrent();
    renderer->ReleaseGpu();
  }
  for (auto& [id, pad] : pads) SDL_GameControllerClose(pad);
  if (accelerometer) {
    SDL_SensorClose(accelerometer);
    SDL_QuitSubSystem(SDL_INIT_SENSOR);
  }
  context.reset();
  if (window) SDL_DestroyWindow(window);
  if (padsHeld) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

std::unique_ptr<Window> Window::Open(Engine& engine, const WindowOptions& options, std::string* error) {
  // Each early return below destroys this half-built window, and with it whatever had been opened
  // so far.
  std::unique_ptr<Window> w(new Window);
  w->impl_ = std::make_unique<Impl>();
  Impl& im = *w->impl_;
  im.engine = &engine;
  std::string why;
  if (!GraphicsContext::StartVideo(&why)) {
    if (error) *error = "cannot open a window: " + why;
    return nullptr;
  }
  // Gamepads are optional: a failure is logged and the window still opens.
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0) im.padsHeld = true;
  else engine.log.Info(std::string("Window: gamepads are unavailable: ") + SDL_GetError());
  im.OpenAccelerometer();
  // A desktop's player starts on the keyboard, a phone's on the screen.
  if (SDL_GetNumTouchDevices() == 0) engine.input.NoteDevice(InputDevice::Keyboard);

  // SDL reads the GL attributes when it creates the window, so they must be requested before that.
  GraphicsContext::RequestAttributes();
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
  if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
  // This mode keeps the desktop's resolution, so the size in the options does not decide the
  // drawable size; Resize reads the real one.
  if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  im.window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width,
                               options.height, flags);
  if (!im.window) {
    if (error) *error = std::string("cannot open a window: ") + SDL_GetError();
    return nullptr;
  }
  im.fullscreen = options.fullscreen;
  im.context = GraphicsContext::CreateForWindow(im.window, error);
  if (!im.context) return nullptr;
  if (!im.context->SetSwapInterval(options.vsync ? 1 : 0) && options.vsync)
    engine.log.Info("Window: the driver does not wait for the display's refresh; frames are paced by the clock");
  engine.log.Info("Window: drawing with " + im.context->Description());

  // A renderer the engine already has is reused, so opening a window does not add a second one.
  im.renderer = engine.GetSystem<Renderer>();
  if (!im.renderer) im.renderer = engine.AddSystem(std::make_unique<Renderer>(engine));
  InstallOverlays(engine, *im.renderer);
  // The callbacks hold a plain pointer to the heap-allocated state, which does not move when the
  // Window pointer is returned. It stays valid until the destructor detaches the presenter.
  Impl* raw = &im;
  im.presenter = engine.AddSystem(std::make_unique<WindowPresenter>(
      [raw] { raw->context->SwapBuffers(); },
      [raw] {
        raw->renderer = nullptr;
        raw->presenter = nullptr;
      }));
  im.Resize();
  // Starts the clock here, so the time spent opening the window does not count as part of the
  // first frame.
  im.pacer.Reset();
  return w;
}

Window::~Window() = default;

Renderer* Window::renderer() const { return impl_->renderer; }
int Window::width() const { return impl_->engine->screen.width; }
int Window::height() const { return impl_->engine->screen.height; }
bool Window::fullscreen() const { return impl_->fullscreen; }

void Window::SetFullscreen(bool on) {
  // The flag follows only a change SDL accepted, so it keeps matching the window after a failure.
  if (SDL_SetWindowFullscreen(impl_->window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0) impl_->fullscreen = on;
  else impl_->engine->log.Error(std::string("Window: cannot change fullscreen: ") + SDL_GetError());
  impl_->Resize();
}

// Takes the size in drawable pixels, which can exceed the window's size in points on a
// high-density display. An empty size keeps the last good one, so later divisions and projections
// do not meet a zero.
void Window::Impl::Resize() {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window, &w, &h);
  if (w > 0 && h > 0) engine->screen = {w, h};
}

Vector2 Window::Impl::MousePixels(int x, int y) const {
  // SDL gives window points from the top-left; the engine wants drawable pixels from the bottom.
  int ww = 1, wh = 1;
  SDL_GetWindowSize(window, &ww, &wh);
  // With a 1280x720 window on a 2560x1440 drawable both scales are 2, so the point (100, 50)
  // becomes (200, 1440 - 100) = (200, 1340).
  float sx = static_cast<float>(engine->screen.width) / static_cast<float>(ww > 0 ? ww : 1);
  float sy = static_cast<float>(engine->screen.height) / static_cast<float>(wh > 0 ? wh : 1);
  return {static_cast<float>(x) * sx, static_cast<float>(engine->screen.height) - static_cast<float>(y) * sy};
}

// The overlay hears the key first, repeats included, since text editing needs them. The function
// keys are handled next and return early, so their presses do not reach the game; the rest go to
// the input and the axes by name.
void Window::Impl::Key(const SDL_Event& e, bool down) {
  ImGuiLayer* gui = renderer ? renderer->GetOverlay<ImGuiLayer>() : nullptr;
  if (gui) gui->OnKey(SDL_GetKeyName(e.key.keysym.sym), down);
  // Without this, holding F11 would flip fullscreen at the keyboard's repeat rate.
  if (e.key.repeat) return;
  const SDL_Keycode k = e.key.keysym.sym;
  if (down && k == SDLK_F11) {
    bool on = !fullscreen;
    if (SDL_SetWindowFullscreen(window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0) fullscreen = on;
    Resize();
    return;
  }
  if (down && k == SDLK_F3) {
    // Collecting and drawing switch together, and switching off also clears the shapes gathered so
    // far.
    engine->debug.collect = !engine->debug.collect;
    if (renderer) renderer->drawDebugShapes = engine->debug.collect;
    if (!engine->debug.collect) engine->debug.Clear();
    return;
  }
  if (down && k == SDLK_F1) {
    if (gui) gui->developerOverlay = !gui->developerOverlay;
    return;
  }
  if (gui && gui->WantsKeyboard()) return;
  const char* name = SDL_GetKeyName(k);
  // SDL gives an empty name to keys it cannot name, and input is looked up by name.
  if (!name || !*name) return;
  engine->input.SetKeyHeld(name, down);
  axes.SetKey(name, down);
}

// Keeps the first accelerometer that opens, moving on past one that fails. The sensor subsystem
// stays up only if one was found; otherwise it is quit here, and the destructor quits it in the
// other case.
void Window::Impl::OpenAccelerometer() {
  if (SDL_InitSubSystem(SDL_INIT_SENSOR) != 0) return;
  for (int i = 0; i < SDL_NumSensors(); ++i) {
    if (SDL_SensorGetDeviceType(i) != SDL_SENSOR_ACCEL) continue;
    accelerometer = SDL_SensorOpen(i);
    if (accelerometer) {
      engine->log.Info("Window: accelerometer found; tilt steering is available");
      return;
    }
  }
  SDL_QuitSubSystem(SDL_INIT_SENSOR);
}

void Window::Impl::ReadAccelerometer() {
  if (!accelerometer) return;
  float data[3] = {0, 0, 0};
  // A failed reading leaves the last acceleration in place. A good one is divided by standard
  // gravity, so a device lying still gives a vector about 1 long.
  if (SDL_SensorGetData(accelerometer, data, 3) != 0) return;
  // SDL reports metres per second squared in the screen's axes.
  engine->input.SetAcceleration(Vector3{data[0], data[1], data[2]} / static_cast<float>(SDL_STANDARD_GRAVITY));
}

// Merges the pads into one stick, choosing x and y separately by the furthest push: 0.3 on one pad
// and -0.8 on another give -0.8. With no pad left both are 0, so unplugging one centres the stick.
void Window::Impl::UpdateSticks() {
  float x = 0, y = 0;
  for (auto& [id, pad] : pads) {
    // SDL's range is -32768 to 32767, so a full push left comes out a hair beyond -1.
    float px = SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTX) / 32767.0f;
    float py = -SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTY) / 32767.0f;  // SDL's y points down
    // The D-pad replaces the stick's value with a full push; if opposite directions are both
    // reported, the later test wins.
    if (SDL_GameControllerGetButton(pad, SDL_CONTROLLER_BUTTON_DPAD_LEFT)) px = -1;
    if (SDL_GameControllerGetButton(pad, SDL_CONTROLLER_BUTTON_DPAD_RIGHT)) px = 1;
    if (SDL_GameControllerGetButton(pad, SDL_CONTROLLER_BUTTON_DPAD_UP)) py = 1;
    if (SDL_GameControllerGetButton(pad, SDL_CONTROLLER_BUTTON_DPAD_DOWN)) py = -1;
    if (std::abs(px) > std::abs(x)) x = px;
    if (std::abs(py) > std::abs(y)) y = py;
  }
  // Only a push past half way counts as using the gamepad, so slight stick drift does not switch
  // the active device.
  if (std::abs(x) > 0.5f || std::abs(y) > 0.5f) engine->input.NoteDevice(InputDevice::Gamepad);
  axes.SetStick(x, y);
}

void Window::Impl::Handle(const SDL_Event& e) {
  ImGuiLayer* gui = renderer ? renderer->GetOverlay<ImGuiLayer>() : nullptr;
  switch (e.type) {
    case SDL_QUIT:
      closed = true;
      break;
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          Resize();
          break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN:
          // The releases may go to another window once focus is gone, so the touches are ended
          // here.
          touches.CancelAll();
          engine->application.hasFocus = false;
          break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SHOWN:
          engine->application.hasFocus = true;
          break;
        default:
          break;
      }
      break;
    case SDL_APP_WILLENTERBACKGROUND:
      touches.CancelAll();
      engine->application.hasFocus = false;
      break;
    case SDL_APP_DIDENTERFOREGROUND:
      engine->application.hasFocus = true;
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      Key(e, e.type == SDL_KEYDOWN);
      break;
    case SDL_TEXTINPUT:
      if (gui) gui->OnText(e.text.text);
      break;
    case SDL_MOUSEMOTION: {
      if (e.motion.which == SDL_TOUCH_MOUSEID) break;  // already seen as a finger
      Vector2 p = MousePixels(e.motion.x, e.motion.y);
      engine->input.SetMousePosition(p);
      // The overlay measures from the top, so y is flipped back: 1340 on a 1440-pixel-high screen
      // becomes 100.
      if (gui) gui->OnMouseMove({p.x, static_cast<float>(engine->screen.height) - p.y});
      // The mouse is a touch only while its left button is down; plain hovering moves no touch.
      if (mouseDown) touches.Move(kMouseSource, p);
      break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (e.button.which == SDL_TOUCH_MOUSEID) break;
      const bool down = e.type == SDL_MOUSEBUTTONDOWN;
      // Left is 0, right is 1, and any other button counts as 2.
      const int button = e.button.button == SDL_BUTTON_LEFT ? 0 : e.button.button == SDL_BUTTON_RIGHT ? 1 : 2;
      Vector2 p = MousePixels(e.button.x, e.button.y);
      if (gui) gui->OnMouseButton(button, down);
      // Only presses are held back. A release goes on to the game, so a drag that began there and
      // ends over the overlay still finishes.
      if (gui && gui->WantsMouse() && down) break;  // a click on the developer overlay stays there
      engine->input.SetMousePosition(p);
      engine->input.SetMouseButton(button, down);
      if (button == 0) {
        mouseDown = down;
        if (down) touches.Down(kMouseSource, p);
        else touches.Up(kMouseSource, p);
      }
      break;
    }
    case SDL_MOUSEWHEEL:
      if (gui) gui->OnWheel(e.wheel.preciseY);
      break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    // SDL gives finger positions as fractions from the top-left: (0.25, 0.25) on a 1280x720 screen
    // becomes (320, 540).
    case SDL_FINGERUP: {
      Vector2 p{e.tfinger.x * static_cast<float>(engine->screen.width),
                (1 - e.tfinger.y) * static_cast<float>(engine->screen.height)};
      // Each touch screen numbers its own fingers.
      std::int64_t source = (static_cast<std::int64_t>(e.tfinger.touchId) << 16) ^ static_cast<std::int64_t>(e.tfinger.fingerId);
      // Should the mixed ids come to -2, the mouse's own, flipping the lowest bit makes it -1 and
      // keeps the finger apart from the mouse.
      if (source == kMouseSource) source ^= 1;
      if (e.type == SDL_FINGERDOWN) touches.Down(source, p);
      else if (e.type == SDL_FINGERMOTION) touches.Move(source, p);
      else touches.Up(source, p);
      break;
    }
    case SDL_CONTROLLERDEVICEADDED:
      // This event carries a device index, while the removal event carries an instance id, so the
      // map is keyed by the instance id.
      if (SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which)) {
        pads[SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad))] = pad;
        engine->log.Info(std::string("Window: gamepad connected: ") + (SDL_GameControllerName(pad) ? SDL_GameControllerName(pad) : "?"));
      }
      break;
    case SDL_CONTROLLERDEVICEREMOVED:
      if (auto it = pads.find(e.cdevice.which); it != pads.end()) {
        SDL_GameControllerClose(it->second);
        pads.erase(it);
      }
      break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
      // Buttons read as keys: "Joystick Button 0" for A and so on; Start also as Escape.
      const bool down = e.type == SDL_CONTROLLERBUTTONDOWN;
      engine->input.SetKeyHeld("Joystick Button " + std::to_string(e.cbutton.button), down);
      if (e.cbutton.button == SDL_CONTROLLER_BUTTON_START) engine->input.SetKeyHeld("Escape", down);
      engine->input.NoteDevice(InputDevice::Gamepad);
      break;
    }
    default:
      break;
  }
}

// The queue is emptied first so the polled sticks and the axes see this frame's state. Frame()
// advances the touch phases, so this must run once per engine step; a second call would skip a
// phase.
bool Window::PumpEvents() {
  Impl& im = *impl_;
  SDL_Event e;
  while (SDL_PollEvent(&e)) im.Handle(e);
  im.UpdateSticks();
  im.ReadAccelerometer();
  // This frame's length is not known until it is paced, so the axes move by the previous one.
  im.axes.Update(static_cast<float>(im.lastDt), im.engine->input);
  im.engine->input.SetTouches(im.touches.Frame());
  return !im.closed;
}

double Window::PaceFrame() {
  // The target rate is read afresh on each call, so a change takes effect with the next frame.
  impl_->lastDt = impl_->pacer.Pace(impl_->engine->time.targetFrameRate);
  return impl_->lastDt;
}

void Window::Run() {
  // In a browser the display's refresh paces the frames: the pacer only measures them.
  const bool refreshPaced = browser::InBrowser();
  browser::RunFrames([this, refreshPaced] {
    if (!PumpEvents()) return false;
    Impl& im = *impl_;
    // A rate of 0 makes the pacer skip its wait and return just the capped time since the last
    // frame; sleeping as well would hold up the page.
    im.lastDt = im.pacer.Pace(refreshPaced ? 0 : im.engine->time.targetFrameRate);
    im.engine->Step(im.lastDt);
    return true;
  });
}

}  // namespace tarmac
