/*
 * Collects draw requests as plain data for a drawing layer to read later. Each item copies the
 * colour and size set at that moment, so changing them affects only later items, and the start of
 * a frame clears both the queue and those settings.
 */
#include "platform/gui/immediate_gui.h"

#include <algorithm>
#include <string_view>

#include "platform/render/font.h"

namespace tarmac {

void ImmediateGui::Box(const Rect2D& rect, const std::string& text) {
  items_.push_back({GuiItem::Kind::Box, rect, text, color, fontSize});
}

void ImmediateGui::Label(const Rect2D& rect, const std::string& text) {
  items_.push_back({GuiItem::Kind::Label, rect, text, color, fontSize});
}

// Without a font at size 16, "Lap 2/3" gives 7 x 8.8 + 4 = 65.6 wide and 19.2 + 4 = 23.2 high.
Vector2 ImmediateGui::LabelSize(const std::string& text) const {
  constexpr float kMargin = 4;
  const float size = fontSize > 0 ? fontSize : kDefaultFontSize;
  std::shared_ptr<Font> font = Font::Default(nullptr);
  float width = 0;
  int lines = 0;
  std::string_view rest = text;
  while (true) {
    const std::size_t end = rest.find('\n');
    const std::string_view line = rest.substr(0, end);
    // Without the font file, a rough width per character still gives the box a size.
    width = std::max(width, font ? font->MeasureWidth(line, size) : 0.55f * size * static_cast<float>(line.size()));
    ++lines;
    // Checked after counting, so empty text is one line and a trailing line break adds another.
    if (end == std::string_view::npos) break;
    rest.remove_prefix(end + 1);
  }
  const float lineHeight = font ? font->LineHeight(size) : 1.2f * size;
  return {width + kMargin, lineHeight * static_cast<float>(lines) + kMargin};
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
