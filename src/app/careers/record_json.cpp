#include "app/careers/record_json.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "career/state_fields.h"
#include "platform/cp437.h"

namespace kiihdytys::careers {

using career::GameState;
using career::StateField;
using platform::Text;

Json real_json(float v) {
  if (!std::isfinite(v)) return nullptr;
  if (v == std::floor(v) && std::fabs(v) < 1e15f) return static_cast<std::int64_t>(v);
  // The shortest decimal of the single-precision value, read as a double: its own shortest
  // form, which is what the writer prints, is the same digits.
  char buf[32];
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  double d = 0;
  std::from_chars(buf, r.ptr, d);
  return d;
}

bool read_real(const Json& j, float& out) {
  if (!j.is_number()) return false;
  const double d = j.get<double>();
  if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max()) return false;
  out = static_cast<float>(d);
  return true;
}

Json record_json(const GameState& g) {
  Json j = Json::object();
  for (const StateField& f : career::state_fields()) {
    const std::string name(f.name);
    if (auto p = std::get_if<std::int16_t GameState::*>(&f.member)) {
      j[name] = g.*(*p);
    } else if (auto q = std::get_if<float GameState::*>(&f.member)) {
      j[name] = real_json(g.*(*q));
    } else {
      j[name] = platform::cp437_to_utf8(g.*std::get<Text GameState::*>(f.member));
    }
  }
  return j;
}

namespace {

std::string number_text(double v) {
  char buf[32];
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

bool in_range(const StateField& f, double v, std::string& why) {
  if (!f.range) return true;
  const career::FieldRange& r = *f.range;
  if (v >= r.lowest && v <= r.highest && (!r.whole || v == std::floor(v))) return true;
  why = std::string(f.name) + " is " + number_text(v) + ", outside " + number_text(r.lowest) +
        ".." + number_text(r.highest);
  return false;
}

bool read_field(const StateField& f, const Json& v, GameState& g, std::string& why) {
  const std::string name(f.name);
  if (auto p = std::get_if<std::int16_t GameState::*>(&f.member)) {
    if (!v.is_number_integer()) {
      why = name + " is not a whole number";
      return false;
    }
    const std::int64_t n =
        v.is_number_unsigned()
            ? static_cast<std::int64_t>(std::min<std::uint64_t>(v.get<std::uint64_t>(), 1u << 20))
            : v.get<std::int64_t>();
    if (n < -32768 || n > 32767) {
      why = name + " is " + std::to_string(n) + ", outside the 16-bit integers";
      return false;
    }
    if (!in_range(f, static_cast<double>(n), why)) return false;
    g.*(*p) = static_cast<std::int16_t>(n);
  } else if (auto q = std::get_if<float GameState::*>(&f.member)) {
    float x = 0;
    if (!read_real(v, x)) {
      why = name + " is not a finite single-precision number";
      return false;
    }
    if (!in_range(f, x, why)) return false;
    g.*(*q) = x;
  } else {
    if (!v.is_string()) {
      why = name + " is not a text";
      return false;
    }
    const std::string& utf8 = v.get_ref<const std::string&>();
    const Text text = platform::utf8_to_cp437(utf8);
    if (platform::cp437_to_utf8(text) != utf8) {
      why = name + " has characters the game's code page lacks";
      return false;
    }
    if (text.size() > career::kLongestText) {
      why = name + " is " + std::to_string(text.size()) + " characters long, more than " +
            std::to_string(career::kLongestText);
      return false;
    }
    g.*std::get<Text GameState::*>(f.member) = text;
  }
  return true;
}

}  // namespace

bool read_record(const Json& j, GameState& g, std::string& why) {
  if (!j.is_object()) {
    why = "the record is not an object";
    return false;
  }
  GameState read;
  for (const StateField& f : career::state_fields()) {
    const auto it = j.find(std::string(f.name));
    if (it == j.end()) {
      why = "the record has no " + std::string(f.name);
      return false;
    }
    if (!read_field(f, *it, read, why)) return false;
  }
  g = read;
  return true;
}

std::string write_json(const Json& j) {
  return j.dump(2) + "\n";
}

}  // namespace kiihdytys::careers
