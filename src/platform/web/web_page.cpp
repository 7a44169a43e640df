/*
 * Passes strings and flags between the game and the browser page. Each C++ function wraps a small
 * JavaScript one. Text coming back is written as UTF-8 into a buffer from the module's own heap,
 * which taken() copies and frees; storage exceptions are caught on the JavaScript side, so callers
 * see only an empty result or false.
 */
#include "platform/web/web_page.h"

#include <emscripten.h>

#include <cstdlib>

// The page's side, in JavaScript. A storage that throws (full, or turned off) counts as refusing.
// clang-format off

EM_JS(char*, web_storage_get, (const char* key), {
  var v = null;
  try { v = window.localStorage.getItem(UTF8ToString(key)); } catch (e) { v = null; }
  if (v === null) return 0;
  var size = lengthBytesUTF8(v) + 1;
  var p = _malloc(size);
  stringToUTF8(v, p, size);
  return p;
});

EM_JS(int, web_storage_set, (const char* key, const char* value), {
  try {
    window.localStorage.setItem(UTF8ToString(key), UTF8ToString(value));
    return 1;
  } catch (e) {
    return 0;
  }
});

EM_JS(void, web_storage_remove, (const char* key), {
  try { window.localStorage.removeItem(UTF8ToString(key)); } catch (e) {}
});

// The keys, one a line.
EM_JS(char*, web_storage_keys, (), {
  var names = [];
  try {
    // If the store throws partway, the names gathered so far are still returned.
    for (var i = 0; i < window.localStorage.length; ++i) names.push(window.localStorage.key(i));
  } catch (e) {}
  var v = names.join("\n");
  var size = lengthBytesUTF8(v) + 1;
  var p = _malloc(size);
  stringToUTF8(v, p, size);
  return p;
});

// Only the parameter's presence counts: "?continue=0" asks as well.
EM_JS(int, web_asks_to_continue, (), {
  return new URLSearchParams(window.location.search).has("continue") ? 1 : 0;
});

EM_JS(void, web_show_continue, (int shown), {
  var b = document.getElementById("continue");
  if (b) b.hidden = !shown;
});

EM_JS(void, web_race_underway, (int underway), {
  document.body.dataset.race = underway ? "on" : "";
});

// clang-format on

namespace kiihdytys::platform {
namespace {

// Takes ownership of p. Null means no such key, while a stored empty text arrives as a one-byte
// buffer and gives an empty string.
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
  while (start < all.size()) {
    const std::size_t end = all.find('\n', start);
    // For "a\nbc" this takes "a", then "bc": there end is npos, and substr cuts the oversized
    // length to what is left.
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

}  // namespace kiihdytys::platform
