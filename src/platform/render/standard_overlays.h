#pragma once
// What a renderer that shows the game draws over the world (the UI, the ads, the GUI) is decided by
// the layers above this one; the one that decides registers it here once, and the offscreen
// renderer asks for it without knowing those layers.
namespace tarmac {

class Engine;
class Renderer;

using OverlayInstaller = void (*)(Engine& engine, Renderer& renderer);

void SetStandardOverlays(OverlayInstaller install);
// Installs the registered overlays; nothing when none are registered.
void InstallStandardOverlays(Engine& engine, Renderer& renderer);

}  // namespace tarmac
