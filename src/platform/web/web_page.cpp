/*
 * Thin wrappers turn the game's strings and flags into the C strings and ints the page's imports
 * take, and turn their answers back. Outgoing text is lent through c_str() for the call; incoming
 * text goes through one helper that copies and frees it.
 */
#include "platform/web/web_page.h"

#include <cstdlib>

#include "platform/web/web_imports.h"

namespace kiihdytys::platform {
namespace {

// Takes ownership of p, which must come from malloc; an empty string stays distinct from null.
std::optional<std::string> taken(char* p) {
  if (!p) return std::nullopt;
  std::string s(p);
  std::free(p);
  return s;
}

}  // namespace

std::optional<std::string> page_storage_get(const std::string& key) {
  return taken(web_storage_get(key.c_str()));
}

bool page_storage_set(const std::string& key, const std::string& value) {
  return web_storage_set(key.c_str(), value.c_str()) != 0;
}

void page_storage_remove(const std::string& key) {
  web_storage_remove(key.c_str());
}

std::vector<std::string> page_storage_keys() {
  const std::string all = *taken(web_storage_keys());
  std::vector<std::string> out;
  std::size_t start = 0;
  // "a\nb\n" gives "a" and "b": a closing newline adds no empty key. Without one, end is npos and
  // substr stops at the text's end.
  while (start < all.size()) {
    const std::size_t end = all.find('\n', start);
    out.push_back(all.substr(start, end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return out;
}

bool page_asks_to_continue() {
  return web_asks_to_continue() != 0;
}

void page_show_continue(bool shown) {
  web_show_continue(shown ? 1 : 0);
}

void page_race_underway(bool underway) {
  web_race_underway(underway ? 1 : 0);
}

void page_warning(const std::string& line) {
  web_warning(line.c_str());
}

bool page_hold(const std::string& name) {
  return web_hold(name.c_str()) != 0;
}

bool page_finnish() {
  return web_finnish() != 0;
}

void page_recording_append(const std::string& text) {
  web_recording_append(text.c_str());
}

std::optional<PageRecording> page_recording_to_play() {
  const auto all = taken(web_recording_to_play());
  if (!all) return std::nullopt;
  // Only the first newline splits, so "A\nb\nc" gives name "A" and text "b\nc".
  const std::size_t line = all->find('\n');
  if (line == std::string::npos) return PageRecording{*all, {}};
  return PageRecording{all->substr(0, line), all->substr(line + 1)};
}

void page_playback_ended(const std::string& fault) {
  web_playback_ended(fault.c_str());
}

void page_screen(const std::string& id) {
  web_screen(id.c_str());
}

}  // namespace kiihdytys::platform
