#pragma once
// Window: the game's desktop window with its OpenGL ES 3.0 context and renderer, and the input
// devices that feed engine.input: the mouse (also the first touch), touch screens, the keyboard
// and gamepads. F11 toggles fullscreen, F3 the debug shapes, F1 the developer overlay.
//
//   auto window = Window::Open(engine, {}, &error);
//   while (window->PumpEvents()) engine.Step(window->PaceFrame());
//
// The window adds a Renderer to the engine's systems (and a system that shows each finished
// frame). Close the window before the engine is destroyed, or keep both to the end.
#include <memory>
#include <string>

namespace tarmac {

class Engine;
class Renderer;

struct WindowOptions {
  std::string title = "Tarmac";
  int width = 1280;
  int height = 720;
  bool fullscreen = false;
  bool resizable = true;
  bool vsync = true;
};

class Window {
 public:
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // nullptr, with `error` saying why (no display, no GLES 3.0), when it cannot be opened.
  static std::unique_ptr<Window> Open(Engine& engine, const WindowOptions& options, std::string* error);

  // Reads every pending device event into the engine's input for the coming frame. False once
  // the player has closed the window.
  bool PumpEvents();
  // Sleeps out the rest of the frame at engine.time.targetFrameRate and returns the seconds
  // since the last call: the time to step the engine by.
  double PaceFrame();
  // PumpEvents, Step and PaceFrame until the window closes. In a browser it hands the frames to
  // the page and returns at once: the window and its engine then live on, on the heap, for as
  // long as the page does.
  void Run();

  void SetFullscreen(bool on);
  bool fullscreen() const;
  // Renders into the window's context; nullptr once the engine has gone.
  Renderer* renderer() const;
  // Size of the drawable area in pixels (the engine's screen).
  int width() const;
  int height() const;

 private:
  Window() = default;
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace tarmac
