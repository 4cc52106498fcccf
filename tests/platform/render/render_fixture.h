#pragma once
// A fixture for tests that draw: an engine, a hidden GL context with a renderer, and helpers to
// place a camera and objects and read the picture back. Without any GL on the machine the test
// is skipped with the reason.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/core/engine.h"
#include "platform/render/builtin_mesh.h"
#include "platform/render/camera.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/offscreen_renderer.h"
#include "platform/render/renderer.h"

namespace tarmac {

class RenderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    offscreen = OffscreenRenderer::Create(engine, &error);
    if (!offscreen) GTEST_SKIP() << "no OpenGL ES 3.0 context on this machine: " << error;
    ASSERT_TRUE(offscreen->renderer().ok()) << engine.log.Lines().back().text;
  }

  Camera* AddCamera(Vector3 position = {0, 0, -5}, Vector3 euler = {}, Color background = Color::black()) {
    GameObject* g = engine.CreateGameObject("Main Camera");
    g->tag = "MainCamera";
    g->transform().SetPosition(position);
    g->transform().SetEulerAngles(euler);
    Camera* c = g->AddComponent<Camera>();
    c->backgroundColor = background;
    return c;
  }

  MeshRenderer* AddMesh(const char* mesh, Vector3 position, Color color, bool lit = false) {
    GameObject* g = engine.CreateGameObject(mesh);
    g->transform().SetPosition(position);
    g->AddComponent<MeshFilter>()->mesh = BuiltinMesh(mesh);
    MeshRenderer* r = g->AddComponent<MeshRenderer>();
    r->color = color;
    r->lit = lit;
    return r;
  }

  Picture Capture(int width = 64, int height = 48) {
    Picture img;
    std::string error;
    EXPECT_TRUE(offscreen->Capture(width, height, img, &error)) << error;
    return img;
  }

  // The pixel (from the top-left) where a world point lands in a capture of that size.
  Rgba8 PixelAt(const Picture& img, Vector3 world) {
    engine.screen = {img.width, img.height};
    Vector3 s = Camera::main(engine)->WorldToScreenPoint(world);
    return img.At(static_cast<int>(s.x), img.height - 1 - static_cast<int>(s.y));
  }

  Engine engine;
  std::unique_ptr<OffscreenRenderer> offscreen;
};

// Colour channels within a small tolerance (rounding and blending differ a little); the
// picture is always opaque, so alpha is not compared.
inline ::testing::AssertionResult Near(Rgba8 got, Color want, int tolerance = 3) {
  auto ch = [](float v) { return static_cast<int>(v * 255.0f + 0.5f); };
  int w[4] = {ch(want.r), ch(want.g), ch(want.b), ch(want.a)};
  int g[4] = {got.r, got.g, got.b, got.a};
  for (int i = 0; i < 3; ++i)
    if (std::abs(w[i] - g[i]) > tolerance)
      return ::testing::AssertionFailure() << "got (" << g[0] << "," << g[1] << "," << g[2] << "," << g[3]
                                           << "), wanted (" << w[0] << "," << w[1] << "," << w[2] << "," << w[3] << ")";
  return ::testing::AssertionSuccess();
}

}  // namespace tarmac
