#include "flow/race_countdown.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/ui/text.h"

namespace tarmac {

void Race_Countdown::Describe(TypeInfo<Race_Countdown>& t) {
  t.Field("countdownText", &Race_Countdown::countdownText)
      .Field("onGo", &Race_Countdown::onGo)
      .Field("from", &Race_Countdown::from)
      .Field("stepSeconds", &Race_Countdown::stepSeconds)
      .Field("goSeconds", &Race_Countdown::goSeconds)
      .Field("goText", &Race_Countdown::goText)
      .RuntimeField("running", &Race_Countdown::running)
      .RuntimeField("done", &Race_Countdown::done)
      .RuntimeField("elapsed", &Race_Countdown::elapsed)
      .Handler("Begin", &Race_Countdown::Begin);
}
TARMAC_REGISTER(Race_Countdown)

void Race_Countdown::Start() {
  // The text waits hidden in the scene until the count begins.
  if (!running) Show("", false);
}

void Race_Countdown::Begin() {
  if (running) return;
  running = true;
  done = false;
  elapsed = 0;
  // Game time, not frames: a pause or an ad stops the clock this reads.
  beganAt_ = engine().time.time;
  Show(std::to_string(std::max(from, 1)), true);
}

void Race_Countdown::Update() {
  if (!running && !showing_) return;
  // The frame's own start time, as the scheduler measures: a wait of 3 s begun in frame f ends in
  // the first frame whose time reaches it, whatever order the behaviours run in.
  const double since = engine().time.time - beganAt_;
  elapsed = static_cast<float>(since);
  const int count = std::max(from, 1);
  const double countSeconds = count * static_cast<double>(stepSeconds);
  if (running) {
    if (since + kTimeTolerance < countSeconds) {
      const int step = stepSeconds > 0 ? static_cast<int>(std::floor((since + kTimeTolerance) / stepSeconds)) : count;
      Show(std::to_string(count - std::min(step, count - 1)), true);
      return;
    }
    running = false;
    done = true;
    Show(goText, true);
    InvokeBindings(onGo, *this, "onGo");
  }
  if (since + kTimeTolerance >= countSeconds + goSeconds) Show("", false);
}

void Race_Countdown::Show(const std::string& text, bool visible) {
  showing_ = visible;
  if (!countdownText) return;  // without a text the count still releases the start
  if (visible) countdownText->text = text;
  countdownText->gameObject().SetActive(visible);
}

}  // namespace tarmac
