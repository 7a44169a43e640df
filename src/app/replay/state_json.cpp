#include "app/replay/state_json.h"

#include <charconv>
#include <cstdio>

#include "career/state_fields.h"
#include "platform/cp437.h"

namespace kiihdytys::replay {

using career::GameState;
using career::Session;
using career::state_fields;
using career::StateField;
using platform::Text;
namespace {

std::string json_string(std::string_view cp437) {
  std::string out = "\"";
  for (char c : platform::cp437_to_utf8(cp437)) {
    const auto u = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (u < 0x20) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04x", u);
      out += buf;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

std::string json_real(float v) {
  if (v != v) return "null";
  char buf[32];
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

}  // namespace

std::string state_json(const Session& s) {
  std::string out = "{\n";
  for (const StateField& f : state_fields()) {
    out += "  \"" + std::string(f.name) + "\": ";
    if (auto p = std::get_if<std::int16_t GameState::*>(&f.member)) {
      out += std::to_string(s.state.*(*p));
    } else if (auto q = std::get_if<float GameState::*>(&f.member)) {
      out += json_real(s.state.*(*q));
    } else {
      out += json_string(s.state.*std::get<Text GameState::*>(f.member));
    }
    out += ",\n";
  }
  out += "  \"time_ms\": " + std::to_string(s.machine.now() / platform::kNanosPerMs) + ",\n";
  out += "  \"screen\": \"" + std::string(career::screen_name(s.screen)) + "\",\n";
  out += std::string("  \"ended\": ") + (s.machine.ended() ? "true" : "false") + "\n}\n";
  return out;
}

}  // namespace kiihdytys::replay
