/*
 * Runs a whole ImGui frame inside one draw call and hands the resulting triangles to the 2D canvas
 * instead of a stock ImGui backend. Input handlers write straight into ImGui's IO state between
 * draws, and the next frame reads it. The font texture is made on the first draw that needs it and
 * can be dropped and made again. Every entry point that touches ImGui's state first switches to
 * this layer's context.
 */
#include "platform/gui/imgui_layer.h"

#include <imgui.h>

#include <algorithm>
#include <cstring>

#include "platform/gui/developer_overlay.h"
#include "platform/gui/immediate_gui.h"
#include "platform/render/canvas_2d.h"
#include "platform/render/font_file.h"
#include "platform/render/gl.h"

namespace tarmac {

// Draw casts the vertex buffer rather than converting it, so position, texture coordinates and
// colour must also come in the same order in both types.
static_assert(sizeof(ImDrawVert) == sizeof(Vertex2D), "ImGui's vertices are read as the batch's own");

namespace {

// ImGui keeps global state; each call works on this layer's context.
class ContextScope {
 public:
  // The earlier context is restored on destruction, so another ImGui user in the process carries
  // on undisturbed after any return.
  explicit ContextScope(ImGuiContext* c) : previous_(ImGui::GetCurrentContext()) { ImGui::SetCurrentContext(c); }
  ~ContextScope() { ImGui::SetCurrentContext(previous_); }

 private:
  ImGuiContext* previous_;
};

ImU32 ToImColor(Color c) { return PackColor(c); }

}  // namespace

ImGuiLayer::ImGuiLayer(Engine& engine) : engine_(engine) {
  ImGuiContext* previous = ImGui::GetCurrentContext();
  context_ = ImGui::CreateContext();
  ImGui::SetCurrentContext(context_);
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;  // no imgui.ini next to the game
  io.LogFilename = nullptr;
  io.BackendRendererName = "tarmac";
  ImGui::StyleColorsDark();
  std::string path = FindFontFile();
  // The glyphs are baked at the value fontSize has during construction; other sizes are scaled
  // from them.
  if (!path.empty()) font_ = io.Fonts->AddFontFromFileTTF(path.c_str(), fontSize);
  // Covers both a file that was not found and one that failed to load. font_ stays null, which is
  // what hasFontFile reports.
  if (!font_) {
    engine_.log.Info("GUI: DejaVuSans.ttf was not found (set TARMAC_FONT to a .ttf file); using the built-in font");
    io.Fonts->AddFontDefault();
  }
  ImGui::SetCurrentContext(previous);
}

ImGuiLayer::~ImGuiLayer() {
  if (fontTexture_) glDeleteTextures(1, &fontTexture_);
  ImGui::DestroyContext(context_);
}

// Zeroing the name makes the next Draw upload the font again and keeps the destructor from
// deleting it twice.
void ImGuiLayer::ReleaseGpu() {
  if (fontTexture_) glDeleteTextures(1, &fontTexture_);
  fontTexture_ = 0;
}

// Needs this layer's context to be current, and must come before NewFrame because fetching the
// pixels also builds the atlas. The GL name stored as the texture id comes back in each draw
// command that uses the font.
void ImGuiLayer::EnsureFontTexture(Renderer&) {
  if (fontTexture_) return;
  ImGuiIO& io = ImGui::GetIO();
  unsigned char* pixels = nullptr;
  int w = 0, h = 0;
  io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
  glGenTextures(1, &fontTexture_);
  glBindTexture(GL_TEXTURE_2D, fontTexture_);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
  io.Fonts->SetTexID(reinterpret_cast<ImTextureID>(static_cast<std::uintptr_t>(fontTexture_)));
}

void ImGuiLayer::Draw(Renderer& renderer, Canvas2D& canvas) {
  auto* gui = engine_.GetSystem<ImmediateGui>();
  const bool anyItems = gui && !gui->items().empty();
  // With nothing to show, no ImGui frame is started at all.
  if (!anyItems && !developerOverlay) return;
  if (canvas.width() <= 0 || canvas.height() <= 0) return;
  ContextScope scope(context_);
  ImGuiIO& io = ImGui::GetIO();
  io.DisplaySize = ImVec2(static_cast<float>(canvas.width()), static_cast<float>(canvas.height()));
  // ImGui needs a step above zero, so a frame with no elapsed time counts as 0.0001 seconds.
  // Unscaled time keeps the overlay responsive when the game is slowed or paused.
  io.DeltaTime = std::max(engine_.time.unscaledDeltaTime, 1e-4f);
  EnsureFontTexture(renderer);
  ImGui::NewFrame();

  if (anyItems) {
    // The background list lies behind ImGui's windows, so the developer overlay covers these
    // items.
    ImDrawList* dl = ImGui::GetBackgroundDrawList();
    ImFont* font = ImGui::GetFont();
    for (const GuiItem& item : gui->items()) {
      const float size = item.fontSize > 0 ? item.fontSize : fontSize;
      const ImVec2 a(item.rect.x, item.rect.y), b(item.rect.x + item.rect.width, item.rect.y + item.rect.height);
      dl->PushClipRect(a, b, true);
      if (item.kind == GuiItem::Kind::Box) {
        dl->AddRectFilled(a, b, IM_COL32(0, 0, 0, 140), 4);
        dl->AddRect(a, b, IM_COL32(255, 255, 255, 90), 4);
        // Centres the text: 80 pixels of it in a 200-pixel box start 60 from the left.
        ImVec2 t = font->CalcTextSizeA(size, item.rect.width, 0, item.text.c_str());
        dl->AddText(font, size, ImVec2(a.x + (item.rect.width - t.x) * 0.5f, a.y + 3), ToImColor(item.color),
                    item.text.c_str());
      } else {
        dl->AddText(font, size, a, ToImColor(item.color), item.text.c_str(), nullptr, item.rect.width);
      }
      dl->PopClipRect();
    }
  }
  if (developerOverlay) DrawDeveloperOverlay(engine_, renderer);

  ImGui::Render();
  const ImDrawData* data = ImGui::GetDrawData();
  for (int l = 0; l < data->CmdListsCount; ++l) {
    const ImDrawList* list = data->CmdLists[l];
    // ImGui numbers vertices from zero in each list, so the place where this list begins in the
    // batch has to be added to its indices.
    const std::uint32_t base =
        canvas.Vertices(reinterpret_cast<const Vertex2D*>(list->VtxBuffer.Data), list->VtxBuffer.Size);
    for (const ImDrawCmd& cmd : list->CmdBuffer) {
      // Such a command carries a function to call, not triangles.
      if (cmd.UserCallback) continue;
      // ImGui gives two corners, the batch wants a size: 10, 20, 110, 70 becomes 100 wide and 50
      // high.
      Rect2D clip{cmd.ClipRect.x, cmd.ClipRect.y, cmd.ClipRect.z - cmd.ClipRect.x, cmd.ClipRect.w - cmd.ClipRect.y};
      canvas.Indices(base + cmd.VtxOffset, list->IdxBuffer.Data + cmd.IdxOffset, static_cast<int>(cmd.ElemCount),
                     static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(cmd.TextureId)), clip);
    }
  }
}

void ImGuiLayer::OnMouseMove(Vector2 p) {
  ContextScope scope(context_);
  ImGui::GetIO().MousePos = ImVec2(p.x, p.y);
}

void ImGuiLayer::OnMouseButton(int button, bool down) {
  ContextScope scope(context_);
  // Other button numbers are ignored, which also keeps the index inside ImGui's array.
  if (button >= 0 && button < 3) ImGui::GetIO().MouseDown[button] = down;
}

void ImGuiLayer::OnWheel(float steps) {
  ContextScope scope(context_);
  // Added up, since several wheel events can arrive before the next frame uses them.
  ImGui::GetIO().MouseWheel += steps;
}

void ImGuiLayer::OnKey(const char* name, bool down) {
  ContextScope scope(context_);
  ImGuiIO& io = ImGui::GetIO();
  if (!name) return;
  if (std::strcmp(name, "Left Shift") == 0 || std::strcmp(name, "Right Shift") == 0) io.KeyShift = down;
  if (std::strcmp(name, "Left Ctrl") == 0 || std::strcmp(name, "Right Ctrl") == 0) io.KeyCtrl = down;
}

void ImGuiLayer::OnText(const char* utf8) {
  ContextScope scope(context_);
  ImGui::GetIO().AddInputCharactersUTF8(utf8);
}

bool ImGuiLayer::WantsMouse() const {
  // ImGui updates its answer only in NewFrame, which may not run while the overlay is off, so an
  // old "yes" could otherwise keep the mouse from the game.
  if (!developerOverlay) return false;
  ContextScope scope(context_);
  return ImGui::GetIO().WantCaptureMouse;
}

bool ImGuiLayer::WantsKeyboard() const {
  if (!developerOverlay) return false;
  ContextScope scope(context_);
  return ImGui::GetIO().WantCaptureKeyboard;
}

}  // namespace tarmac
