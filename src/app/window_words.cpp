/*
 * Looks up the window's ten texts by message and language, copying each into a std::string.
 */
#include "app/window_words.h"

namespace kiihdytys::app {

platform::SdlWords window_words(const Messages& words) {
  const auto text = [&words](Message m) { return std::string(pattern(m, words.language())); };
  // Designated initializers must follow the order in which SdlWords declares its members; a new
  // text goes in at its place there.
  return {
      .paused = text(Message::windowPaused),
      .pauseHint = text(Message::pauseHint),
      .soundOff = text(Message::soundOff),
      .soundOn = text(Message::soundOn),
      .pictureSaved = text(Message::pictureSaved),
      .pictureFailed = text(Message::pictureFailed),
      .pictureFailedWhy = text(Message::pictureFailedWhy),
      .noDisplay = text(Message::noDisplay),
      .unknownReason = text(Message::unknownReason),
      .noWindowDriver = text(Message::noWindowDriver),
  };
}

}  // namespace kiihdytys::app
