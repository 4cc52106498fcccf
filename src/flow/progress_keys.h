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

// Ownership flag of a car (1 = owned): the car index in plain decimal digits, never padded, so
// car 1 and car 10 own different keys.
inline std::string PurchasedVehicleKey(int carIndex) { return "PrchasedVehicle" + std::to_string(carIndex); }

}  // namespace tarmac::progress
