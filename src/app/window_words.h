#pragma once

#include "app/messages.h"
#include "platform/sdl/sdl_words.h"

namespace kiihdytys::app {

// The window's words in the language of `words`.
platform::SdlWords window_words(const Messages& words);

}  // namespace kiihdytys::app
