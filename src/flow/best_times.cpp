/*
 * Keeps each level's best time as whole milliseconds in Prefs, and beside it the fastest recorded
 * run for each pairing of level and car. Record converts the time, compares it with what
 * StoredMilliseconds and BestRun return, and hands the resulting writes to a single WriteAll. Get
 * and FastestRun read through the same two helpers, so an entry that Record would treat as absent
 * is absent to them too.
 */
#include "flow/best_times.h"

#include <cmath>
#include <cstdio>
#include <limits>

#include "flow/progress_keys.h"
#include "flow/run_recording.h"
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

long long BestTimes::Milliseconds(float seconds) {
  const double ms = std::round(static_cast<double>(seconds) * 1000.0);
  // -1 stands for NaN, infinity or a magnitude of 1e15 and up, tested before the cast because
  // converting a double that long long cannot hold is undefined. Record's lower bound then rejects
  // it.
  return std::isfinite(ms) && std::fabs(ms) < 1e15 ? static_cast<long long>(ms) : -1;
}

std::optional<RunRecording> BestTimes::BestRun(const Prefs& prefs, int buildIndex, int carIndex, std::string* refusal) {
  const std::string key = progress::BestRunKey(buildIndex, carIndex);
  std::optional<std::vector<std::uint8_t>> blob = prefs.GetBlob(key);
  if (!blob) {
    // A missing key is the ordinary case and leaves refusal untouched; only an entry that exists
    // but yields no blob gets a message.
    if (refusal && prefs.Find(key)) *refusal = "the kept run \"" + key + "\" is refused: it is not a recorded run";
    return std::nullopt;
  }
  try {
    RunRecording run = RunRecording::Decode(*blob);
    // Throwing into the handler below refuses a run filed under the wrong level or car just like
    // one that fails to decode.
    if (run.level != buildIndex || run.car != carIndex)
      throw RunFormatError("it was recorded on build index " + std::to_string(run.level) + " with car " +
                           std::to_string(run.car));
    return run;
  } catch (const RunFormatError& e) {
    if (refusal) *refusal = "the kept run \"" + key + "\" is refused: " + e.what();
    return std::nullopt;
  }
}

std::optional<RunRecording> BestTimes::FastestRun(const Prefs& prefs, int buildIndex, int carCount,
                                                  std::vector<std::string>* refusals) {
  std::optional<RunRecording> fastest;
  for (int car = 0; car < carCount; ++car) {
    std::string refusal;
    std::optional<RunRecording> run = BestRun(prefs, buildIndex, car, &refusal);
    if (!refusal.empty() && refusals) refusals->push_back(refusal);
    // The strict comparison leaves a tie with the lower car index.
    if (run && (!fastest || run->finishMilliseconds < fastest->finishMilliseconds)) fastest = std::move(run);
  }
  return fastest;
}

bool BestTimes::Record(Prefs& prefs, int buildIndex, float seconds, const RunRecording* run) {
  const long long ms = Milliseconds(seconds);
  // The upper bound keeps the cast to int lossless. A time of 0.0004 s rounds to 0 ms and is
  // refused as well.
  if (ms < 1 || ms > std::numeric_limits<int>::max())
    throw InvalidArgumentError("a finish time of " + std::to_string(seconds) + " s for build index " +
                               std::to_string(buildIndex) + " is not a time a race can take");
  const int time = static_cast<int>(ms);
  std::optional<int> best = StoredMilliseconds(prefs, buildIndex);
  const bool newBest = !best || *best > time;
  std::vector<Prefs::Write> writes;
  if (newBest) writes.push_back({progress::BestTimeKey(buildIndex), Prefs::Write::Kind::Int, time, {}, {}});
  if (run) {
    // The run competes only with its own car's kept run, whatever newBest says, so a slower car
    // can store its run while the level's best time stays.
    std::optional<RunRecording> kept = BestRun(prefs, buildIndex, run->car);
    if (!kept || kept->finishMilliseconds > run->finishMilliseconds)
      writes.push_back({progress::BestRunKey(buildIndex, run->car), Prefs::Write::Kind::Blob, 0, {}, run->Encode()});
  }
  prefs.WriteAll(writes);
  return newBest;
}

std::optional<float> BestTimes::Get(const Prefs& prefs, int buildIndex) {
  std::optional<int> ms = StoredMilliseconds(prefs, buildIndex);
  if (!ms) return std::nullopt;
  return static_cast<float>(*ms) / 1000.0f;
}

std::string BestTimes::Format(std::optional<float> seconds) {
  if (!seconds || !std::isfinite(*seconds) || *seconds < 0) return "--:--.--";
  // Rounding once, before the split, lets the carry reach the minutes: 59.996 s becomes 6000
  // hundredths and prints as 1:00.00, not 0:60.00.
  const long hundredths = std::lround(static_cast<double>(*seconds) * 100.0);
  char text[32];
  std::snprintf(text, sizeof text, "%ld:%02ld.%02ld", hundredths / 6000, (hundredths / 100) % 60, hundredths % 100);
  return text;
}

}  // namespace tarmac
