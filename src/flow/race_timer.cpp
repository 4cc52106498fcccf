/*
 * Adds up race time frame by frame and settles the result once. The clock is started by Start, or
 * by Start_Timer when waitForStart is set, and a touch by the vehicle or a direct call ends it in
 * Stop_Timer. The stopped_ flag set there is never cleared, so one Race_Timer times one race.
 * Stop_Timer records the time, with its run if there is one, and then the medal, and reads the
 * best time back last.
 */
#include "flow/race_timer.h"

#include "flow/best_times.h"
#include "flow/medals.h"
#include "flow/run_recorder.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/scene/scene_manager.h"

namespace tarmac {

void Race_Timer::Describe(TypeInfo<Race_Timer>& t) {
  t.Field("timerText", &Race_Timer::timerText)
      .Field("bestTimeText", &Race_Timer::bestTimeText)
      .Field("finishTimeText", &Race_Timer::finishTimeText)
      .Field("finishBestText", &Race_Timer::finishBestText)
      .Field("newBestBadge", &Race_Timer::newBestBadge)
      .Field("medalTimesText", &Race_Timer::medalTimesText)
      .Field("medalText", &Race_Timer::medalText)
      .Field("goldMilliseconds", &Race_Timer::goldMilliseconds)
      .Field("silverMilliseconds", &Race_Timer::silverMilliseconds)
      .Field("bronzeMilliseconds", &Race_Timer::bronzeMilliseconds)
      .Field("bestTimePrefix", &Race_Timer::bestTimePrefix)
      .Field("waitForStart", &Race_Timer::waitForStart)
      .RuntimeField("elapsed", &Race_Timer::elapsed)
      .RuntimeField("running", &Race_Timer::running)
      .RuntimeField("newBest", &Race_Timer::newBest)
      .RuntimeField("medal", &Race_Timer::medal)
      .Handler("Start_Timer", &Race_Timer::Start_Timer)
      .Handler("Stop_Timer", &Race_Timer::Stop_Timer);
}
TARMAC_REGISTER(Race_Timer)

void Race_Timer::Start() {
  // A stop that came before Start holds: the clock is not set running after it.
  if (!waitForStart && !stopped_) running = true;
  if (newBestBadge) newBestBadge->SetActive(false);
  const int level = SceneManager::Of(engine()).ActiveBuildIndex();
  if (bestTimeText) bestTimeText->text = bestTimePrefix + BestTimes::Format(BestTimes::Get(engine().prefs(), level));
  if (timerText) timerText->text = BestTimes::Format(0.0f);
  const MedalTimes times{goldMilliseconds, silverMilliseconds, bronzeMilliseconds};
  // Without medal times the text keeps what the scene gave it.
  if (medalTimesText && times.any()) {
    // Format takes seconds, so 41200 ms is passed as 41.2.
    auto shown = [](int ms) { return BestTimes::Format(static_cast<float>(ms) / 1000.0f); };
    medalTimesText->text = "GOLD " + shown(goldMilliseconds) + "   SILVER " + shown(silverMilliseconds) + "   BRONZE " +
                           shown(bronzeMilliseconds);
  }
}

void Race_Timer::Start_Timer() {
  // A call while the clock runs must not reset it, so this does nothing when Start has already set
  // it going.
  if (stopped_ || running) return;
  running = true;
  elapsed = 0;
  // The start comes from some behaviour's frame step, before or after this one's: counting from
  // the next frame keeps the time the same whichever order they run in.
  startedInFrame_ = engine().CurrentFrame();
  if (auto* recorder = engine().FindObjectOfType<Run_Recorder>()) recorder->NoteClockStart();
}

void Race_Timer::Update() {
  // Started in frame 100, the clock adds its first deltaTime in frame 101. If Start set it going,
  // startedInFrame_ is still -1.
  if (running && engine().CurrentFrame() != startedInFrame_) elapsed += engine().time.deltaTime;
  if (timerText) timerText->text = BestTimes::Format(elapsed);
}

void Race_Timer::OnCollisionEnter(const Collision& collision) {
  if (collision.gameObject && collision.gameObject->CompareTag("Vehicle")) Stop_Timer();
}

void Race_Timer::OnTriggerEnter(GameObject& other) {
  if (other.CompareTag("Vehicle")) Stop_Timer();
}

void Race_Timer::Stop_Timer() {
  // Contact and trigger can both report the car, and more than once; only the first call counts,
  // so the result is not recorded twice.
  if (stopped_) return;
  stopped_ = true;
  running = false;
  const int level = SceneManager::Of(engine()).ActiveBuildIndex();
  if (finishTimeText) finishTimeText->text = BestTimes::Format(elapsed);
  std::optional<RunRecording> run;
  // Under a millisecond, as when the finish is touched before the clock starts, no run is taken
  // and no best time recorded.
  if (auto* recorder = engine().FindObjectOfType<Run_Recorder>(); recorder && elapsed >= 0.001f)
    run = recorder->TakeRun(static_cast<int>(BestTimes::Milliseconds(elapsed)));
  // Record gets a null run when there is no recorder or it gave none; the time can still be
  // recorded.
  newBest = elapsed >= 0.001f && BestTimes::Record(engine().prefs(), level, elapsed, run ? &*run : nullptr);
  if (newBestBadge) newBestBadge->SetActive(newBest);
  const MedalTimes times{goldMilliseconds, silverMilliseconds, bronzeMilliseconds};
  if (times.any()) {
    const Medal won = times.For(BestTimes::Milliseconds(elapsed));
    medal = static_cast<int>(won);
    // The medal field and medalText show what this race won, even when a better medal is already
    // kept and stays.
    RecordMedal(engine().prefs(), level, won);
    if (medalText) medalText->text = won == Medal::None ? "NO MEDAL" : std::string(MedalName(won)) + " MEDAL";
  }
  // Read after Record, so a new best from this race is already the one shown.
  if (finishBestText) finishBestText->text = bestTimePrefix + BestTimes::Format(BestTimes::Get(engine().prefs(), level));
}

}  // namespace tarmac
