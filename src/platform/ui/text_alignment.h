#pragma once
// Text alignment lives with the renderer, below the UI that uses it too; this name is kept for the
// includes written before.
#include "platform/render/text_alignment.h"
