/*
 * Numbers objects from 1 upward in order of construction.
 */
#include "platform/core/object.h"

namespace tarmac {

namespace {
std::uint64_t nextInstanceId = 1;
}

Object::Object() : id_(nextInstanceId++) {}

}  // namespace tarmac
