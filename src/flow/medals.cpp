/*
 * Rates finish times against a level's limits and keeps the best medal per level in the
 * preferences.
 */
#include "flow/medals.h"

#include "flow/progress_keys.h"
#include "platform/store/prefs.h"

namespace tarmac {

Medal MedalTimes::For(long long ms) const {
  if (ms <= 0) return Medal::None;
  // Tested from best to worst, skipping limits of 0: with gold 40000 and silver 45000, a time of
  // 42000 fails gold and wins silver.
  if (gold > 0 && ms <= gold) return Medal::Gold;
  if (silver > 0 && ms <= silver) return Medal::Silver;
  if (bronze > 0 && ms <= bronze) return Medal::Bronze;
  return Medal::None;
}

std::string_view MedalName(Medal medal) {
  switch (medal) {
    case Medal::Gold: return "GOLD";
    case Medal::Silver: return "SILVER";
    case Medal::Bronze: return "BRONZE";
    case Medal::None: break;
  }
  return "";
}

Medal StoredMedal(const Prefs& prefs, int buildIndex) {
  std::optional<Prefs::Entry> e = prefs.Find(progress::MedalKey(buildIndex));
  if (!e || !e->isInt || e->intValue < 1 || e->intValue > 3) return Medal::None;
  return static_cast<Medal>(e->intValue);
}

bool RecordMedal(Prefs& prefs, int buildIndex, Medal medal) {
  // Compared through StoredMedal, so a kept 7 counts as 0 and even bronze replaces it.
  if (medal == Medal::None || static_cast<int>(medal) <= static_cast<int>(StoredMedal(prefs, buildIndex))) return false;
  prefs.SetInt(progress::MedalKey(buildIndex), static_cast<int>(medal));
  return true;
}

}  // namespace tarmac
