#include "platform/web/page_screen.h"

#include <string>

// In page_screen.js, linked as a JavaScript library.
extern "C" void kiihdytys_page_screen(const char* id);

namespace kiihdytys::platform {

void page_screen(std::string_view id) {
  const std::string text(id);
  kiihdytys_page_screen(text.c_str());
}

}  // namespace kiihdytys::platform
