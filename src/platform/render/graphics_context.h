#pragma once
// GraphicsContext: an OpenGL ES 3.0 context to draw with, either on a window made elsewhere or on
// a hidden one for offscreen rendering (SDL's offscreen video driver gives one without a display).
// SDL's video subsystem and GL driver, once started, stay for the rest of the process.
#include <memory>
#include <string>

namespace tarmac {

class GraphicsContext {
 public:
  ~GraphicsContext();
  GraphicsContext(const GraphicsContext&) = delete;
  GraphicsContext& operator=(const GraphicsContext&) = delete;

  // A context on a hidden window; nullptr with `error` saying why when none can be made.
  static std::unique_ptr<GraphicsContext> CreateOffscreen(std::string* error);
  // A context on an SDL window (an SDL_Window*) created with SDL_WINDOW_OPENGL after
  // RequestAttributes. The window stays owned by the caller and must outlive the context.
  static std::unique_ptr<GraphicsContext> CreateForWindow(void* sdlWindow, std::string* error);
  // Starts SDL's video (falling back to the offscreen driver without a display) and loads the
  // GL driver; false with `error` set when neither works. Windows call it before opening.
  static bool StartVideo(std::string* error);
  // Unloads the GL driver and stops SDL's video, once no context is left: the driver's worker
  // threads end here rather than being cut off at the process's exit, where the leak checker of
  // a sanitizer build would have to stop them all first. Does nothing when video was not started.
  static void StopVideo();
  // Sets the GL attributes of a GLES 3.0 context with depth; call before creating the window.
  static void RequestAttributes();

  void MakeCurrent();
  void SwapBuffers();
  // 1 waits for the display's refresh; 0 does not. False when the driver refuses.
  bool SetSwapInterval(int interval);
  // The renderer, version and shading language, as the driver names them.
  std::string Description() const;

 private:
  GraphicsContext() = default;
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace tarmac
