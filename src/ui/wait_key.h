#pragma once

#include "platform/machine.h"

namespace kiihdytys::ui {

// The common end of a message: any key, then two short tones.
void wait_key(platform::Machine& m);

}  // namespace kiihdytys::ui
