/*
 * Start reads the stored times and medals once and writes them into the texts; nothing here
 * refreshes them afterwards.
 */
#include "flow/level_best_times.h"

#include "flow/best_times.h"
#include "flow/medals.h"
#include "platform/core/engine.h"

namespace tarmac {

void Level_Best_Times::Describe(TypeInfo<Level_Best_Times>& t) {
  t.Field("Best_texts", &Level_Best_Times::Best_texts)
      .Field("firstBuildIndex", &Level_Best_Times::firstBuildIndex)
      .Field("prefix", &Level_Best_Times::prefix)
      .Field("noTimeText", &Level_Best_Times::noTimeText);
}
TARMAC_REGISTER(Level_Best_Times)

void Level_Best_Times::Start() {
  for (std::size_t i = 0; i < Best_texts.size(); ++i) {
    // With firstBuildIndex 2, text 0 belongs to build index 2 and text 3 to build index 5.
    const int level = firstBuildIndex + static_cast<int>(i);
    std::optional<float> best = BestTimes::Get(engine().prefs(), level);
    const Medal medal = StoredMedal(engine().prefs(), level);
    Best_texts[i]->text = best ? prefix + BestTimes::Format(best) : noTimeText;
    // Appended to whichever text was chosen above, so a medal shows even beside noTimeText.
    if (medal != Medal::None) Best_texts[i]->text += " " + std::string(MedalName(medal));
  }
}

}  // namespace tarmac
