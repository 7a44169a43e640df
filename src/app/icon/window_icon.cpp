/*
 * Plays a key script through the game on a headless machine and makes an icon of the screen it
 * stops on. icon_screen splits the script into lines, which the backend's idle callback runs while
 * the game itself runs inside run_flow. The callback gets out of the game by throwing, for a
 * finished shot and for a bad script alike, and the failed flag tells the two apart. window_icon
 * then passes the screen to car_icon and refuses a wholly transparent result.
 */
#include "app/icon/window_icon.h"

#include <charconv>
#include <cmath>
#include <deque>
#include <string>
#include <variant>

#include "app/icon/car_icon.h"
#include "app/icon/icon_car_script.h"
#include "career/session.h"
#include "career/state_fields.h"
#include "flow/flow.h"
#include "platform/cp437.h"
#include "platform/headless.h"
#include "platform/keys.h"

namespace kiihdytys::icon {
namespace {

// Thrown from the idle callback to unwind out of run_flow. It carries nothing: whether the script
// succeeded is in icon_screen's failed flag.
struct Shot {};

std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) {
    s.remove_suffix(1);
  }
  return s;
}

// Names match exactly, case included. An empty result means the name isn't in the table, and the
// caller then feeds the name's own characters, so `key a` presses a.
std::string_view named_key(std::string_view name) {
  using namespace platform;
  static constexpr std::pair<std::string_view, std::string_view> kNames[] = {
      {"Space", kKeySpace},         {"Esc", kKeyEsc},     {"Enter", kKeyEnter},
      {"Backspace", kKeyBackspace}, {"Up", kKeyUp},       {"Down", kKeyDown},
      {"Left", kKeyLeft},           {"Right", kKeyRight}, {"F1", kKeyF1},
  };
  for (const auto& [n, key] : kNames) {
    if (n == name) return key;
  }
  return {};
}

// Converts the value by the type of the field's member. On an unknown name or a malformed number
// it returns false and leaves the state as it was.
bool set_field(career::GameState& g, std::string_view name, std::string_view value) {
  const career::StateField* f = career::find_state_field(name);
  if (!f) return false;
  if (auto p = std::get_if<std::int16_t career::GameState::*>(&f->member)) {
    value = trim(value);
    int v = 0;
    const auto r = std::from_chars(value.data(), value.data() + value.size(), v);
    // The whole value must be used up, so `12x` is refused.
    if (r.ec != std::errc() || r.ptr != value.data() + value.size()) return false;
    g.*(*p) = static_cast<std::int16_t>(v);
  } else if (auto q = std::get_if<float career::GameState::*>(&f->member)) {
    // strtof needs a terminated string, which a string_view doesn't promise, so the value is
    // copied.
    const std::string text(trim(value));
    char* end = nullptr;
    const float v = std::strtof(text.c_str(), &end);
    if (text.empty() || end != text.c_str() + text.size() || !std::isfinite(v)) return false;
    g.*(*q) = v;
  } else {
    g.*std::get<platform::Text career::GameState::*>(f->member) = platform::utf8_to_cp437(value);
  }
  return true;
}

}  // namespace

// The replay tool's script language, as much of it as a picture needs: `type`, `key NAME [xN]`,
// `set FIELD VALUE` and `shot`, each line run once the game has taken the keys before it.
std::optional<platform::RgbImage> icon_screen(std::string_view script) {
  // These are views into script, which must stay alive until the game has stopped.
  std::deque<std::string_view> lines;
  while (!script.empty()) {
    const std::size_t end = script.find('\n');
    std::string_view line = script.substr(0, end);
    script = end == std::string_view::npos ? std::string_view{} : script.substr(end + 1);
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // Blanks at the end of a line are kept, since `type` feeds them as part of its text.
    if (!line.empty() && line.front() != '#') lines.push_back(line);
  }
  platform::HeadlessBackend backend;
  platform::Machine machine(backend);
  career::Session session(machine);
  bool failed = false;
  backend.onIdle = [&](platform::Machine&) {
    // A line runs only when no input is pending, so a `set` or `shot` after a `key` waits until
    // that key has been taken.
    while (!lines.empty() && !backend.has_pending()) {
      const std::string_view line = lines.front();
      lines.pop_front();
      const std::size_t gap = line.find_first_of(" \t");
      const std::string_view word = line.substr(0, gap);
      // Just one blank is dropped after the word; with `type`, further ones are typed.
      const std::string_view rest = gap == std::string_view::npos ? "" : line.substr(gap + 1);
      if (word == "type") {
        backend.feed_text(platform::utf8_to_cp437(rest));
      } else if (word == "key") {
        const std::string_view args = trim(rest);
        const std::size_t space = args.find_first_of(" \t");
        const std::string_view name = args.substr(0, space);
        // Without a count the key is fed once; `key Down x3` feeds it three times.
        int times = 1;
        if (space != std::string_view::npos) {
          const std::string_view count = trim(args.substr(space));
          if (count.size() < 2 || count[0] != 'x' ||
              std::from_chars(count.data() + 1, count.data() + count.size(), times).ec !=
                  std::errc()) {
            failed = true;
          }
        }
        std::string key(named_key(name));
        if (key.empty()) key = platform::utf8_to_cp437(name);
        for (int i = 0; i < times; ++i) backend.feed(key);
      } else if (word == "set") {
        const std::string_view args = trim(rest);
        const std::size_t space = args.find_first_of(" \t");
        const std::string_view value =
            space == std::string_view::npos ? "" : args.substr(space + 1);
        if (!set_field(session.state, args.substr(0, space), value)) failed = true;
      } else if (word == "shot") {
        throw Shot{};
      } else {
        failed = true;
      }
      if (failed) throw Shot{};
    }
    // The script ran out without a `shot`. Keys fed by its last line are still pending here, so
    // the game gets to take them before this counts as a failure.
    if (lines.empty() && !backend.has_pending()) {
      failed = true;
      throw Shot{};
    }
  };
  try {
    flow::run_flow(session);
    return std::nullopt;  // the game ended before the shot
  } catch (const Shot&) {
  } catch (const platform::OutOfInput&) {
    return std::nullopt;
  }
  if (failed) return std::nullopt;
  platform::RgbImage screen{platform::kScreenWidth, platform::kScreenHeight, {}};
  screen.pixels.reserve(static_cast<std::size_t>(platform::kScreenWidth) * platform::kScreenHeight);
  // The machine is declared outside the try block, so its screen is still as it was when Shot was
  // thrown. Pixels are palette indexes, of which the low four bits choose the colour.
  for (const std::uint8_t index : machine.screen().pixels()) {
    screen.pixels.push_back(platform::kPalette[index & 0x0F]);
  }
  return screen;
}

std::optional<platform::RgbaImage> window_icon(int size) {
  const auto screen = icon_screen(kIconCarScript);
  if (!screen) return std::nullopt;
  auto icon = car_icon(*screen, kIconCrop, size);
  if (!icon) return std::nullopt;
  bool drawn = false;
  // p[3] is alpha: one pixel that isn't fully transparent is enough.
  for (const auto& p : icon->pixels) drawn = drawn || p[3] != 0;
  if (!drawn) return std::nullopt;
  return icon;
}

}  // namespace kiihdytys::icon
