#pragma once
// PhysicsWorld: the Bullet side of Physics: one Bullet body per Rigidbody (a compound of its
// box and sphere colliders), one Bullet collision object per static, trigger or mesh collider,
// and the bookkeeping that keeps them in step with the components. Internal to the physics and
// vehicle sources: it includes Bullet.
#include <btBulletDynamicsCommon.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/transform.h"
#include "platform/physics/collider.h"
#include "platform/physics/collider_tree_cache.h"
#include "platform/physics/contact_tracker.h"
#include "platform/physics/raycast_hit.h"

namespace tarmac {

class Physics;
class Rigidbody;
class Engine;
struct BodyEntry;

// Two static objects never meet (neither moves, and Bullet gives them no contacts), so their
// pair is kept out of the broadphase's pair cache: otherwise n overlapping static colliders make
// n^2/2 pairs that every step walks and sorts.
struct StaticPairFilter final : btOverlapFilterCallback {
  bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override;
};

// A built Bullet shape, with the vertex and index arrays a triangle mesh shape refers to.
struct BuiltShape {
  std::unique_ptr<btCollisionShape> shape;
  std::vector<btScalar> vertices;
  std::vector<int> indices;
  std::unique_ptr<btTriangleIndexVertexArray> meshData;
  std::unique_ptr<StoredTree> tree;  // a mesh shape's search tree, which the shape does not own
};

// What a Bullet collision object's user index says it stands for.
enum WorldObjectKind : int { kBodyObject = 1, kColliderObject = 2 };

struct PhysicsWorld;

// The entry listens to its collider's transform, so a static collider that nobody moves costs
// its world nothing per step.
struct ColliderEntry final : TransformListener {
  void TransformChanged() override;

  PhysicsWorld* world = nullptr;
  Collider* collider = nullptr;
  Transform* watched = nullptr;  // the transform it listens to
  unsigned long long order = 0;  // rises with each collider added: the world's order of them
  BodyEntry* owner = nullptr;  // the body it moves with; nullptr while static
  ColliderShape built;          // what the shape was built from
  Vector3 builtScale;
  Vector3 offset;               // the centre, scaled: from the object's origin to the shape's
  BuiltShape shape;
  // Its own collision object: for static colliders, triggers and meshes. Box and sphere
  // colliders of a body are children of the body's compound instead.
  std::unique_ptr<btCollisionObject> object;
  btTransform relative = btTransform::getIdentity();  // attached objects: pose in the body frame
  int childIndex = -1;          // in the owner's compound
  int rawLayer = 0;             // the object's layer as last seen
  int layer = 0;                // as used (0 in place of a bad layer)
  bool needsBuild = true;
  bool needsFilter = false;
  bool queued = false;  // in the world's list of static colliders to look at
};

// Gives a kinematic body the pose it is to reach by the end of the step; Bullet works out the
// velocity that takes it there.
struct KinematicTarget final : btMotionState {
  btTransform pose = btTransform::getIdentity();
  void getWorldTransform(btTransform& t) const override { t = pose; }
  void setWorldTransform(const btTransform&) override {}
};

struct BodyEntry {
  Rigidbody* rb = nullptr;
  std::unique_ptr<btRigidBody> body;
  std::unique_ptr<btCompoundShape> compound;
  KinematicTarget target;
  std::vector<ColliderEntry*> solids;    // children of the compound, in child order
  std::vector<ColliderEntry*> attached;  // own objects that follow the body
  // Settings as applied to the Bullet body.
  float mass = 0;
  float drag = -1;
  float angularDrag = -1;
  float dampingStep = 0;
  bool kinematic = false;
  bool useGravity = true;
  Vector3 centerOfMass;
  Vector3 gravity;
  // The velocity fields as last written, to tell a hand-set velocity from the world's.
  Vector3 lastVelocity;
  Vector3 lastAngularVelocity;
  // Velocities going into the step, for the speed of impacts found after it.
  btVector3 velocityBefore{0, 0, 0};
  btVector3 angularVelocityBefore{0, 0, 0};
  int rawLayer = 0;
  int layer = 0;
  bool needsBuild = true;
  bool needsFilter = false;
  bool movedKinematic = false;  // a kinematic move is under way in this step
  bool badPoseReported = false;
};

struct PhysicsWorld {
  explicit PhysicsWorld(Physics& physics);
  ~PhysicsWorld();
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  Physics& physics;
  Engine& engine;
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher;
  btDbvtBroadphase broadphase;
  StaticPairFilter staticPairs;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world;

  std::vector<std::unique_ptr<BodyEntry>> bodies;
  std::vector<std::unique_ptr<ColliderEntry>> colliders;
  ContactTracker contacts;
  ColliderTreeCounts treeCounts;
  bool structureDirty = false;  // components came or went: colliders find their bodies again
  bool buildPending = false;    // some body or collider waits to be (re)built
  bool filtersPending = false;  // every collider's filter is to be set again
  // Colliders brought up to date in the last Prepare: the ones moving with bodies, and static
  // ones that were moved, changed or (re)built.
  int collidersVisited = 0;
  float lastStep = 0.02f;

  void Add(Rigidbody& rb);
  void Remove(Rigidbody& rb);
  void Add(Collider& c);
  void Remove(Collider& c);
  // Every layer's filter is to be set again (the collision matrix changed).
  void RefreshFilters();
  // A static collider is to be looked at in the next step (its transform changed).
  void Queue(ColliderEntry& c);

  // Colliders and bodies that came, went or changed get their Bullet objects (re)built.
  void SyncStructure();
  // All of the above, then transforms moved by hand, settings, velocities and forces.
  void Prepare(float dt);
  void Simulate(float dt);
  // Poses and velocities back to the components; attached objects follow their bodies.
  void WriteBack();
  // Pairs that started touching in the last step.
  void NewContacts(std::vector<ContactEvent>& out) { contacts.Scan(*this, out); }

  bool Raycast(Vector3 origin, Vector3 direction, float maxDistance, int layerMask, bool hitTriggers,
               RaycastHit* hit);

  // The Bullet body of a Rigidbody once it is built, else nullptr.
  static btRigidBody* BodyOf(const Rigidbody& rb);
  // Bullet pose of a body's frame: the object's pose moved to its centre of mass.
  static btTransform BodyFrame(const Rigidbody& rb);
  // The object an event on this Bullet object goes to: the body's object, or the collider's
  // when it is static.
  static GameObject* EventObjectOf(const btCollisionObject* o);
  static const BodyEntry* BodyEntryOf(const btCollisionObject* o);
  static const ColliderEntry* ColliderEntryOf(const btCollisionObject* o);
  int GroupOf(int layer) const { return static_cast<int>(1u << layer); }
  int MaskOf(int layer) const;

 private:
  void Forget(const void* entry) { contacts.Forget(entry); }
  BodyEntry* FindOwner(Collider& c) const;
  void Detach(ColliderEntry& c);
  void LeaveCompound(ColliderEntry& c);
  void DetectChanges();
  void BuildCollider(ColliderEntry& c);
  void BuildBody(BodyEntry& b);
  void RemoveBodyObject(BodyEntry& b);
  void RemoveColliderObject(ColliderEntry& c);
  void ApplySettings(BodyEntry& b, float dt);
  void SyncBody(BodyEntry& b, float dt);
  void SyncStatic(ColliderEntry& c);
  void FollowBody(ColliderEntry& c);
  void ReAdd(BodyEntry& b);
  void ReAdd(ColliderEntry& c);
  int LayerOf(GameObject& g, int& raw, int& used, bool& changed);
  btTransform ColliderPose(const ColliderEntry& c) const;
  void ReportOnce(const std::string& message);
  void SortColliders();
  void DetectStatic(ColliderEntry& c);
  void VisitStatic(ColliderEntry& c);
  std::vector<std::string> reported_;
  unsigned long long nextOrder_ = 0;
  // The colliders split by whether they move with a body, each in the colliders' order; made
  // again when ownership changes.
  std::vector<ColliderEntry*> owned_;
  std::vector<ColliderEntry*> statics_;
  bool splitStale_ = true;
  std::vector<ColliderEntry*> queued_;  // static colliders whose transform may have changed
};

}  // namespace tarmac
