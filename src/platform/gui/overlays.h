#pragma once
// The overlay layers every renderer that shows the game gets, in drawing order: the UI, the
// house ads, then the immediate-mode GUI with the developer overlay. Adding them twice does nothing.
namespace tarmac {

class Engine;
class Renderer;

void InstallOverlays(Engine& engine, Renderer& renderer);

}  // namespace tarmac
