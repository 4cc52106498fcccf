#pragma once
// The best finish time of each level, kept in the progress store under BestTimeKey(build index)
// in whole milliseconds. Only a faster finish replaces a best time; a stored value that is not
// a positive number of milliseconds counts as no best time, and the next finish replaces it.
#include <optional>
#include <string>

namespace tarmac {

class Prefs;

class BestTimes {
 public:
  // Keeps `seconds` as the best time of the level at `buildIndex` when there is none yet or it
  // is faster (by at least a millisecond); returns whether it did. A time that is not a
  // positive, finite number of seconds below about 24 days is an InvalidArgumentError naming it.
  static bool Record(Prefs& prefs, int buildIndex, float seconds);
  // The level's best time in seconds, if it has one.
  static std::optional<float> Get(const Prefs& prefs, int buildIndex);

  // "1:05.32" (minutes, seconds, hundredths); "--:--.--" for no time.
  static std::string Format(std::optional<float> seconds);
};

}  // namespace tarmac
