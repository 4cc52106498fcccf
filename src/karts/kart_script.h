#pragma once
// KartScript: drives one kart along the road named "Road": the player's through the "Vertical"
// and "Horizontal" axes, a bot's by chasing the road's waypoints with a look-ahead steering
// rule, a small random factor of its own and a speed cap. Both share the drive: a forward
// acceleration below the cap, a turn about the kart's up axis, the recovery of a fallen kart
// and an engine sound whose pitch follows the speed. The kart's object carries a Rigidbody and
// an AudioSource.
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

  // The road's waypoint nearest to the kart (ties: the earlier one), or none on an empty road.
  std::shared_ptr<Waypoint> GetClosest() const;

  void Start() override;
  void FixedUpdate() override;

  static void Describe(TypeInfo<KartScript>& t);

  // Heights below this count as fallen off the road.
  static constexpr float kFallHeight = -15;
  // A bot has reached its waypoint when it is nearer than this.
  static constexpr float kReachDistance = 2;

 private:
  void BotRule(float dt);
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

  Ref<Rigidbody> body_;
  Ref<AudioSource> engineSound_;
  // The one log line of a road without waypoints is written once per kart.
  bool reportedEmptyRoad_ = false;
};

EnumDescription DescribeEnum(KartScript::ControlType*);

}  // namespace tarmac
