/*
 * Converts the game's record to JSON and back, led by the table career::state_fields(): the type
 * of each entry's member pointer decides whether a 16-bit integer, a real or a text is handled. On
 * the way out record_json builds the object and write_json lays it out, giving reals their
 * shortest digits. On the way in parse_bounded limits the shape before a tree is built, then
 * read_record checks each field and hands the record over only when all have passed. Texts change
 * between code page 437 and UTF-8 both ways.
 */
#include "app/careers/record_json.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <map>

#include "app/careers/safe_files.h"
#include "career/state_fields.h"
#include "platform/cp437.h"
#include "platform/utf8.h"

namespace kiihdytys::keeping {

using career::GameState;
using career::StateField;
using platform::Text;

Json real_json(float v) {
  // JSON has no form for infinity or NaN, so they become null, which read_real refuses.
  if (!std::isfinite(v)) return nullptr;
  // A whole value is stored as an integer so that 3.0 is written as 3. The bound keeps the cast
  // well inside 64 bits; larger values such as 1e20 stay reals.
  if (v == std::floor(v) && std::fabs(v) < 1e15f) return static_cast<std::int64_t>(v);
  return static_cast<double>(v);
}

// Needs a finite value, as the code below looks for the 'e' that printf writes only for those. For
// 0.1 one digit is enough: "1e-01" gives the digits "1" and the exponent -1, and the fixed form
// "0.1" wins by length.
std::string real_text(float v) {
  // The fewest significant digits that read back as the same single-precision value, then the
  // shorter of the fixed and the scientific forms, fixed when they are as long. (With printf:
  // the browser's C++ library has no to_chars for reals.)
  char buf[48];
  // Nine significant digits tell any two single-precision values apart, so the loop finds a match
  // by then at the latest.
  for (int digits = 1; digits <= 9; ++digits) {
    std::snprintf(buf, sizeof buf, "%.*e", digits - 1, static_cast<double>(v));
    if (std::strtof(buf, nullptr) == v) break;
  }
  const std::string sci = buf;
  const size_t e = sci.find('e');
  const bool negative = sci[0] == '-';
  std::string digits;
  for (size_t i = negative ? 1 : 0; i < e; ++i) {
    if (sci[i] != '.') digits += sci[i];
  }
  const int exponent = std::atoi(sci.c_str() + e + 1);
  const std::string sign = negative ? "-" : "";
  std::string scientific = sign + digits.substr(0, 1);
  if (digits.size() > 1) scientific += "." + digits.substr(1);
  char exp[16];
  std::snprintf(exp, sizeof exp, "e%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
  scientific += exp;
  std::string fixed = sign;
  const int n = static_cast<int>(digits.size());
  if (exponent >= 0) {
    // The point falls behind the last digit: "12" with exponent 3 is filled up to "1200".
    // Otherwise it falls among the digits, and "1234" with exponent 1 becomes "12.34".
    if (n <= exponent + 1) {
      fixed += digits + std::string(static_cast<size_t>(exponent + 1 - n), '0');
    } else {
      fixed += digits.substr(0, static_cast<size_t>(exponent + 1)) + "." +
               digits.substr(static_cast<size_t>(exponent + 1));
    }
  } else {
    // The zeros between the point and the first digit: "5" with exponent -3 gets two of them and
    // becomes "0.005".
    fixed += "0." + std::string(static_cast<size_t>(-exponent - 1), '0') + digits;
  }
  // 0.001 stays fixed because "1e-03" is just as long, while 0.0001 is written as "1e-04", one
  // character shorter.
  return fixed.size() <= scientific.size() ? fixed : scientific;
}

// Takes integers too, since real_json stores whole values that way. On a fault out is left as it
// was.
bool read_real(const ReadJson& j, float& out) {
  if (!j.is_number()) return false;
  const double d = j.get<double>();
  constexpr double kLargest = std::numeric_limits<float>::max();
  if (!std::isfinite(d)) return false;
  // Single-precision values just below the limit are 2^104 apart, so anything less than 2^103
  // above it still rounds to the limit. The written form 3.4028235e+38 lies in that gap; from
  // 2^103 on the value would round to infinity and is refused.
  if (std::fabs(d) > kLargest) {
    // The largest real is written in fewer digits than it has, a little above itself.
    if (std::fabs(d) >= kLargest + std::ldexp(1.0, 103)) return false;
    out = static_cast<float>(std::copysign(kLargest, d));
    return true;
  }
  out = static_cast<float>(d);
  return true;
}

namespace {

constexpr int kDeepestJson = 8;
constexpr std::size_t kWidestJson = 256;

}  // namespace

ReadJson parse_bounded(std::string_view text, std::string& why) {
  // One pass over the bytes, outside the texts: the depth, and the members of each open object
  // or array (its separators plus one). The parser then sees only what a tree can hold.
  std::size_t members[kDeepestJson + 1] = {};
  int depth = 0;
  bool inText = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inText) {
      // The character after a backslash is skipped, so that an escaped quote does not end the
      // text.
      if (c == '\\') {
        ++i;
      } else if (c == '"') {
        inText = false;
      }
      continue;
    }
    if (c == '"') {
      inText = true;
    } else if (c == '{' || c == '[') {
      if (++depth > kDeepestJson) {
        why = "nested deeper than " + std::to_string(kDeepestJson);
        return ReadJson(ReadJson::value_t::discarded);
      }
      // Starting at 1, 255 commas make the 256 members still allowed, and the next comma is
      // refused.
      members[depth] = 1;
    } else if (c == '}' || c == ']') {
      // A stray closing bracket must not take the depth below 0. Whether brackets match in number
      // and kind is left to the parser.
      if (depth > 0) --depth;
    } else if (c == ',' && depth > 0) {
      if (++members[depth] > kWidestJson) {
        why = "an object or array of more than " + std::to_string(kWidestJson) + " members";
        return ReadJson(ReadJson::value_t::discarded);
      }
    }
  }
  // The last argument turns exceptions off: a syntax error comes back as a discarded value.
  ReadJson j = ReadJson::parse(text, nullptr, false);
  if (j.is_discarded()) why = "not JSON, or cut short";
  return j;
}

std::string shown_value(const ReadJson& v) {
  if (v.is_number() || v.is_boolean() || v.is_null()) return v.dump();
  if (v.is_string()) return "\"" + cut_for_message(v.get_ref<const std::string&>()) + "\"";
  return std::string("an ") + (v.is_object() ? "object" : v.is_array() ? "array" : "odd value");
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

// The code page's byte for each character the writer gives one: the lower half as itself,
// control characters and 0 included (a closing key such as Enter or an arrow's 0 and scan code
// is kept in a text), the upper half by its picture. False when a character has no byte.
bool text_of(const std::string& utf8, Text& out) {
  // Built once, on first use, by drawing each upper byte with the writer's own function, so that
  // reading undoes exactly what writing did. Should two bytes share a picture, emplace keeps the
  // lower one.
  static const std::map<char32_t, char> upper = [] {
    std::map<char32_t, char> m;
    for (int b = 128; b < 256; ++b) {
      const char byte = static_cast<char>(b);
      const std::string drawn = platform::cp437_to_utf8(std::string_view(&byte, 1));
      if (const auto c = platform::utf8_front(drawn)) m.emplace(c->codePoint, byte);
    }
    return m;
  }();
  out.clear();
  for (std::string_view rest = utf8; !rest.empty();) {
    const auto c = platform::utf8_front(rest);
    if (!c) return false;
    if (c->codePoint < 0x80) {
      out += static_cast<char>(c->codePoint);
    } else {
      const auto it = upper.find(c->codePoint);
      if (it == upper.end()) return false;
      out += it->second;
    }
    rest.remove_prefix(c->length);
  }
  return true;
}

std::string number_text(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.9g", v);
  return buf;
}

bool in_range(const StateField& f, double v, std::string& why) {
  if (!f.range) return true;
  const career::FieldRange& r = *f.range;
  if (v >= r.lowest && v <= r.highest && (!r.whole || v == std::floor(v))) return true;
  why = std::string(f.name) + " is " + number_text(v) + ", outside " + number_text(r.lowest) +
        ".." + number_text(r.highest);
  return false;
}

bool read_field(const StateField& f, const ReadJson& v, GameState& g, std::string& why) {
  const std::string name(f.name);
  if (auto p = std::get_if<std::int16_t GameState::*>(&f.member)) {
    if (!v.is_number_integer()) {
      why = name + " is not a whole number";
      return false;
    }
    // A large unsigned number is capped at 1048576 before the cast, so that 18446744073709551615
    // does not become -1 and pass. The cap itself lies outside 16 bits, so the test below refuses
    // it.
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
    Text text;
    if (!text_of(v.get_ref<const std::string&>(), text)) {
      why = name + " has characters the game's code page lacks";
      return false;
    }
    // Measured after the conversion, in the code page's bytes: an "ä" counts once although it
    // takes two bytes in UTF-8.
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

bool read_record(const ReadJson& j, GameState& g, std::string& why) {
  if (!j.is_object()) {
    why = "the record is not an object";
    return false;
  }
  // Filled apart from g, so that a fault in a late field leaves the caller's record untouched.
  GameState read;
  // Only names from the table are looked up, so extra members in the file are ignored.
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

namespace {

// The layout of nlohmann's dump(2), with the reals in their single-precision digits.
void write_value(const Json& j, int indent, std::string& out) {
  const std::string inner(static_cast<size_t>(indent + 2), ' ');
  if (j.is_object() || j.is_array()) {
    const bool object = j.is_object();
    if (j.empty()) {
      out += object ? "{}" : "[]";
      return;
    }
    out += object ? "{\n" : "[\n";
    bool first = true;
    for (auto it = j.begin(); it != j.end(); ++it) {
      if (!first) out += ",\n";
      first = false;
      out += inner;
      // The key goes through dump to get its quotes and escapes.
      if (object) out += Json(it.key()).dump() + ": ";
      write_value(*it, indent + 2, out);
    }
    out += "\n" + std::string(static_cast<size_t>(indent), ' ') + (object ? "}" : "]");
  } else if (j.is_number_float()) {
    // The stored double holds the single-precision value exactly, so the cast back loses nothing.
    // dump would print 0.1 as 0.10000000149011612.
    out += real_text(static_cast<float>(j.get<double>()));
  } else {
    out += j.dump();
  }
}

}  // namespace

std::string write_json(const Json& j) {
  std::string out;
  write_value(j, 0, out);
  return out + "\n";
}

}  // namespace kiihdytys::keeping
