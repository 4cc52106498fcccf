// The frame: the callbacks in the engine's order, the fixed steps owed by the elapsed time, the
// drawing, the removal of what was destroyed, and the held frames while the game stands still.
#include "platform/core/engine.h"

#include <algorithm>
#include <cmath>

namespace tarmac {

namespace {
// Fixed steps owed beyond this in one frame are dropped, so a long frame cannot snowball.
constexpr int kMaxFixedStepsPerFrame = 5;
}  // namespace

template <class F>
void Engine::ForEachBehaviour(const char* name, F&& f) {
  // Index loop: callbacks may add behaviours (not called this time) or remove them (nulled).
  for (std::size_t i = 0, n = behaviours_.size(); i < n; ++i) {
    Behaviour* b = behaviours_[i];
    // Tested right before the call, so a behaviour that an earlier one disabled in this same pass
    // is skipped.
    if (!b || !b->started_ || !b->enabled_ || !b->gameObject().activeInHierarchy()) continue;
    Guard(*b, name, [&] { f(*b); });
  }
}

// Turns one callback bit into the index used for both callers_ and callbackSlots_: Update 0,
// LateUpdate 1, anything else 2. Pass a single bit; a combined mask would fall through to 2.
std::size_t Engine::CallbackList(unsigned callback) {
  return callback == kUpdate ? 0 : callback == kLateUpdate ? 1 : 2;
}

template <class F>
void Engine::ForEachCaller(unsigned callback, const char* name, F&& f) {
  auto& list = callers_[CallbackList(callback)];
  for (std::size_t i = 0, n = list.size(); i < n; ++i) {
    Behaviour* b = list[i];
    if (!b || !b->started_ || !b->enabled_ || !b->gameObject().activeInHierarchy()) continue;
    Guard(*b, name, [&] { f(*b); });
  }
}

void Engine::RunPendingStarts() {
  // A Start may cause further behaviours to be queued; looping until the queue is empty starts
  // them in the same call.
  while (!pendingStart_.empty()) {
    auto list = std::move(pendingStart_);
    pendingStart_.clear();
    for (auto& r : list) {
      Behaviour* b = r.Get();
      if (!b || b->started_ || !b->isActiveAndEnabled()) continue;
      // Set before the call, so a Start that throws is not tried again.
      b->started_ = true;
      Guard(*b, "Start", [&] { b->Start(); });
    }
  }
}

void Engine::RunFixedSteps() {
  const float fdt = time.fixedDeltaTime;
  // A paused game owes no steps, not even the one due at this very moment.
  if (fdt <= 0 || time.timeScale == 0) return;
  int steps = 0;
  // fixedTime is the time of the next step. With a step of 0.02, fixedTime 0.96 and time 1.00,
  // steps run at 0.96, 0.98 and 1.00, and fixedTime ends at 1.02. The tolerance keeps rounding
  // from losing the last one.
  while (time.fixedTime <= time.time + kTimeTolerance && steps < kMaxFixedStepsPerFrame) {
    float frameDt = time.deltaTime;
    time.deltaTime = fdt;
    time.inFixedStep = true;
    ForEachCaller(kFixedUpdate, "FixedUpdate", [](Behaviour& b) { b.FixedUpdate(); });
    scheduler_.ResumeFixedStepRoutines();
    ForEachSystem([&](EngineSystem& s) { s.PhysicsStep(fdt); });
    time.inFixedStep = false;
    time.deltaTime = frameDt;
    time.fixedTime += fdt;
    ++steps;
    RunPendingStarts();
  }
  // True when the cap stopped the loop with steps still owed: from 0.80, five steps of 0.02 lead
  // to 0.90, and with time at 1.00 the rest are dropped by moving fixedTime to 1.02.
  if (time.fixedTime <= time.time) time.fixedTime = time.time + fdt;
}

void Engine::Draw() {
  ForEachSystem([&](EngineSystem& s) { s.RenderViews(); });
  ForEachSystem([&](EngineSystem& s) { s.RenderOverlay(); });
  ForEachSystem([&](EngineSystem& s) { s.PresentFrame(); });
}

void Engine::RemoveDestroyed() {
  // The list is moved out first, so a Destroy called from a removal callback goes into the emptied
  // doomed_ and waits for the next pass.
  auto doomed = std::move(doomed_);
  doomed_.clear();
  for (auto& d : doomed) {
    if (d.at > time.time + kTimeTolerance) {
      doomed_.push_back(d);  // a delayed destroy, not yet due
      continue;
    }
    if (GameObject* g = d.object.Get()) RemoveNow(*g);
    if (Component* c = d.component.Get()) RemoveComponentNow(*c);
  }
}

void Engine::CompactLists() {
  if (!compactBehaviours_) return;
  compactBehaviours_ = false;
  behaviours_.erase(std::remove(behaviours_.begin(), behaviours_.end(), nullptr), behaviours_.end());
  // slot_ must equal the position in the list: when [A, null, C] is compacted, C moves from 2 to
  // 1.
  for (std::size_t i = 0; i < behaviours_.size(); ++i) behaviours_[i]->slot_ = i;
  for (std::size_t l = 0; l < 3; ++l) {
    auto& list = callers_[l];
    list.erase(std::remove(list.begin(), list.end(), nullptr), list.end());
    for (std::size_t i = 0; i < list.size(); ++i) list[i]->callbackSlots_[l] = i;
  }
}

bool Engine::GameHeld() const {
  for (auto& s : systems_)
    if (s->HoldsGame()) return true;
  return false;
}

void Engine::StepHeld(double wallDt, const std::function<void()>& feedInput) {
  // Game time stands still; the wall clock does not.
  time.deltaTime = 0;
  time.unscaledDeltaTime = static_cast<float>(wallDt);
  log.frame = time.frameCount;
  stepping_ = true;
  frameDt_ = 0;
  if (feedInput) {
    try {
      feedInput();
    } catch (...) {
      stepping_ = false;
      throw;
    }
  }
  ForEachSystem([&](EngineSystem& s) { s.HeldFrame(wallDt); });
  Draw();
  input.EndFrame();
  stepping_ = false;
  time.unscaledTime += wallDt;
  ++time.frameCount;
}

void Engine::Step(double wallDt, const std::function<void()>& feedInput) {
  if (GameHeld()) {
    StepHeld(wallDt, feedInput);
    return;
  }
  time.unscaledDeltaTime = static_cast<float>(wallDt);
  // The negated comparison catches NaN as well as negative values; 0 passes and pauses the game.
  if (!(time.timeScale >= 0) || !std::isfinite(time.timeScale)) time.timeScale = 1;
  const double dt = wallDt * time.timeScale;
  time.deltaTime = static_cast<float>(dt);
  log.frame = time.frameCount;
  stepping_ = true;
  frameDt_ = dt;
  if (feedInput) {
    try {
      feedInput();
    } catch (...) {
      stepping_ = false;
      throw;
    }
  }
  if (debug.collect) debug.Clear();
  ForEachSystem([&](EngineSystem& s) { s.BeginFrame(); });

  RunPendingStarts();
  RunFixedSteps();

  RunPendingStarts();
  ForEachCaller(kUpdate, "Update", [](Behaviour& b) { b.Update(); });
  scheduler_.RunDueCalls();
  scheduler_.ResumeFrameRoutines();
  ForEachCaller(kLateUpdate, "LateUpdate", [](Behaviour& b) { b.LateUpdate(); });

  ForEachSystem([&](EngineSystem& s) { s.EndFrame(); });

  if (debug.collect) {
    debug.color = Color::white();
    ForEachBehaviour("OnDrawGizmos", [this](Behaviour& b) { b.OnDrawGizmos(debug); });
  }
  Draw();

  RemoveDestroyed();
  // Runs after the removals, which leave null entries, and outside the index loops, which rely on
  // positions not shifting.
  CompactLists();
  input.EndFrame();
  graveyard_.clear();
  retiredScenes_.clear();
  stepping_ = false;
  // Moved on last, so the fixed steps and delayed destroys of this frame are compared with the
  // time at its start.
  time.time += dt;
  time.unscaledTime += wallDt;
  ++time.frameCount;
}

}  // namespace tarmac
