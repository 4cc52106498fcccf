#include "platform/gui/overlays.h"

#include "platform/gui/imgui_layer.h"
#include "platform/render/renderer.h"

namespace tarmac {

void InstallOverlays(Engine& engine, Renderer& renderer) {
  if (!renderer.GetOverlay<ImGuiLayer>()) renderer.AddOverlay(std::make_unique<ImGuiLayer>(engine));
}

}  // namespace tarmac
