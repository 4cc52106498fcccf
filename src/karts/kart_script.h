#pragma once
// KartScript: drives one kart along the road named "Road": the player's through the "Vertical"
// and "Horizontal" axes, a bot's by chasing the road's waypoints with a look-ahead steering
// rule, a small random factor of its own and a speed cap. Both share the drive: a forward
// acceleration below the cap, a turn about the kart's up axis, the recovery of a fallen kart
// and an engine sound whose pitch follows the speed. The kart's object carries a Rigidbody and
// an AudioSource. A held kart waits on the grid (or after its race) with no drive and no turn
// until Release; a kart stuck in one place goes back to the road.
#include <memory>

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "waypoints/waypoint.h"

namespace tarmac {

class AudioSource;
class Rigidbody;
class SplineFormer;

class KartScript : public Behaviour {
 public:
  enum class ControlType { Player = 0, Bot = 1 };

  ControlType controlType = ControlType::Player;
  // Waiting for the start or done racing: no drive and no turn, and a moving kart brakes.
  bool held = false;

  void Release() { held = false; }
  void Hold() { held = true; }

  // The road's waypoint nearest to the kart (ties: the earlier one), or none on an empty road.
  std::shared_ptr<Waypoint> GetClosest() const;

  void Start() override;
  void FixedUpdate() override;

  static void Describe(TypeInfo<KartScript>& t);

  // Heights below this count as fallen off the road.
  static constexpr float kFallHeight = -15;
  // A bot has reached its waypoint when it is nearer than this.
  static constexpr float kReachDistance = 2;
  // A kart that stays within kStuckRadius of one spot for kStuckSeconds, while it means to
  // move, is stuck: pinned against a wall or another kart, or lying on its side or roof.
  static constexpr float kStuckRadius = 1;
  static constexpr float kStuckSeconds = 3;
  // How far above the waypoint a kart taken back to it is set down.
  static constexpr float kSetDownHeight = 0.5f;
  // m/s^2 by which a held kart slows.
  static constexpr float kHeldBraking = 8;

 private:
  void BotRule(float dt);
  // A bot always means to move; the player's kart while its throttle is open or it lies
  // overturned (where no throttle moves it).
  bool MeansToMove() const;
  // Sets the kart down on `waypoint`, at rest, facing along the road to the waypoint after it.
  void ReturnTo(const Waypoint& waypoint);
  // Puts the kart 5 units above `waypoint`; with `stop` its motion is thrown away too.
  void PutBackAbove(const Waypoint& waypoint, bool stop);
  // The road's first waypoint, or none.
  std::shared_ptr<Waypoint> FirstWaypoint() const;
  std::shared_ptr<Waypoint> NextOrFirst(const Waypoint& w) const;
  Vector3 Velocity() const;

  float _maxSpeed = 8;
  Ref<SplineFormer> _splineFormer;
  std::shared_ptr<Waypoint> _closestNode;
  float _accelerateAxis = 0;
  float _turnAxis = 0;
  std::shared_ptr<Waypoint> _nextNode;
  std::shared_ptr<Waypoint> _currentNode;
  float _random = 0;
  float _stuckTime = 0;

  Ref<Rigidbody> body_;
  // Where the kart stood when it last moved on by more than kStuckRadius.
  Vector3 stuckAnchor_;
  Ref<AudioSource> engineSound_;
  // The one log line of a road without waypoints is written once per kart.
  bool reportedEmptyRoad_ = false;
};

EnumDescription DescribeEnum(KartScript::ControlType*);

}  // namespace tarmac
