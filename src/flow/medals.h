#pragma once
// Medals: each level's bronze, silver and gold times (the level generator writes them, from
// the autopilot's time with the slowest car) and the best medal won there, kept under
// MedalKey(build index) as 0 none, 1 bronze, 2 silver, 3 gold. A finish at a medal's time
// exactly wins it; only a better medal replaces the kept one.
#include <string_view>

namespace tarmac {

class Prefs;

enum class Medal { None = 0, Bronze = 1, Silver = 2, Gold = 3 };

struct MedalTimes {
  // Whole milliseconds of the race clock; 0 when the level has no medals.
  int gold = 0;
  int silver = 0;
  int bronze = 0;

  bool any() const { return gold > 0 || silver > 0 || bronze > 0; }
  Medal For(long long finishMilliseconds) const;
};

// "GOLD", "SILVER", "BRONZE", "" for none.
std::string_view MedalName(Medal medal);
// The best medal won on the level; a kept value that is no medal counts as none.
Medal StoredMedal(const Prefs& prefs, int buildIndex);
// Keeps `medal` when it beats the kept one; returns whether it did.
bool RecordMedal(Prefs& prefs, int buildIndex, Medal medal);

}  // namespace tarmac
