#pragma once
// The web page's state for tests of the browser build: a small JSON object that the page keeps
// in its hidden <pre id="tarmac-state">, so that a test driving a browser can follow the game.
//
//   {"scene":2,"frame":1834,"raceTime":30.52,"finishTime":null,"Total_Coin":500,
//    "screen":[1280,720],"frameMs":16.7,"buttons":[{"path":"Canvas/Play","x":640,"y":120}],
//    "fullScreenAd":{"kind":"interstitial","close":{"x":1200,"y":640}}}
//
// raceTime is the race clock (null outside a race), finishTime the clock once the player has
// finished; buttons are the clickable ones on screen, with their centres in drawable pixels from
// the bottom-left, as the engine's pointers are; fullScreenAd is the ad that holds the game (null
// when none), with the centre of its close button; frameMs is the mean frame time since the last
// state, in milliseconds of real time.
#include <string>

#include "platform/core/engine.h"

namespace tarmac::app {

std::string PageStateJson(Engine& engine, double frameMs);

// Publishes the state once the first frame is drawn, then once a second of real time.
void InstallPageState(Engine& engine);

}  // namespace tarmac::app
