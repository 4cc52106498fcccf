#pragma once
// What every run of the game sets up before its first frame, windowed or headless: the clock,
// the random seed, the progress store, the build list and the first scene.
#include <string>

#include "app/run_options.h"
#include "platform/core/engine.h"

namespace tarmac::app {

// Throws std::runtime_error (or UsageError) with the one line to show.
void SetUpEngine(Engine& engine, const RunOptions& options, const std::string& executable);
// Loads the scene the options name (a build index or a file; build index 0 when none).
void LoadFirstScene(Engine& engine, const RunOptions& options);
// Renders the engine's current frame into the options' screenshot file.
bool TakeScreenshot(Engine& engine, const RunOptions& options, std::string* error);

}  // namespace tarmac::app
