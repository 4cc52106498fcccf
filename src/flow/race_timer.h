#pragma once
// Race_Timer: times a race from the race start to the player's car (tag "Vehicle") touching the
// finish (a contact, or an entry when the finish is a trigger), in game time, so a paused race stops the clock. It sits on the finish object, beside
// whatever runs the finish sequence, and keeps the level's best time (BestTimes): at the finish
// it shows the time, and the "new best" badge when the time beat the stored one. The HUD's timer
// text follows the clock every frame; the best-time text shows the time to beat. With
// waitForStart the clock stands at zero until Start_Timer, which a race's countdown calls at GO,
// so the race-info card, the count and an ad before the start are not the player's time.
#include <string>

#include "platform/core/component.h"
#include "platform/ui/text.h"

namespace tarmac {

class Race_Timer : public Behaviour {
 public:
  Ref<Text> timerText;       // the running clock, in the HUD
  Ref<Text> bestTimeText;    // the stored best time (bestTimePrefix + time), at the start
  Ref<Text> finishTimeText;  // the race's time, at the finish
  Ref<Text> finishBestText;  // the level's best (bestTimePrefix + time) once this race is counted
  Ref<GameObject> newBestBadge;  // shown at the finish when the time is a new best
  Ref<Text> medalTimesText;  // the level's medal times, on the race-info card
  Ref<Text> medalText;       // the medal won, at the finish
  // The level's medal times in whole milliseconds (the level generator's); 0: no medals.
  int goldMilliseconds = 0;
  int silverMilliseconds = 0;
  int bronzeMilliseconds = 0;
  std::string bestTimePrefix = "BEST ";
  bool waitForStart = false;  // the clock starts at Start_Timer, not with the scene

  float elapsed = 0;  // seconds of game time since the start
  bool running = false;
  bool newBest = false;
  int medal = 0;  // won at the finish: 0 none, 1 bronze, 2 silver, 3 gold

  void Start() override;
  void Update() override;
  void OnCollisionEnter(const Collision& collision) override;
  void OnTriggerEnter(GameObject& other) override;
  // Starts the clock from zero, counting from the next frame; before the finish only.
  void Start_Timer();
  // Stops the clock and keeps the time if it is a new best; later calls do nothing.
  void Stop_Timer();
  // Whether the clock has stopped at the finish.
  bool Finished() const { return stopped_; }

  // Whether the clock has stopped at the finish.
  bool stopped() const { return stopped_; }

  static void Describe(TypeInfo<Race_Timer>& t);

 private:
  bool stopped_ = false;
  long startedInFrame_ = -1;
};

}  // namespace tarmac
