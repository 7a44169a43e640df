#pragma once

#include "career/session.h"

namespace kiihdytys::shops {

// The technology department: the eight pages of parts and tuning, car lightening in place, the
// car's power and part levels, and the car with its engine bay. cursorRow is the cursor and
// goes with the player into a page and back; the exit line leaves for the garage.
career::ScreenId technology_screen(career::Session& s);

}  // namespace kiihdytys::shops
