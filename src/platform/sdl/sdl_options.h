#pragma once

namespace kiihdytys::platform {

// The window's title, the game's name; the port's messages follow it for a moment.
inline constexpr char kWindowTitle[] = "kiihdytys";

// The smallest window, a quarter of 640x480: the command line and the settings file take no
// smaller size, and the window cannot be made smaller.
inline constexpr int kSmallestWindowWidth = 160;
inline constexpr int kSmallestWindowHeight = 120;

// How the port's window starts: from the settings file and the command line. None of it
// changes the game's screens, rules or pace.
struct SdlOptions {
  enum class Scale {
    Sharp,    // whole-number enlargement, then a linear filter down to the 4:3 picture
    Nearest,  // every window pixel takes the nearest screen pixel
  };
  bool fullscreen = false;
  int windowWidth = 0;  // 0: the default size for the display
  int windowHeight = 0;
  Scale scale = Scale::Sharp;
  bool mute = false;
  // Every session is recorded in the recordings folder (the port's, not the window's; kept with
  // the window's settings all the same).
  bool record = true;

  bool operator==(const SdlOptions&) const = default;
};

}  // namespace kiihdytys::platform
