#pragma once
// Race_Countdown: the "3", "2", "1", "GO!" that opens a race. Begin() starts it; each number
// stays up stepSeconds of game time, so a pause or a full-screen ad holds the count where it is.
// At GO it calls its onGo bindings (the same kind of list a Button's onClick is), through which
// the scene releases whatever waits for the start: the player's car, the race clock, the karts.
// "GO!" stays up goSeconds more, then the text's object is hidden again (so the text belongs on
// an object of its own, not on the countdown's, which must keep running).
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/ui/ui_binding.h"

namespace tarmac {

class Text;

class Race_Countdown : public Behaviour {
 public:
  Ref<Text> countdownText;  // shows the count; its object is shown only while the count is up
  std::vector<UiBinding> onGo;
  int from = 3;             // the first number shown
  float stepSeconds = 1;    // game time each number stays up
  float goSeconds = 0.8f;   // game time "GO!" stays up after the start
  std::string goText = "GO!";

  // Shown in the dump.
  bool running = false;  // counting down, GO not reached yet
  bool done = false;     // GO was given
  float elapsed = 0;     // game time since Begin, while the count or "GO!" is up

  void Start() override;
  void Update() override;

  // Starts the count from `from`. While it runs a second call changes nothing; once it is done
  // a call counts down again.
  void Begin();

  static void Describe(TypeInfo<Race_Countdown>& t);

 private:
  void Show(const std::string& text, bool visible);

  double beganAt_ = 0;
  bool showing_ = false;
};

}  // namespace tarmac
