#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "career/game_state.h"

namespace kiihdytys::careers {

// Objects keep their members in the order written, as the record lists its fields.
using Json = nlohmann::ordered_json;

// Every field of the record by its name, in the record's order (career/state_fields.h). Reals
// are written in the fewest digits that read back as the same single-precision value, whole
// ones without a point; texts as UTF-8.
Json record_json(const career::GameState& g);

// The record from such an object: every field present, of its type and inside its range.
// On a fault returns false and says which field and what is wrong.
bool read_record(const Json& j, career::GameState& g, std::string& why);

// A real as record_json stores it, and read back.
Json real_json(float v);
bool read_real(const Json& j, float& out);
// Its digits as write_json writes them: the fewest that read back as the same value.
std::string real_text(float v);

// The project's layout of JSON: two blanks an indent, one member a line, a line end after.
// A real stored in the object is written in the fewest digits of its single-precision value.
std::string write_json(const Json& j);

}  // namespace kiihdytys::careers
