#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "career/game_state.h"

namespace kiihdytys::keeping {

// Objects keep their members in the order written, as the record lists its fields.
using Json = nlohmann::ordered_json;
// What is read: members found by a tree's search, so that a wide object never goes quadratic.
using ReadJson = nlohmann::json;

// A file's JSON, read only when it is no deeper than 8 and no object or array in it is wider
// than 256 (a kept career is three deep and its widest object has some fifty members): deep or
// wide files are refused before a tree is built. Returns discarded JSON, with why, otherwise.
ReadJson parse_bounded(std::string_view text, std::string& why);

// A value from a file, as a message may show it: a number or up to 40 characters of a text,
// otherwise only its type.
std::string shown_value(const ReadJson& v);

// Every field of the record by its name, in the record's order (career/state_fields.h). Reals
// are written in the fewest digits that read back as the same single-precision value, whole
// ones without a point; texts as UTF-8.
Json record_json(const career::GameState& g);

// The record from such an object: every field present, of its type and inside its range.
// On a fault returns false and says which field and what is wrong. A text reads back every byte
// the record holds, control characters and 0 included (written as \u escapes).
bool read_record(const ReadJson& j, career::GameState& g, std::string& why);

// A real as record_json stores it, and read back.
Json real_json(float v);
bool read_real(const ReadJson& j, float& out);
// Its digits as write_json writes them: the fewest that read back as the same value.
std::string real_text(float v);

// The project's layout of JSON: two blanks an indent, one member a line, a line end after.
// A real stored in the object is written in the fewest digits of its single-precision value.
std::string write_json(const Json& j);

}  // namespace kiihdytys::keeping
