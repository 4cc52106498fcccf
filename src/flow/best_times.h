#pragma once
// The best finish time of each level, kept in the progress store under BestTimeKey(build index)
// in whole milliseconds. Only a faster finish replaces a best time; a stored value that is not
// a positive number of milliseconds counts as no best time, and the next finish replaces it.
#include <optional>
#include <string>
#include <vector>

namespace tarmac {

class Prefs;
struct RunRecording;

class BestTimes {
 public:
  // Keeps `seconds` as the best time of the level at `buildIndex` when there is none yet or it
  // is faster (by at least a millisecond); returns whether it did. A time that is not a
  // positive, finite number of seconds below about 24 days is an InvalidArgumentError naming it.
  //
  // With a `run` (its level and car), the run is kept too when it is the fastest of its car on
  // the level (or that car's kept run cannot be read), in the same transaction as the time.
  static bool Record(Prefs& prefs, int buildIndex, float seconds, const RunRecording* run = nullptr);
  // The race clock's whole milliseconds, as Record keeps them.
  static long long Milliseconds(float seconds);
  // The run kept for the level and car; nothing when there is none. One that cannot be read
  // gives nothing, and `refusal` (when given) gets the line saying why.
  static std::optional<RunRecording> BestRun(const Prefs& prefs, int buildIndex, int carIndex,
                                             std::string* refusal = nullptr);
  // Of the runs kept for the level with cars 0 .. carCount - 1, the fastest; the lines saying
  // why a kept one was refused go to `refusals`.
  static std::optional<RunRecording> FastestRun(const Prefs& prefs, int buildIndex, int carCount,
                                                std::vector<std::string>* refusals = nullptr);
  // The level's best time in seconds, if it has one.
  static std::optional<float> Get(const Prefs& prefs, int buildIndex);

  // "1:05.32" (minutes, seconds, hundredths); "--:--.--" for no time.
  static std::string Format(std::optional<float> seconds);
};

}  // namespace tarmac
