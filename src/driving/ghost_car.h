#pragma once
// Ghost_Car: the level's best run driven again beside the player, as a see-through copy of the
// car that drove it (the object "Ghost"). It moves from the run's kept poses, between them along
// a smooth curve, by the race clock: on the line until GO, then where the best run was that
// long after its own GO, and at the run's finish once the run is over. It has no body and no
// collider, so it touches nothing: not the player's car, the finish or a game-over volume.
//
// The chase camera summons it at the race start when the "Ghosts" setting is on and the level
// has a readable kept run; a kept run that cannot be read is named in one log line and no ghost
// comes.
#include <memory>
#include <vector>

#include "flow/run_recording.h"
#include "platform/core/component.h"

namespace tarmac {

class ObjectTemplate;

class Ghost_Car : public Behaviour {
 public:
  // How the car's own colours are tinted: a pale blue, mostly see-through.
  static constexpr Color kTint{0.6f, 0.85f, 1.0f, 0.38f};

  // In the dump: the run shown.
  int car = 0;
  int bestMilliseconds = 0;
  float seconds = 0;  // of the run shown now, from its GO

  RunRecording run;

  // Makes the ghost of the level's fastest kept run with one of `cars`; null when ghosts are
  // off, or there is no such run.
  static Ghost_Car* Summon(Engine& engine, const std::vector<std::shared_ptr<ObjectTemplate>>& cars, int level);
  // Where the run's car was `secondsSinceGo` after its GO.
  Vector3 PositionAt(double secondsSinceGo) const;

  void Update() override;
  static void Describe(TypeInfo<Ghost_Car>& t);
};

}  // namespace tarmac
