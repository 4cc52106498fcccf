#pragma once
// The web page the game runs in, for the browser build. Outside a browser InBrowser() is false
// and every other call does nothing, so callers need no build switches of their own.
//
// The page (web/page/index.html) defines the JavaScript side: Module.tarmacKeepFiles copies the
// data folder to IndexedDB, Module.tarmacState shows the state for tests.
#include <functional>
#include <string>

namespace tarmac::browser {

bool InBrowser();

// Hands `frame` to the browser, which calls it once per display refresh (the refresh paces the
// frames) until it returns false; returns at once. Outside a browser it calls `frame` in a loop
// until it returns false.
void RunFrames(std::function<bool()> frame);

// The progress store has committed a write: the page copies the data folder to IndexedDB.
void KeepFiles();

// The page's state for tests: `json` goes into its <pre id="tarmac-state">.
void PublishState(const std::string& json);

}  // namespace tarmac::browser
