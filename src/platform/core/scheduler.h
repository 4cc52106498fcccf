#pragma once
// Calls scheduled by handler name and running routines, per engine. Both end with their
// behaviour; routines also end when its object is deactivated.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/reflection.h"
#include "platform/core/routine.h"

namespace tarmac {

class Behaviour;
class Engine;

class Scheduler {
 public:
  explicit Scheduler(Engine& engine);
  ~Scheduler();

  void Invoke(Behaviour& target, std::string_view method, float delay, float rate);
  void Cancel(const Behaviour& target, std::string_view method);  // empty name: all
  bool IsInvoking(const Behaviour& target, std::string_view method) const;
  // Runs the calls that are due at this frame's time, earliest first.
  void RunDueCalls();

  void Start(Behaviour& owner, Routine routine);
  void StopAll(const Behaviour& owner);
  // Resumes the routines waiting on a frame (seconds or one frame) or on the fixed step.
  void ResumeFrameRoutines();
  void ResumeFixedStepRoutines();
  // Drops whatever belongs to a behaviour that is being destroyed.
  void Forget(const Behaviour& owner);

  std::size_t RoutineCount() const;
  std::size_t CallCount() const;

 private:
  struct Call;
  struct Active;
  void Resume(Active& r);
  void Settle(Active& r);
  void Sweep();

  Engine& engine_;
  std::vector<std::unique_ptr<Call>> calls_;
  std::vector<std::unique_ptr<Active>> routines_;
  long nextSeq_ = 0;
  long fixedSteps_ = 0;
};

}  // namespace tarmac
