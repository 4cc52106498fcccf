#pragma once
// Every key of the progress store, spelled in one place. Absent keys read 0 or "".
#include <string>

namespace tarmac::progress {

inline constexpr const char* kTotalCoin = "Total_Coin";                    // int: the coin balance
inline constexpr const char* kCurrentCar = "Current_Car";                  // int: car index races use
inline constexpr const char* kCurrentLevelNumber = "Current_Level_number"; // int: build index of the last race started
inline constexpr const char* kLevelIndexNumber = "Level_index_number";     // int: build index last picked
inline constexpr const char* kAdsEnabled = "AdsEnabled";                   // string: "Yes" or "No"
inline constexpr const char* kAdsStatusIsSet = "AdsStatusIsSet";           // string: "Yes" once set up

// The player's settings. Each reads its default when absent or unreadable (game_settings.h).
inline constexpr const char* kMusicVolume = "Music_Volume";                 // int: 0..100 percent
inline constexpr const char* kEffectsVolume = "Effects_Volume";             // int: 0..100 percent
inline constexpr const char* kControls = "Controls";                        // string: a control scheme's name
inline constexpr const char* kSteeringSensitivity = "Steering_Sensitivity"; // int: 50..200 percent
inline constexpr const char* kGraphicsQuality = "Graphics_Quality";         // string: "Low", "Medium", "High"
inline constexpr const char* kRivals = "Rivals";                            // int: 1 race against rivals, 0 time trial
inline constexpr const char* kGhosts = "Ghosts";                            // int: 1 shows the best run's ghost, 0 not

// Ownership flag of a car (1 = owned): the car index in plain decimal digits, never padded, so
// car 1 and car 10 own different keys.
inline std::string PurchasedVehicleKey(int carIndex) { return "PrchasedVehicle" + std::to_string(carIndex); }

// Best finish time of the level at a build index, in whole milliseconds (int); absent until the
// level is first finished. Formed like the ownership keys: "Best_Time2" for build index 2.
inline std::string BestTimeKey(int buildIndex) { return "Best_Time" + std::to_string(buildIndex); }

// Best finishing place (1 = first) of the level at a build index against its rivals (int);
// absent until the level is first finished with rivals.
inline std::string BestPlaceKey(int buildIndex) { return "Best_Place" + std::to_string(buildIndex); }

// The best medal won on the level at a build index (int): 0 none, 1 bronze, 2 silver, 3 gold.
inline std::string MedalKey(int buildIndex) { return "Medal" + std::to_string(buildIndex); }

// The fastest run recorded with a car on a level (a RunRecording blob), kept with the best time:
// "Best_Run2_0" for build index 2 and car 0.
inline std::string BestRunKey(int buildIndex, int carIndex) {
  return "Best_Run" + std::to_string(buildIndex) + "_" + std::to_string(carIndex);
}

}  // namespace tarmac::progress
