#pragma once
// The developer overlay (F1): the frame's numbers and every loaded scene's objects as a tree,
// each with its components' reflected fields read afresh every frame, and the log's last lines.
// Drawn with ImGui inside an ImGuiLayer's frame.
#include <string>

namespace tarmac {

class Engine;
class Component;
class Renderer;

void DrawDeveloperOverlay(Engine& engine, Renderer& renderer);
// A component's reflected fields as "name: value" lines, as the overlay shows them.
std::string ComponentFieldsText(Component& component);

}  // namespace tarmac
