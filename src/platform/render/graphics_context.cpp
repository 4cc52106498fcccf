#include "platform/render/graphics_context.h"

#include <SDL2/SDL.h>
#include <dlfcn.h>
#include <link.h>

#include <string>
#include <vector>

#include "platform/render/gl.h"

namespace tarmac {

struct GraphicsContext::Impl {
  SDL_Window* window = nullptr;
  bool ownsWindow = false;
  SDL_GLContext context = nullptr;

  ~Impl() {
    if (context) SDL_GL_DeleteContext(context);
    if (ownsWindow && window) SDL_DestroyWindow(window);
  }
};

namespace {

// SDL's video and the GL driver stay loaded for the rest of the process once started: drivers
// unloaded and loaded again per context are slow, and unloading strands what they keep.
bool videoHeld = false;

// Marks every library loaded now as never to be unmapped. Stopping video ends the GL driver's
// displays, contexts and worker threads, which is what is wanted at the exit; unmapping its code
// as well would gain nothing there, and the driver's own globals, still pointing at what it keeps
// for the process, would vanish, so a leak checker would report those blocks as lost.
void KeepLoadedLibrariesMapped() {
  std::vector<std::string> names;
  dl_iterate_phdr(
      [](dl_phdr_info* info, std::size_t, void* out) {
        if (info->dlpi_name && info->dlpi_name[0]) static_cast<std::vector<std::string>*>(out)->push_back(info->dlpi_name);
        return 0;
      },
      &names);
  for (const std::string& name : names) {
    // RTLD_NOLOAD only finds the library already loaded; the handle's reference is kept.
    if (void* handle = dlopen(name.c_str(), RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE)) (void)handle;
  }
}

bool HoldVideo(bool forDisplay, std::string* error) {
  bool& held = videoHeld;
  if (held) return true;
  // Drawing offscreen needs no display, and probing for one makes display libraries print their
  // own complaints (a missing XDG_RUNTIME_DIR) into a run that is fine. SDL_VIDEODRIVER, when
  // set, still wins over this hint.
  if (!forDisplay) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    std::string first = SDL_GetError();
    // Without a display the default drivers fail; the offscreen one needs none.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
      if (error) *error = "no video driver could start (" + first + "; offscreen: " + SDL_GetError() + ")";
      return false;
    }
  }
  if (SDL_GL_LoadLibrary(nullptr) != 0) {
    if (error) *error = std::string("cannot load the OpenGL ES driver: ") + SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return false;
  }
  held = true;
  return true;
}

bool CreateContext(SDL_Window* window, SDL_GLContext& context, std::string* error) {
  context = SDL_GL_CreateContext(window);
  if (!context) {
    if (error) *error = std::string("cannot create an OpenGL ES 3.0 context: ") + SDL_GetError();
    return false;
  }
  SDL_GL_MakeCurrent(window, context);
  glDisable(GL_DITHER);
  const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  if (!version || std::string(version).find("OpenGL ES 3") == std::string::npos) {
    if (error) *error = std::string("the context is not OpenGL ES 3 but '") + (version ? version : "?") + "'";
    return false;
  }
  return true;
}

}  // namespace

GraphicsContext::~GraphicsContext() = default;

void GraphicsContext::RequestAttributes() {
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  // SDL's minimums are 3-3-2 bits: without these a driver may hand out a dithered 16-bit frame.
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
}

std::unique_ptr<GraphicsContext> GraphicsContext::CreateOffscreen(std::string* error) {
  std::unique_ptr<GraphicsContext> c(new GraphicsContext);
  c->impl_ = std::make_unique<Impl>();
  if (!HoldVideo(false, error)) return nullptr;
  RequestAttributes();
  c->impl_->window = SDL_CreateWindow("tarmac offscreen", 0, 0, 16, 16, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  if (!c->impl_->window) {
    if (error) *error = std::string("cannot create a hidden window for drawing: ") + SDL_GetError();
    return nullptr;
  }
  c->impl_->ownsWindow = true;
  if (!CreateContext(c->impl_->window, c->impl_->context, error)) return nullptr;
  return c;
}

bool GraphicsContext::StartVideo(std::string* error) { return HoldVideo(true, error); }

void GraphicsContext::StopVideo() {
  if (!videoHeld) return;
  KeepLoadedLibrariesMapped();
  SDL_GL_UnloadLibrary();
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  videoHeld = false;
}

std::unique_ptr<GraphicsContext> GraphicsContext::CreateForWindow(void* sdlWindow, std::string* error) {
  std::unique_ptr<GraphicsContext> c(new GraphicsContext);
  c->impl_ = std::make_unique<Impl>();
  c->impl_->window = static_cast<SDL_Window*>(sdlWindow);
  if (!CreateContext(c->impl_->window, c->impl_->context, error)) return nullptr;
  return c;
}

void GraphicsContext::MakeCurrent() { SDL_GL_MakeCurrent(impl_->window, impl_->context); }

void GraphicsContext::SwapBuffers() { SDL_GL_SwapWindow(impl_->window); }

bool GraphicsContext::SetSwapInterval(int interval) { return SDL_GL_SetSwapInterval(interval) == 0; }

std::string GraphicsContext::Description() const {
  auto text = [](GLenum e) {
    const char* s = reinterpret_cast<const char*>(glGetString(e));
    return std::string(s ? s : "?");
  };
  return text(GL_RENDERER) + ", " + text(GL_VERSION);
}

}  // namespace tarmac
