#pragma once
// Text in the world is drawn by the renderer and lives with it; this name is kept for the includes
// written before.
#include "platform/render/text_mesh.h"
