#pragma once
// The timed loop of every drawing benchmark: whole frames of a renderer, with what each frame
// drew and the renderer's own CPU time beside the wall time.
#include <benchmark/benchmark.h>

#include "platform/render/renderer.h"

namespace tarmac::bench {

inline void TimeRendererFrames(benchmark::State& state, Renderer& r) {
  r.RenderAll();  // the first frame uploads the meshes and textures; it is not timed
  double prepare = 0;
  for (auto _ : state) {
    r.RenderAll();
    prepare += r.stats().prepareSeconds;
  }
  state.counters["draws"] = r.stats().drawCalls;
  state.counters["meshes"] = r.stats().instances;
  state.counters["culled"] = r.stats().culled;
  state.counters["triangles"] = static_cast<double>(r.stats().triangles);
  state.counters["prepare_ms"] = prepare * 1000 / static_cast<double>(state.iterations());
}

}  // namespace tarmac::bench
