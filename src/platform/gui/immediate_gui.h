#pragma once
// ImmediateGui: boxes and labels a behaviour asks for during a frame, drawn over that frame's
// picture and then forgotten, so a behaviour calls them again every frame it wants them shown:
//
//   void Update() override { Gui(engine()).Box({10, 10, 200, 60}, "Lap 2/3"); }
//
// Rectangles are in screen pixels from the top-left corner. The queue lives in an engine system
// that Gui() adds on first use, so it also works (and can be inspected) without a window.
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/render/canvas_2d.h"

namespace tarmac {

struct GuiItem {
  enum class Kind { Box, Label };
  Kind kind = Kind::Label;
  Rect2D rect;
  std::string text;
  Color color = Color::white();  // the text's
  float fontSize = 0;            // 0: the GUI's default
};

class ImmediateGui : public EngineSystem {
 public:
  // Text colour and size of the items queued next.
  Color color = Color::white();
  float fontSize = 0;

  // A dark panel with a frame and its text centred at the top.
  void Box(const Rect2D& rect, const std::string& text = "");
  // Text inside the rectangle, from its top-left, wrapped to its width.
  void Label(const Rect2D& rect, const std::string& text);
  // Width and height a label needs to show `text` unwrapped at the current font size (its
  // widest line, all its lines), with a small margin.
  Vector2 LabelSize(const std::string& text) const;

  // Text size of items that set none.
  static constexpr float kDefaultFontSize = 16;

  // This frame's items, in the order they were asked for.
  const std::vector<GuiItem>& items() const { return items_; }

  void BeginFrame() override;

 private:
  std::vector<GuiItem> items_;
};

// The engine's immediate-mode GUI, added to its systems the first time it is asked for.
ImmediateGui& Gui(Engine& engine);

}  // namespace tarmac
