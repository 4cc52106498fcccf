/*
 * Builds one ImGui window straight from the engine's live state, keeping no copy between frames.
 * DrawDeveloperOverlay prints the frame and render numbers, gathers the parentless objects of a
 * scene and hands them to ObjectNode, which recurses through the child transforms. Component
 * values go through ComponentFieldsText, which turns reflected fields into JSON and then into
 * lines of text. An ImGui frame must already be open when drawing starts.
 */
#include "platform/gui/developer_overlay.h"

#include <imgui.h>
#include <nlohmann/json.hpp>

#include <algorithm>

#include "platform/core/engine.h"
#include "platform/core/reflection_json.h"
#include "platform/render/renderer.h"

namespace tarmac {

namespace {

// Long lists (mesh vertices, waypoints) are cut so a frame stays readable and quick.
constexpr std::size_t kMaxValueChars = 160;
constexpr std::size_t kLogLines = 12;

void ObjectNode(GameObject& g) {
  // The label "obj" is the same for all nodes, so the instance id on the ID stack is what keeps
  // their open states apart. PopID has to run for closed nodes too, whereas TreePop belongs only
  // to open ones.
  ImGui::PushID(static_cast<int>(g.InstanceId()));
  const bool open = ImGui::TreeNodeEx("obj", g.activeInHierarchy() ? 0 : ImGuiTreeNodeFlags_None, "%s%s", g.name.c_str(),
                                      g.activeSelf() ? "" : " (inactive)");
  if (open) {
    Transform& t = g.transform();
    Vector3 p = t.localPosition(), e = t.localEulerAngles(), s = t.localScale();
    ImGui::TextDisabled("position %.2f %.2f %.2f  rotation %.1f %.1f %.1f  scale %.2f %.2f %.2f", p.x, p.y, p.z, e.x, e.y,
                        e.z, s.x, s.y, s.z);
    for (auto& c : g.components()) {
      // The transform's values are already in the line above, so it gets no node of its own.
      if (dynamic_cast<Transform*>(c.get())) continue;
      // The component's address serves as the ID, so two components of one type on an object open
      // separately.
      if (ImGui::TreeNode(c.get(), "%s", c->TypeName().c_str())) {
        ImGui::TextUnformatted(ComponentFieldsText(*c).c_str());
        ImGui::TreePop();
      }
    }
    for (Transform* child : t.children()) ObjectNode(child->gameObject());
    ImGui::TreePop();
  }
  ImGui::PopID();
}

}  // namespace

std::string ComponentFieldsText(Component& c) {
  const TypeDescription& type = c.Type();
  if (!type.self) return {};
  nlohmann::json fields = FieldsToJson(type, type.self(c));
  std::string out;
  for (auto& [name, value] : fields.items()) {
    std::string text = value.dump();
    // A 200-character dump becomes its first 160 characters plus "...".
    if (text.size() > kMaxValueChars) text = text.substr(0, kMaxValueChars) + "...";
    out += name + ": " + text + "\n";
  }
  if (!out.empty()) out.pop_back();
  return out;
}

void DrawDeveloperOverlay(Engine& engine, Renderer& renderer) {
  ImGui::SetNextWindowPos(ImVec2(10, 10), ImGuiCond_FirstUseEver);
  ImGui::SetNextWindowSize(ImVec2(420, std::min(600.0f, ImGui::GetIO().DisplaySize.y - 20)), ImGuiCond_FirstUseEver);
  ImGui::SetNextWindowBgAlpha(0.85f);
  if (!ImGui::Begin("Developer (F1)")) {
    // ImGui requires End even when Begin returns false for a collapsed window.
    ImGui::End();
    return;
  }
  const RenderStats& st = renderer.stats();
  ImGui::Text("frame %ld  time %.2f s  dt %.1f ms", engine.time.frameCount, engine.time.time,
              engine.time.deltaTime * 1000.0f);
  ImGui::Text("screen %dx%d  cameras %d  draws %d  triangles %ld  culled %d", engine.screen.width, engine.screen.height,
              st.cameras, st.drawCalls, st.triangles, st.culled);
  ImGui::Separator();
  auto scenes = std::vector<Scene*>();
  for (auto& s : engine.Scenes()) scenes.push_back(s.get());
  scenes.push_back(&engine.KeptScene());
  for (Scene* s : scenes) {
    std::vector<GameObject*> roots;
    for (GameObject* g : engine.AllObjects())
      if (g->scene() == s && !g->transform().parent()) roots.push_back(g);
    if (roots.empty()) continue;
    if (ImGui::CollapsingHeader(s->name.c_str(), ImGuiTreeNodeFlags_DefaultOpen))
      for (GameObject* g : roots) ObjectNode(*g);
  }
  if (ImGui::CollapsingHeader("Log")) {
    const auto& lines = engine.log.Lines();
    // Starts at the twelfth line from the end: 30 lines start at index 18, 5 lines at 0. Comparing
    // first keeps the unsigned subtraction from wrapping.
    for (std::size_t i = lines.size() > kLogLines ? lines.size() - kLogLines : 0; i < lines.size(); ++i) {
      const LogLine& l = lines[i];
      if (l.level == LogLevel::Error) ImGui::TextColored(ImVec4(1, 0.4f, 0.4f, 1), "%ld %s", l.frame, l.Printed().c_str());
      else ImGui::Text("%ld %s", l.frame, l.Printed().c_str());
    }
  }
  ImGui::End();
}

}  // namespace tarmac
