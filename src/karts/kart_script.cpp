#include "karts/kart_script.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"
#include "platform/physics/rigidbody.h"
#include "spline/spline_former.h"

namespace tarmac {

namespace {

bool IsFinite(Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
bool IsFinite(Quaternion q) { return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w); }

const WaypointsModule* ModuleOf(const Ref<SplineFormer>& spline) {
  const SplineFormer* s = spline.Get();
  return s && s->WaypointsModule ? s->WaypointsModule.get() : nullptr;
}

}  // namespace

std::shared_ptr<Waypoint> KartScript::GetClosest() const {
  const WaypointsModule* module = ModuleOf(_splineFormer);
  if (!module) return nullptr;
  const Vector3 at = transform().position();
  std::shared_ptr<Waypoint> best;
  // Squared distances order the waypoints as distances do; equal ones keep the earlier.
  float bestDistance = std::numeric_limits<float>::max();
  // A NaN or infinite distance fails the comparison below, so such a waypoint is not chosen; if no
  // distance passes, the result stays null.
  for (const std::shared_ptr<Waypoint>& w : module->Waypoints()) {
    const float d = (w->Position - at).sqrMagnitude();
    if (d < bestDistance) {
      bestDistance = d;
      best = w;
    }
  }
  return best;
}

std::shared_ptr<Waypoint> KartScript::FirstWaypoint() const {
  const WaypointsModule* module = ModuleOf(_splineFormer);
  if (!module || module->Waypoints().empty()) return nullptr;
  return module->Waypoints().front();
}

// A waypoint without a live successor leads back to the first one, so a bot treats an open road as
// a circuit.
std::shared_ptr<Waypoint> KartScript::NextOrFirst(const Waypoint& w) const {
  if (std::shared_ptr<Waypoint> next = w.Next.Lock()) return next;
  return FirstWaypoint();
}

Vector3 KartScript::Velocity() const {
  const Rigidbody* body = body_.Get();
  return body ? body->velocity : Vector3::zero();
}

void KartScript::Start() {
  if (GameObject* road = engine().Find("Road")) _splineFormer = road->GetComponent<SplineFormer>();
  // Drawn once and kept, so the kart's push, and a bot's cap and weave, keep the same offset from
  // step to step.
  _random = engine().random.Value();
  body_ = GetComponent<Rigidbody>();
  engineSound_ = GetComponent<AudioSource>();
}

void KartScript::PutBackAbove(const Waypoint& waypoint, bool stop) {
  const Vector3 at = waypoint.Position + Vector3{0, 5, 0};
  transform().SetPosition(at);
  // A finite rotation is kept, so a kart that merely fell keeps its heading.
  if (!IsFinite(transform().rotation())) transform().SetRotation(Quaternion::identity());
  if (Rigidbody* body = body_.Get()) {
    // FixedUpdate tests the body's position as well as the transform's, so a body left non-finite
    // would count as broken again on the next step.
    body->SetPosition(at);
    if (!IsFinite(body->rotation())) body->SetRotation(Quaternion::identity());
    if (stop) {
      body->SetVelocity(Vector3::zero());
      body->SetAngularVelocity(Vector3::zero());
    }
  }
}

bool KartScript::MeansToMove() const {
  if (controlType == ControlType::Bot) return true;
  return std::fabs(_accelerateAxis) > 0.1f || transform().up().y < 0;
}

void KartScript::ReturnTo(const Waypoint& waypoint) {
  const Vector3 at = waypoint.Position + Vector3{0, kSetDownHeight, 0};
  const std::shared_ptr<Waypoint> next = NextOrFirst(waypoint);
  Vector3 along = next ? next->Position - waypoint.Position : Vector3::zero();
  along.y = 0;
  if (along.sqrMagnitude() < 1e-6f && waypoint.Previous) {
    along = waypoint.Position - waypoint.Previous->Position;  // the last waypoint of an open road
    along.y = 0;
  }
  const Quaternion facing = along.sqrMagnitude() < 1e-6f ? Quaternion::identity() : Quaternion::LookRotation(along);
  transform().SetPosition(at);
  transform().SetRotation(facing);
  if (Rigidbody* body = body_.Get()) {
    body->SetPosition(at);
    body->SetRotation(facing);
    body->SetVelocity(Vector3::zero());
    body->SetAngularVelocity(Vector3::zero());
  }
  _accelerateAxis = _turnAxis = 0;
  _stuckTime = 0;
  stuckAnchor_ = at;
  if (controlType == ControlType::Bot) _nextNode = next;
}

void KartScript::FixedUpdate() {
  const float dt = engine().time.fixedDeltaTime;
  Rigidbody* body = body_.Get();

  // A body whose state stopped being a number (a degenerate road, a huge step) goes back above
  // the waypoint it was last near, at rest, before anything else reads it.
  const bool broken = !IsFinite(transform().position()) ||
                      (body && (!IsFinite(body->position()) || !IsFinite(body->velocity) ||
                                !IsFinite(body->angularVelocity)));
  if (broken) {
    std::shared_ptr<Waypoint> home = _closestNode ? _closestNode : FirstWaypoint();
    if (home) PutBackAbove(*home, true);
    return;
  }

  _closestNode = GetClosest();
  if (!_closestNode) {
    // Nothing to drive along: the kart stands where it is.
    if (!reportedEmptyRoad_) {
      reportedEmptyRoad_ = true;
      engine().log.Info("KartScript on '" + gameObject().Path() + "': the road has no waypoints; the kart stands still");
    }
    _accelerateAxis = _turnAxis = 0;
    return;
  }

  if (held) {
    _accelerateAxis = _turnAxis = 0;
    // A kart held after its race brakes to a stop where it is, rather than rolling on.
    const Vector3 v = Velocity();
    const Vector3 flat{v.x, 0, v.z};
    const float speed = flat.magnitude();
    if (body && speed > 0) body->AddForce(flat * (-std::min(speed, kHeldBraking * dt) / speed), ForceMode::VelocityChange);
  } else if (controlType == ControlType::Player) {
    _accelerateAxis = engine().input.GetAxis("Vertical");
    _turnAxis = engine().input.GetAxis("Horizontal");
  } else {
    BotRule(dt);
  }

  // Stuck: it means to move but stays within kStuckRadius of one spot. Measured by the way it
  // gets, not by its speed: a kart pinned in a crowd or against a wall rattles to and fro.
  const Vector3 at = transform().position();
  if (held || !MeansToMove() || (at - stuckAnchor_).magnitude() > kStuckRadius) {
    stuckAnchor_ = at;
    _stuckTime = 0;
  } else {
    _stuckTime += dt;
  }
  if (_stuckTime >= kStuckSeconds) {
    // A bot goes back to the waypoint it last reached, so it drives that stretch again; the
    // player's kart has no chase state and goes to the waypoint nearest to it.
    const std::shared_ptr<Waypoint>& back = _currentNode ? _currentNode : _closestNode;
    ReturnTo(*back);
    return;
  }

  if (body && Velocity().magnitude() < _maxSpeed) {
    body->AddRelativeForce({0, 0, _accelerateAxis * dt * (500 - 100 * _random)}, ForceMode::Acceleration);
  }
  transform().Rotate(Vector3::up(), dt * 180 * _turnAxis, Space::Self);

  if (transform().position().y < kFallHeight) PutBackAbove(*_closestNode, false);

  if (AudioSource* sound = engineSound_.Get()) sound->pitch = Velocity().magnitude() / _maxSpeed * 8;
}

void KartScript::BotRule(float dt) {
  // FixedUpdate calls this only after finding a closest waypoint, so the road has a first one and
  // both nodes are set from here on.
  if (!_currentNode) _currentNode = _closestNode;
  if (!_nextNode) _nextNode = NextOrFirst(*_currentNode);
  const Vector3 at = transform().position();
  // A bot that swings wide of its waypoint would otherwise turn round to fetch it and could
  // circle it for ever: once past it along the road, it takes the next one all the same.
  const Vector3 segment = _nextNode->Position - _currentNode->Position;
  // The sign tells which side of the next waypoint the kart is on, measured along the road. With
  // the nodes at z 0 and z 10 and the kart at x 5, z 11, the product is 1 * 10 = 10, so it counts
  // as past although it is over 5 units away.
  const bool past = Vector3::Dot(at - _nextNode->Position, segment) > 0;
  if ((at - _nextNode->Position).magnitude() < kReachDistance || past) {
    _currentNode = _nextNode;
    _nextNode = NextOrFirst(*_currentNode);
  }

  // This is the average of the road segment and the straight line to the next waypoint, so the bot
  // closes in while staying roughly along the road. With nodes at z 0 and z 10 and the kart at x
  // 2, z 4, the aim is x -1, z 8.
  const Vector3 aim = _nextNode->Position - (_currentNode->Position + at) * 0.5f;
  float a = Quaternion::FromToRotation(transform().forward(), aim).eulerAngles().y;
  // Makes the angle signed: 350 degrees becomes -10, a small turn to the other side.
  if (a > 180) a -= 360;

  if (a > 15) {
    _turnAxis = Mathf::Lerp(_turnAxis, 1, dt);
  } else if (a < -15) {
    _turnAxis = Mathf::Lerp(_turnAxis, -1, dt);
  }
  // The throttle heads for 1 when the aim is within 60 degrees and for 0 otherwise, so a bot eases
  // off in sharp turns. A step of 0.02 covers 6% of the remaining gap.
  _accelerateAxis = Mathf::Lerp(_accelerateAxis, std::fabs(a) < 60 ? 1.0f : 0.0f, dt * 3);
  _maxSpeed = 12 - _random;

  if (std::fabs(a) < 30 && std::fabs(_accelerateAxis) > 0.95f) {
    const float t = engine().time.timeSinceLevelLoad();
    // The phase comes from _random, so bots differ from each other; over 100 seconds it shifts by
    // only 0.1 radian.
    const float weave = std::cos(2 * Mathf::kPi * _random + 0.001f * t);
    _turnAxis = Mathf::Lerp(_turnAxis, weave, std::fabs(_accelerateAxis) - 2 * Velocity().magnitude());
  }
}

void KartScript::Describe(TypeInfo<KartScript>& t) {
  t.Field("controlType", &KartScript::controlType)
      .Field("held", &KartScript::held)
      .Field("_maxSpeed", &KartScript::_maxSpeed)
      .RuntimeField("_splineFormer", &KartScript::_splineFormer)
      .RuntimeField("_closestNode", &KartScript::_closestNode, kByText)
      .RuntimeField("_accelerateAxis", &KartScript::_accelerateAxis)
      .RuntimeField("_turnAxis", &KartScript::_turnAxis)
      .RuntimeField("_nextNode", &KartScript::_nextNode, kByText)
      .RuntimeField("_currentNode", &KartScript::_currentNode, kByText)
      .RuntimeField("_random", &KartScript::_random)
      .RuntimeField("_stuckTime", &KartScript::_stuckTime)
      .Handler("Release", &KartScript::Release)
      .Handler("Hold", &KartScript::Hold);
}

// These numbers repeat the enum's values, so a new control type needs an entry here too.
EnumDescription DescribeEnum(KartScript::ControlType*) { return {{{"Player", 0}, {"Bot", 1}}}; }

TARMAC_REGISTER(KartScript)

}  // namespace tarmac
