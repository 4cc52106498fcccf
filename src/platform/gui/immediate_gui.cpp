#include "platform/gui/immediate_gui.h"

namespace tarmac {

void ImmediateGui::Box(const Rect2D& rect, const std::string& text) {
  items_.push_back({GuiItem::Kind::Box, rect, text, color, fontSize});
}

void ImmediateGui::Label(const Rect2D& rect, const std::string& text) {
  items_.push_back({GuiItem::Kind::Label, rect, text, color, fontSize});
}

void ImmediateGui::BeginFrame() {
  items_.clear();
  color = Color::white();
  fontSize = 0;
}

ImmediateGui& Gui(Engine& engine) {
  if (auto* g = engine.GetSystem<ImmediateGui>()) return *g;
  return *engine.AddSystem(std::make_unique<ImmediateGui>());
}

}  // namespace tarmac
