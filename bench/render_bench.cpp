// Renderer CPU cost per frame: building and submitting the draws of many meshes and UI elements
// into a 16x16 target, so the software rasteriser's share stays small, and re-uploading a large
// dynamic mesh.
#include <benchmark/benchmark.h>

#include "platform/core/engine.h"
#include "platform/render/builtin_mesh.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/mesh_cache.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/offscreen_renderer.h"
#include "platform/render/render_target.h"
#include "platform/render/renderer.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

namespace tarmac {
namespace {

struct Scene {
  Engine engine;
  std::unique_ptr<OffscreenRenderer> offscreen;
  RenderTarget target;

  bool Start(benchmark::State& state) {
    std::string error;
    offscreen = OffscreenRenderer::Create(engine, &error);
    if (!offscreen || !target.Create(16, 16, &error)) {
      state.SkipWithError(("no GL context: " + error).c_str());
      return false;
    }
    GameObject* cam = engine.CreateGameObject("Main Camera");
    cam->tag = "MainCamera";
    cam->transform().SetPosition({0, 20, -60});
    cam->transform().SetEulerAngles({15, 0, 0});
    cam->AddComponent<Camera>();
    engine.CreateGameObject("Sun")->AddComponent<Light>();
    engine.screen = {16, 16};
    offscreen->renderer().SetTarget(&target);
    return true;
  }
};

void BM_RenderMeshObjects(benchmark::State& state) {
  Scene s;
  if (!s.Start(state)) return;
  const char* meshes[] = {"cube", "sphere", "quad"};
  for (int i = 0; i < state.range(0); ++i) {
    GameObject* g = s.engine.CreateGameObject("Prop");
    g->transform().SetPosition({static_cast<float>(i % 40 - 20), 0, static_cast<float>(i / 40) * 2.0f});
    g->AddComponent<MeshFilter>()->mesh = BuiltinMesh(meshes[i % 3]);
    g->AddComponent<MeshRenderer>()->color = {0.5f, 0.5f, 0.5f, i % 10 == 0 ? 0.5f : 1.0f};
  }
  Renderer& r = s.offscreen->renderer();
  r.RenderAll();
  double prepare = 0;
  for (auto _ : state) {
    r.RenderAll();
    prepare += r.stats().prepareSeconds;
  }
  state.counters["draws"] = r.stats().drawCalls;
  state.counters["prepare_ms"] = prepare * 1000 / static_cast<double>(state.iterations());
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_RenderMeshObjects)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_RenderUiElements(benchmark::State& state) {
  Scene s;
  if (!s.Start(state)) return;
  GameObject* root = s.engine.CreateGameObject("Canvas");
  root->AddComponent<Canvas>();
  root->AddComponent<RectTransform>();
  for (int i = 0; i < state.range(0); ++i) {
    GameObject* g = s.engine.CreateGameObject("Element", &root->transform());
    auto* rt = g->AddComponent<RectTransform>();
    rt->anchoredPosition = {static_cast<float>(i % 20) * 30 - 300, static_cast<float>(i / 20) * 30 - 150};
    rt->sizeDelta = {28, 28};
    if (i % 2 == 0) {
      g->AddComponent<Image>()->color = Color::white();
    } else {
      auto* t = g->AddComponent<Text>();
      t->text = "Lap " + std::to_string(i);
      t->fontSize = 14;
    }
  }
  Renderer& r = s.offscreen->renderer();
  r.RenderAll();
  double prepare = 0;
  for (auto _ : state) {
    r.RenderAll();
    prepare += r.stats().prepareSeconds;
  }
  state.counters["prepare_ms"] = prepare * 1000 / static_cast<double>(state.iterations());
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_RenderUiElements)->Arg(200)->Unit(benchmark::kMillisecond);

void BM_UploadDynamicMesh(benchmark::State& state) {
  Scene s;
  if (!s.Start(state)) return;
  const int n = static_cast<int>(state.range(0));
  std::vector<Vector3> v(static_cast<std::size_t>(n)), normals(static_cast<std::size_t>(n), Vector3::up());
  std::vector<Vector2> uv(static_cast<std::size_t>(n));
  std::vector<int> tris;
  for (int i = 0; i + 2 < n; i += 3) tris.insert(tris.end(), {i, i + 1, i + 2});
  auto mesh = std::make_shared<Mesh>();
  mesh->MarkDynamic();
  MeshCache& cache = s.offscreen->renderer().meshes();
  float t = 0;
  for (auto _ : state) {
    t += 0.01f;
    for (int i = 0; i < n; ++i) v[static_cast<std::size_t>(i)] = {static_cast<float>(i % 256), t, static_cast<float>(i / 256)};
    mesh->SetVertices(v);
    mesh->SetNormals(normals);
    mesh->SetUV(uv);
    if (mesh->triangles().empty()) mesh->SetTriangles(tris);
    benchmark::DoNotOptimize(cache.Get(*mesh));
  }
  state.SetBytesProcessed(state.iterations() * n * static_cast<long>(sizeof(Vector3) * 2 + sizeof(Vector2)));
}
BENCHMARK(BM_UploadDynamicMesh)->Arg(65535)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tarmac
