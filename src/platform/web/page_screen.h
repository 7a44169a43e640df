#pragma once

#include <string_view>

namespace kiihdytys::platform {

// Tells the page which screen now runs, by its id (the guide beside the canvas follows it).
void page_screen(std::string_view id);

}  // namespace kiihdytys::platform
