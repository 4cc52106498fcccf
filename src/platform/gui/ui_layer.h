#pragma once
// UiLayer: draws the screen-space UI over the world each frame: every element the layout pass
// returns, in its drawing order (canvases by sorting order, then the hierarchy), as its image
// (colour times sprite, tinted when it is a button that is highlighted, pressed or not
// interactable), a bare slider's bar, and its text in the game's font.
#include <memory>

#include "platform/render/renderer.h"
#include "platform/ui/rect.h"

namespace tarmac {

class Button;
class Font;
struct Rect2D;

// How a button's image is tinted: normal, highlighted (mouse over), pressed, not interactable.
Color ButtonTint(const Button& button);
// A UI rect (pixels from the bottom-left) as the overlay draws it (pixels from the top-left).
Rect2D FromBottomLeft(const Rect& r, int screenHeight);

class UiLayer : public OverlayLayer {
 public:
  explicit UiLayer(Engine& engine);
  ~UiLayer() override;

  void Draw(Renderer& renderer, Canvas2D& canvas) override;

 private:
  Engine& engine_;
  std::shared_ptr<Font> font_;
};

}  // namespace tarmac
