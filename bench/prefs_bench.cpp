// What a committed progress write and a read cost on a real file: the game writes on every coin
// pickup and purchase, so the write is the number to watch.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include "platform/store/prefs.h"

namespace tarmac {
namespace {

// A store in a directory of its own under the system's temporary directory, removed afterwards.
class BenchStore {
 public:
  BenchStore() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tarmac-prefs-bench-XXXXXX").string();
    if (mkdtemp(pattern.data())) dir_ = pattern;
    prefs = Prefs::Open(dir_ + "/progress.db");
  }
  ~BenchStore() {
    prefs.reset();
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  std::unique_ptr<Prefs> prefs;

 private:
  std::string dir_;
};

void BM_PrefsCommittedWrite(benchmark::State& state) {
  BenchStore store;
  int value = 0;
  for (auto _ : state) {
    // Alternating, so every write changes the row.
    store.prefs->SetInt("TotalCoins", value);
    value ^= 1;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PrefsCommittedWrite)->Unit(benchmark::kMicrosecond);

void BM_PrefsRead(benchmark::State& state) {
  BenchStore store;
  for (int i = 0; i < 50; ++i) store.prefs->SetInt("PrchasedVehicle" + std::to_string(i), i);
  store.prefs->SetInt("TotalCoins", 1200);
  for (auto _ : state) benchmark::DoNotOptimize(store.prefs->GetInt("TotalCoins"));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PrefsRead)->Unit(benchmark::kMicrosecond);

// Opening checks the whole file, its key index against its table included, before the home
// screen can read a key: the cost of a start with a store of a player who has everything.
void BM_PrefsOpen(benchmark::State& state) {
  BenchStore store;
  for (int i = 0; i < 50; ++i) store.prefs->SetInt("PrchasedVehicle" + std::to_string(i), 1);
  for (int i = 0; i < 20; ++i) store.prefs->SetInt("Best_Time" + std::to_string(i), 60000 + i);
  const std::string path = store.prefs->path();
  for (auto _ : state) benchmark::DoNotOptimize(Prefs::Open(path));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PrefsOpen)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tarmac
