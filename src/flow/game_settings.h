#pragma once
// The player's settings, kept in the progress store and applied at once: music and effects
// volume, the driving controls, the steering sensitivity, the graphics quality and the rivals.
//
// A stored value that cannot be one of these (a string where a number belongs, a number out of
// range, a name no scheme has) reads as its default; the reader writes the default back and logs
// one line naming the key and what was there, so the next read is clean and says nothing.
#include <string>
#include <string_view>

#include "platform/core/reflection.h"

namespace tarmac {

class Engine;
class Prefs;
class Log;

// How the player steers. Keyboard and gamepad drive whatever the scheme; choosing one of them
// only clears the screen of the touch controls.
enum class ControlScheme { Wheel, Buttons, Tilt, Keyboard, Gamepad };
inline constexpr int kControlSchemeCount = 5;
EnumDescription DescribeEnum(ControlScheme*);

enum class GraphicsQuality { Low, Medium, High };
inline constexpr int kGraphicsQualityCount = 3;
EnumDescription DescribeEnum(GraphicsQuality*);

struct GameSettings {
  static constexpr int kMinSensitivity = 50, kMaxSensitivity = 200;

  int musicVolume = 80;            // percent
  int effectsVolume = 100;         // percent
  ControlScheme controls = ControlScheme::Wheel;
  int steeringSensitivity = 100;   // percent: 200 reaches full lock with half the wheel's turn
  GraphicsQuality graphicsQuality = GraphicsQuality::High;
  bool rivals = true;              // race against rival cars; off: a time trial
  bool ghosts = true;              // a race shows the level's best run as a ghost car

  bool operator==(const GameSettings&) const = default;

  // Reads every setting (repairing unreadable ones as described above).
  static GameSettings Read(Prefs& prefs, Log& log);
  // The same, read again only when the store has changed since the last call: for behaviours
  // that follow the settings every frame.
  static GameSettings Current(Engine& engine);
  // Writes every setting, each kept within its range.
  void Write(Prefs& prefs) const;
  // Sets what the engine layer holds: the mixer's music and effects volumes.
  void ApplyTo(Engine& engine) const;
  // Reads the stored settings and applies them: at game start and after a change.
  static GameSettings ApplyStored(Engine& engine);

  // The share of the scenery drawn at this quality, 0..1.
  float SceneryDensity() const;
};

std::string_view ControlSchemeName(ControlScheme scheme);
std::string_view GraphicsQualityName(GraphicsQuality quality);

// Removes the player's progress (coins, cars, levels, best times) and keeps the settings and the
// ads switch, which are the player's choices rather than progress.
void ResetProgress(Prefs& prefs);

}  // namespace tarmac
