/*
 * Gives behaviours their enabled flag, delayed calls and routines by forwarding to the engine and
 * its scheduler. The behaviour keeps only the flag here; the engine decides which callbacks a
 * change brings, and the scheduler is told which behaviour each call or routine belongs to. Bad
 * arguments throw InvalidArgumentError before the scheduler is reached.
 */
#include "platform/core/component.h"

#include "platform/core/engine.h"

namespace tarmac {

void Behaviour::SetEnabled(bool value) {
  if (enabled_ == value) return;
  // Stored before the engine is told, because EnableChanged reads the flag to choose between
  // enabling and disabling.
  enabled_ = value;
  engine().EnableChanged(*this);
}

bool Behaviour::isActiveAndEnabled() const {
  return enabled_ && !IsDestroyed() && gameObject().activeInHierarchy();
}

// The rate of -1 marks a single call; InvokeRepeating refuses rates of 0 or below, so the two
// cannot be confused.
void Behaviour::Invoke(std::string_view method, float delay) { engine().scheduler().Invoke(*this, method, delay, -1); }

void Behaviour::InvokeRepeating(std::string_view method, float delay, float rate) {
  if (rate <= 0) throw InvalidArgumentError("repeat rate of " + std::string(method) + " must be above 0");
  engine().scheduler().Invoke(*this, method, delay, rate);
}

void Behaviour::CancelInvoke() { engine().scheduler().Cancel(*this, {}); }
void Behaviour::CancelInvoke(std::string_view method) { engine().scheduler().Cancel(*this, method); }
bool Behaviour::IsInvoking(std::string_view method) const { return engine().scheduler().IsInvoking(*this, method); }

void Behaviour::StartRoutine(Routine routine) { engine().scheduler().Start(*this, std::move(routine)); }

void Behaviour::StartRoutine(std::string_view method, const HandlerArg& arg) {
  const HandlerDesc* h = Type().FindHandler(method);
  if (!h || !h->isRoutine) throw InvalidArgumentError(TypeName() + " has no routine named " + std::string(method));
  h->call(Type().self(*this), *this, arg);
}

void Behaviour::StopAllRoutines() { engine().scheduler().StopAll(*this); }

void StartRoutineOn(Component& owner, Routine routine) {
  auto* b = dynamic_cast<Behaviour*>(&owner);
  if (!b) throw InvalidArgumentError("routines run only on behaviours, not on " + owner.TypeName());
  b->StartRoutine(std::move(routine));
}

}  // namespace tarmac
