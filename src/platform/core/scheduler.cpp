/*
 * Keeps two lists per engine, delayed handler calls and suspended coroutines, and advances them
 * when the engine runs a pass for a frame or a fixed step. New entries are appended at once, and a
 * coroutine also runs to its first wait before Start returns. Stopping or cancelling just sets a
 * flag; flagged entries are removed at the end of a pass, so code run by a pass can start, stop or
 * cancel work without upsetting the list being walked. Entries live on the heap, which keeps
 * references to them valid when the lists grow.
 */
#include "platform/core/scheduler.h"

#include <algorithm>

#include "platform/core/engine.h"

namespace tarmac {

struct Scheduler::Call {
  Ref<Behaviour> target;
  // Compared by address to find a behaviour's calls; the call itself goes through `target`, which
  // yields null once the behaviour is gone.
  const Behaviour* raw = nullptr;
  std::string method;
  double due = 0;
  float rate = -1;  // below 0: once
  long seq = 0;
  bool cancelled = false;
};

struct Scheduler::Active {
  Ref<Behaviour> owner;
  const Behaviour* raw = nullptr;
  Routine::Handle handle;
  WaitKind wait = WaitKind::None;
  double resumeAt = 0;
  long waitFrame = 0;       // frame in which the current wait began
  long waitFixedStep = 0;   // fixed steps run when it began
  bool running = false;
  bool stopped = false;
};

Scheduler::Scheduler(Engine& engine) : engine_(engine) {}

Scheduler::~Scheduler() {
  for (auto& r : routines_)
    if (r->handle) r->handle.destroy();
}

// Checks the handler up front, so a wrong name or a handler with an argument fails here and not
// when the call falls due. A negative delay counts as 0, and even then the call waits for a
// RunDueCalls pass.
void Scheduler::Invoke(Behaviour& target, std::string_view method, float delay, float rate) {
  const HandlerDesc* h = target.Type().FindHandler(method);
  if (!h) throw InvalidArgumentError(target.TypeName() + " has no handler named " + std::string(method));
  if (h->arg != ArgKind::None) {
    throw InvalidArgumentError(target.TypeName() + "." + std::string(method) + " takes an argument and cannot be scheduled");
  }
  auto c = std::make_unique<Call>();
  c->target = &target;
  c->raw = &target;
  c->method = std::string(method);
  c->due = engine_.time.time + std::max(0.0f, delay);
  c->rate = rate;
  c->seq = nextSeq_++;
  calls_.push_back(std::move(c));
}

void Scheduler::Cancel(const Behaviour& target, std::string_view method) {
  for (auto& c : calls_)
    if (c->raw == &target && (method.empty() || c->method == method)) c->cancelled = true;
}

bool Scheduler::IsInvoking(const Behaviour& target, std::string_view method) const {
  return std::any_of(calls_.begin(), calls_.end(), [&](auto& c) {
    return !c->cancelled && c->raw == &target && (method.empty() || c->method == method);
  });
}

void Scheduler::RunDueCalls() {
  const double now = engine_.time.time + kTimeTolerance;
  // A snapshot: calls that a handler schedules during the loop wait for a later pass, even with no
  // delay.
  std::vector<Call*> due;
  for (auto& c : calls_)
    if (!c->cancelled && c->due <= now) due.push_back(c.get());
  std::stable_sort(due.begin(), due.end(), [](Call* a, Call* b) {
    return a->due != b->due ? a->due < b->due : a->seq < b->seq;
  });
  for (Call* c : due) {
    if (c->cancelled) continue;
    Behaviour* b = c->target.Get();
    if (!b) {
      c->cancelled = true;
      continue;
    }
    // Steps from the due time, not from now, so late frames do not shift the rhythm: due at 1.0
    // with rate 0.5 and run at 1.02, it is next due at 1.5. A call runs at most once per pass, so
    // a long frame is caught up over the following ones.
    if (c->rate > 0) {
      c->due += c->rate;
    } else {
      // A rate of 0 ends here too. Marking before the call makes IsInvoking false inside the
      // handler unless it schedules itself again.
      c->cancelled = true;
    }
    // Unlike frame callbacks, scheduled calls also reach disabled behaviours.
    const HandlerDesc* h = b->Type().FindHandler(c->method);
    engine_.Guard(*b, c->method.c_str(), [&] { h->call(b->Type().self(*b), *b, {}); });
  }
  calls_.erase(std::remove_if(calls_.begin(), calls_.end(), [](auto& c) { return c->cancelled; }), calls_.end());
}

void Scheduler::Start(Behaviour& owner, Routine routine) {
  if (!routine.Valid()) return;
  // `routine` still owns the coroutine frame here, so a throw frees it.
  if (!owner.gameObject().activeInHierarchy() || owner.IsDestroyed()) {
    throw InvalidArgumentError("routine cannot start on '" + owner.gameObject().Path() + "': the object is inactive");
  }
  auto r = std::make_unique<Active>();
  r->owner = &owner;
  r->raw = &owner;
  r->handle = routine.Release();
  Active& ref = *r;
  routines_.push_back(std::move(r));
  Resume(ref);
}

void Scheduler::Resume(Active& r) {
  Behaviour* owner = r.owner.Get();
  if (!owner || r.stopped) {
    r.stopped = true;
    return;
  }
  // Keeps Sweep from destroying the coroutine frame while it is executing.
  r.running = true;
  r.wait = WaitKind::None;
  r.handle.promise().wait = WaitKind::None;
  r.handle.resume();
  r.running = false;
  auto& p = r.handle.promise();
  if (r.stopped) return;
  if (p.error) {
    auto error = std::exchange(p.error, nullptr);
    r.stopped = true;
    try {
      std::rethrow_exception(error);
    } catch (const std::exception& e) {
      if (Behaviour* o = r.owner.Get()) engine_.ReportError(*o, "routine", e);
    }
    return;
  }
  if (r.handle.done()) {
    r.stopped = true;
    return;
  }
  Settle(r);
}

// Records when the wait that the routine has just begun ends.
void Scheduler::Settle(Active& r) {
  auto& p = r.handle.promise();
  // A routine that suspended on something other than the engine's waits left None here; it resumes
  // in the next frame instead of hanging.
  r.wait = p.wait == WaitKind::None ? WaitKind::NextFrame : p.wait;
  r.waitFrame = engine_.CurrentFrame();
  r.waitFixedStep = fixedSteps_;
  r.resumeAt = engine_.time.time + std::max(0.0f, p.seconds);
}

void Scheduler::ResumeFrameRoutines() {
  const long frame = engine_.time.frameCount;
  const double now = engine_.time.time + kTimeTolerance;
  // Routines started during this pass have run to their first wait already.
  for (std::size_t i = 0, n = routines_.size(); i < n; ++i) {
    Active& r = *routines_[i];
    // A wait begun in this frame lasts at least until the next one, even WaitForSeconds(0).
    if (r.stopped || r.running || r.waitFrame >= frame) continue;
    if (r.wait == WaitKind::NextFrame || (r.wait == WaitKind::Seconds && r.resumeAt <= now)) Resume(r);
  }
  Sweep();
}

void Scheduler::ResumeFixedStepRoutines() {
  // Counted before the scan: a routine that began waiting at count 4 resumes at 5, and if it waits
  // again it records 5 and holds until 6.
  ++fixedSteps_;
  for (std::size_t i = 0, n = routines_.size(); i < n; ++i) {
    Active& r = *routines_[i];
    if (r.stopped || r.running || r.wait != WaitKind::FixedStep || r.waitFixedStep >= fixedSteps_) continue;
    Resume(r);
  }
  Sweep();
}

void Scheduler::StopAll(const Behaviour& owner) {
  for (auto& r : routines_)
    if (r->raw == &owner) r->stopped = true;
}

void Scheduler::Forget(const Behaviour& owner) {
  StopAll(owner);
  Cancel(owner, {});
}

// Frees finished and stopped routines, except one still on the stack (it stopped itself).
void Scheduler::Sweep() {
  auto dead = [](const std::unique_ptr<Active>& r) { return r->stopped && !r->running; };
  for (auto& r : routines_)
    if (dead(r) && r->handle) {
      // A coroutine handle does not free its frame when it goes away, so this must happen before
      // the entry is erased.
      r->handle.destroy();
      r->handle = {};
    }
  routines_.erase(std::remove_if(routines_.begin(), routines_.end(), dead), routines_.end());
}

// Cancelled calls stay listed until a RunDueCalls pass removes them, so they are skipped here.
std::size_t Scheduler::CallCount() const {
  return static_cast<std::size_t>(std::count_if(calls_.begin(), calls_.end(), [](auto& c) { return !c->cancelled; }));
}

std::size_t Scheduler::RoutineCount() const {
  return static_cast<std::size_t>(std::count_if(routines_.begin(), routines_.end(), [](auto& r) { return !r->stopped; }));
}

}  // namespace tarmac
