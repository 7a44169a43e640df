#pragma once

#include <string>

namespace kiihdytys::platform {

// The words the window says, in the player's language: the desktop's main fills them from the
// port's messages. A "{}" is filled with the value named. Left empty, a notice is not given
// (and the fault lines say only their reason), as in the tests that need no words.
struct SdlWords {
  std::string paused;     // the title's and the picture's mark while Pause holds the game
  std::string pauseHint;  // under the mark: what ends the pause
  std::string soundOff;
  std::string soundOn;
  std::string pictureSaved;  // {} the picture's file
  std::string pictureFailed;
  std::string pictureFailedWhy;  // {} why, on stderr
  std::string noDisplay;         // {} why, on stderr
  std::string unknownReason;
  std::string noWindowDriver;
};

}  // namespace kiihdytys::platform
