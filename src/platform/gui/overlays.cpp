#include "platform/gui/overlays.h"

#include "platform/gui/house_ads_layer.h"
#include "platform/gui/imgui_layer.h"
#include "platform/gui/ui_layer.h"
#include "platform/render/renderer.h"

namespace tarmac {

void InstallOverlays(Engine& engine, Renderer& renderer) {
  // The UI goes under the GUI: the developer overlay must stay readable over any screen.
  if (!renderer.GetOverlay<UiLayer>()) renderer.AddOverlay(std::make_unique<UiLayer>(engine));
  // House ads cover the game's screens, as a phone's ad views do.
  if (!renderer.GetOverlay<HouseAdsLayer>()) renderer.AddOverlay(std::make_unique<HouseAdsLayer>(engine));
  if (!renderer.GetOverlay<ImGuiLayer>()) renderer.AddOverlay(std::make_unique<ImGuiLayer>(engine));
}

}  // namespace tarmac
