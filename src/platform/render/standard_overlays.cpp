/*
 * Keeps one installer pointer for the whole program in a function-local static, null until set; a
 * later registration replaces the earlier one.
 */
#include "platform/render/standard_overlays.h"

namespace tarmac {

namespace {
OverlayInstaller& Installer() {
  static OverlayInstaller install = nullptr;
  return install;
}
}  // namespace

void SetStandardOverlays(OverlayInstaller install) { Installer() = install; }

void InstallStandardOverlays(Engine& engine, Renderer& renderer) {
  if (OverlayInstaller install = Installer()) install(engine, renderer);
}

}  // namespace tarmac
