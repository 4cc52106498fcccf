#pragma once
// The input state moved into the engine core, which owns it; this name is kept for the includes
// written before.
#include "platform/core/input.h"
