// A batch of 20 coins flying into the finish's coin counter on a real progress file: every
// arrival is one committed write, so the time per arrival is the frame work of the flights
// plus that write. The race level's own finish canvas is used as it ships.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "flow/progress_keys.h"
#include "garage/collecting_effect_controller.h"
#include "platform/core/engine.h"
#include "platform/scene/scene_manager.h"
#include "platform/store/prefs.h"
#include "platform/ui/ui_event_system.h"

namespace tarmac {
namespace {

const std::string kLevel = std::string(TARMAC_SOURCE_DIR) + "/content/scenes/level_02.json";
constexpr int kBatch = 20;

void BM_CoinBatchOf20(benchmark::State& state) {
  std::string dir = (std::filesystem::temp_directory_path() / "tarmac-coins-bench-XXXXXX").string();
  if (!mkdtemp(dir.data())) {
    state.SkipWithError("no temporary directory");
    return;
  }
  {
    Engine engine;
    engine.SetPrefs(Prefs::Open(dir + "/progress.db"));
    UiEventSystem::Of(engine);
    SceneManager::Of(engine).LoadSceneFileNow(kLevel);
    engine.Step(1.0 / 60);
    auto* effect = engine.Find("Finish Canvas")->transform().Find("Coin Effect")->gameObject()
                       .GetComponent<CollectingEffectController>();
    long frames = 0;
    for (auto _ : state) {
      const int before = engine.prefs().GetInt(progress::kTotalCoin);
      effect->CollectItem(kBatch);
      while (engine.prefs().GetInt(progress::kTotalCoin) < before + kBatch * 50) {
        engine.Step(1.0 / 60);
        ++frames;
      }
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
    state.counters["arrival"] =
        benchmark::Counter(static_cast<double>(state.iterations() * kBatch),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["frames/batch"] = static_cast<double>(frames) / static_cast<double>(state.iterations());
    state.counters["pool"] = static_cast<double>(effect->_itemList.size());
  }
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
}
BENCHMARK(BM_CoinBatchOf20)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tarmac
