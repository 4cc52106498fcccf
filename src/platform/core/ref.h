#pragma once
// Ref<T>: a non-owning reference to an engine object. It reads as unset when empty or when the
// object it names has been destroyed; using an unset Ref throws MissingReferenceError.
#include <memory>
#include <string>
#include <type_traits>

#include "platform/core/errors.h"
#include "platform/core/object.h"
#include "platform/core/type_name.h"

namespace tarmac {

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* p) { Reset(p); }
  Ref(const std::shared_ptr<T>& p) { Reset(p.get()); }
  template <class U>
    requires std::is_convertible_v<U*, T*>
  Ref(const Ref<U>& other) {
    Reset(other.Get());
  }

  bool IsSet() const { return ptr_ != nullptr && !watch_.expired() && !ptr_->IsDestroyed(); }
  explicit operator bool() const { return IsSet(); }

  // The object, or nullptr when unset.
  T* Get() const { return IsSet() ? ptr_ : nullptr; }
  T* operator->() const { return &Checked(); }
  T& operator*() const { return Checked(); }
  T& Checked() const {
    if (!IsSet()) {
      throw MissingReferenceError("reference to " + std::string(TypeNameOf<T>()) +
                                  (ptr_ ? " names a destroyed object" : " is not set"));
    }
    return *ptr_;
  }

  void Reset(T* p = nullptr) {
    ptr_ = p;
    if (p) {
      watch_ = std::weak_ptr<const Object>(static_cast<const Object*>(p)->weak_from_this());
    } else {
      watch_.reset();
    }
  }

  // Two unset references are equal, as a destroyed object equals none.
  template <class U>
  bool operator==(const Ref<U>& o) const {
    return static_cast<const void*>(Get()) == static_cast<const void*>(o.Get());
  }
  bool operator==(const T* p) const { return Get() == p; }
  bool operator==(std::nullptr_t) const { return !IsSet(); }

 private:
  T* ptr_ = nullptr;
  std::weak_ptr<const Object> watch_;
};

}  // namespace tarmac
