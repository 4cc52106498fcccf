#pragma once
// KartRace: the start and the end of a kart race. Its onStart bindings run before the first
// frame (the scene starts the countdown there); `Go` lets every kart of the scene leave the
// grid (the countdown's GO calls it); once the player's kart has driven the standings board's
// last lap the race is over: the player's kart is held, and the end panel shows where the
// player finished and the standings as they stood at that moment.
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/ui/ui_binding.h"

namespace tarmac {

class Text;
class WaypointMap;
struct KartPlace;

class KartRace : public Behaviour {
 public:
  Ref<WaypointMap> map;          // the places and laps, and the race's length
  Ref<GameObject> endPanel;      // shown when the race is over
  Ref<Text> resultText;          // "You finished 2nd"
  Ref<Text> standingsText;       // one line per kart, in race order
  // Hidden when the race is over: the live standings board would go on ranking the karts still
  // racing past the player's stopped kart, beside the final standings of the end panel.
  std::vector<Ref<GameObject>> hideAtFinish;
  std::vector<UiBinding> onStart;

  bool started = false;
  bool finished = false;
  int playerPlace = 0;  // 1 for the winner, once finished

  void Go();
  void Start() override;
  void LateUpdate() override;

  // "1st", "2nd", "3rd", "4th", ... "11th", "12th", "13th", "21st".
  static std::string Ordinal(int n);
  // The end panel's list: "1. Name" a line, in the order given, no trailing newline.
  static std::string StandingsLines(const std::vector<const KartPlace*>& standings);

  static void Describe(TypeInfo<KartRace>& t);

 private:
  void Finish();
};

}  // namespace tarmac
