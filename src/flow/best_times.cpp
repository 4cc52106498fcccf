/*
 * Converts between the seconds callers use and the whole milliseconds in the store. Record and Get
 * read through the same helper, so they agree on what counts as no best time, while Format only
 * turns seconds into text and never touches the store.
 */
#include "flow/best_times.h"

#include <cmath>
#include <cstdio>
#include <limits>

#include "flow/progress_keys.h"
#include "platform/core/errors.h"
#include "platform/store/prefs.h"

namespace tarmac {

namespace {
std::optional<int> StoredMilliseconds(const Prefs& prefs, int buildIndex) {
  std::optional<Prefs::Entry> e = prefs.Find(progress::BestTimeKey(buildIndex));
  if (!e || !e->isInt || e->intValue <= 0) return std::nullopt;
  return e->intValue;
}
}  // namespace

bool BestTimes::Record(Prefs& prefs, int buildIndex, float seconds) {
  // Widened first so the product is not rounded to float precision; 0.0004 s rounds to 0 and is
  // refused below.
  const double ms = std::round(static_cast<double>(seconds) * 1000.0);
  // Must come before the cast, because converting a double outside the range of int is undefined.
  if (!std::isfinite(ms) || ms < 1 || ms > std::numeric_limits<int>::max())
    throw InvalidArgumentError("a finish time of " + std::to_string(seconds) + " s for build index " +
                               std::to_string(buildIndex) + " is not a time a race can take");
  const int time = static_cast<int>(ms);
  std::optional<int> best = StoredMilliseconds(prefs, buildIndex);
  if (best && *best <= time) return false;
  prefs.SetInt(progress::BestTimeKey(buildIndex), time);
  return true;
}

std::optional<float> BestTimes::Get(const Prefs& prefs, int buildIndex) {
  std::optional<int> ms = StoredMilliseconds(prefs, buildIndex);
  if (!ms) return std::nullopt;
  return static_cast<float>(*ms) / 1000.0f;
}

std::string BestTimes::Format(std::optional<float> seconds) {
  if (!seconds || !std::isfinite(*seconds) || *seconds < 0) return "--:--.--";
  // Rounded once, before splitting, so the carry reaches the minutes: 59.996 s becomes 6000
  // hundredths and reads 1:00.00, not 0:60.00.
  const long hundredths = std::lround(static_cast<double>(*seconds) * 100.0);
  char text[32];
  std::snprintf(text, sizeof text, "%ld:%02ld.%02ld", hundredths / 6000, (hundredths / 100) % 60, hundredths % 100);
  return text;
}

}  // namespace tarmac
