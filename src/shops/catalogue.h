#pragma once

#include "career/session.h"

namespace kiihdytys::shops {

// One page of the technology department, a used-parts catalogue or a tuning page: the page is
// the one that the department's line under cursorRow opens, and cursorRow is then its cursor.
// Every Space, bought or not, goes back to the department with cursorRow where it stands.
career::ScreenId catalogue_screen(career::Session& s);

}  // namespace kiihdytys::shops
