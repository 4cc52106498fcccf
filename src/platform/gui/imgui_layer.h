#pragma once
// ImGuiLayer: the overlay that draws with Dear ImGui through our own 2D batch: this frame's
// ImmediateGui boxes and labels, and the developer overlay (F1) when it is on. The window feeds
// it the mouse and keyboard; it keeps its own ImGui context so several engines can coexist.
#include <string>

#include "platform/gui/immediate_gui.h"
#include "platform/math/math.h"
#include "platform/render/renderer.h"

struct ImGuiContext;
struct ImFont;

namespace tarmac {

class ImGuiLayer : public OverlayLayer {
 public:
  explicit ImGuiLayer(Engine& engine);
  ~ImGuiLayer() override;

  bool developerOverlay = false;
  float fontSize = ImmediateGui::kDefaultFontSize;  // pixels, for items that do not set their own

  void Draw(Renderer& renderer, Canvas2D& canvas) override;
  void ReleaseGpu() override;

  // Input, as the window sees it; positions in pixels from the top-left.
  void OnMouseMove(Vector2 position);
  void OnMouseButton(int button, bool down);
  void OnWheel(float steps);
  void OnKey(const char* name, bool down);
  void OnText(const char* utf8);
  // Whether ImGui is using the pointer or keys (the overlay is under the mouse, a field has focus).
  bool WantsMouse() const;
  bool WantsKeyboard() const;

  // Whether the font came from the DejaVu file (else ImGui's built-in one is used, and logged).
  bool hasFontFile() const { return font_ != nullptr; }

 private:
  void EnsureFontTexture(Renderer& renderer);
  Engine& engine_;
  ImGuiContext* context_ = nullptr;
  ImFont* font_ = nullptr;
  unsigned fontTexture_ = 0;
};

}  // namespace tarmac
