/*
 * Carries a kart race from its start bindings to its result screen. LateUpdate polls the player's
 * laps on the board and calls Finish when they reach the race length; finished then stops the
 * polling, so the results are written once.
 */
#include "karts/kart_race.h"

#include "karts/kart_script.h"
#include "karts/waypoint_map.h"
#include "platform/core/engine.h"
#include "platform/ui/text.h"

namespace tarmac {

void KartRace::Start() { InvokeBindings(onStart, *this, "onStart"); }

void KartRace::Go() {
  started = true;
  for (KartScript* kart : engine().FindObjectsOfType<KartScript>()) kart->Release();
}

void KartRace::LateUpdate() {
  // After the frame's callbacks, so the board has counted this frame's crossings.
  if (finished) return;
  const WaypointMap* board = map.Get();
  // Without a board or a positive race length there is no finish to detect, and the race stays
  // open.
  if (!board || board->RaceLaps() <= 0) return;
  const KartPlace* player = board->PlayerPlace();
  if (player && player->Laps >= board->RaceLaps()) Finish();
}

// Relies on LateUpdate having found both the board and the player's place, as neither is checked
// again here.
void KartRace::Finish() {
  finished = true;
  const WaypointMap& board = *map;
  const KartPlace* player = board.PlayerPlace();
  if (GameObject* kart = player->KartTransform.Get()) {
    if (KartScript* script = kart->GetComponent<KartScript>()) script->Hold();
  }
  const std::vector<const KartPlace*> standings = board.Standings();
  // The player is found by address, so the standings must point at the same entries as
  // PlayerPlace. A match at index 1 gives place 2.
  for (std::size_t i = 0; i < standings.size(); ++i)
    if (standings[i] == player) playerPlace = static_cast<int>(i) + 1;
  if (Text* text = resultText.Get()) text->text = "You finished " + Ordinal(playerPlace);
  if (Text* text = standingsText.Get()) text->text = StandingsLines(standings);
  for (const Ref<GameObject>& hidden : hideAtFinish)
    if (GameObject* g = hidden.Get()) g->SetActive(false);
  if (GameObject* panel = endPanel.Get()) panel->SetActive(true);
}

std::string KartRace::Ordinal(int n) {
  const int lastTwo = n % 100, last = n % 10;
  const char* suffix = "th";
  // Numbers ending in 11 to 13 keep "th" despite their last digit: 112 gives "112th", while 22
  // gives "22nd".
  if (lastTwo < 11 || lastTwo > 13) {
    if (last == 1) suffix = "st";
    else if (last == 2) suffix = "nd";
    else if (last == 3) suffix = "rd";
  }
  return std::to_string(n) + suffix;
}

std::string KartRace::StandingsLines(const std::vector<const KartPlace*>& standings) {
  std::string lines;
  for (std::size_t i = 0; i < standings.size(); ++i) {
    // The break goes before each line but the first, which leaves none at the end.
    if (i > 0) lines += '\n';
    const GameObject* kart = standings[i]->KartTransform.Get();
    // A kart whose object is gone still takes its line, as "null", so the places below it keep
    // their numbers.
    lines += std::to_string(i + 1) + ". " + (kart ? kart->name : std::string("null"));
  }
  return lines;
}

void KartRace::Describe(TypeInfo<KartRace>& t) {
  t.Field("map", &KartRace::map)
      .Field("endPanel", &KartRace::endPanel)
      .Field("resultText", &KartRace::resultText)
      .Field("standingsText", &KartRace::standingsText)
      .Field("hideAtFinish", &KartRace::hideAtFinish)
      .Field("onStart", &KartRace::onStart)
      .RuntimeField("started", &KartRace::started)
      .RuntimeField("finished", &KartRace::finished)
      .RuntimeField("playerPlace", &KartRace::playerPlace)
      .Handler("Go", &KartRace::Go);
}
TARMAC_REGISTER(KartRace)

}  // namespace tarmac
