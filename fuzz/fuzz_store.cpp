// The progress store: any file named progress.db is opened through the real open path (and
// moved aside when it is no store), then read whole, as the dump does, and written to.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "fuzz_support.h"
#include "platform/store/prefs.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  namespace fs = std::filesystem;
  const fs::path dir = tarmac::fuzz::FuzzDir() / "data";
  std::error_code ec;
  fs::remove_all(dir, ec);
  fs::create_directories(dir);
  const std::string path = (dir / "progress.db").string();
  tarmac::fuzz::WriteInput("data/progress.db", data, size);
  try {
    std::string notice;
    auto prefs = tarmac::Prefs::Open(path, [&](const std::string& line) { notice = line; });
    if (!notice.empty()) tarmac::fuzz::CheckRefusal(notice);
    for (const auto& entry : prefs->All()) {
      if (entry.isInt) (void)prefs->GetInt(entry.key);
      else (void)prefs->GetString(entry.key);
    }
    (void)prefs->Find("Total_Coin");
    prefs->SetInt("Total_Coin", prefs->GetInt("Total_Coin") + 50);
    prefs->SetString("Controls", "Wheel");
    prefs->Delete("Current_Car");
  } catch (const std::runtime_error& e) {
    // A store that cannot be opened or written says so; the game then plays on in memory.
    tarmac::fuzz::CheckRefusal(e.what());
  }
  return 0;
}
