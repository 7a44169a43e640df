#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "career/snapshot.h"

namespace kiihdytys::keeping {

// A career as it is kept: the snapshot the game took, when the career started and when it was
// last kept (seconds since 1970, UTC).
struct KeptCareer {
  career::Snapshot snapshot;
  std::int64_t startedAt = 0;
  std::int64_t savedAt = 0;

  // Both titles held: the career is over and is not taken up again.
  bool finished() const { return snapshot.state.longTitles > 0 && snapshot.state.shortTitles > 0; }
};

std::string kept_career_json(const KeptCareer& k);

// Reads a kept career; on a fault (not JSON, cut short, nested too deep or too wide, another
// version, a value outside the record's ranges) returns nothing and says what is wrong in one
// line. With newer, says whether the fault is only that a later version wrote the file.
std::optional<KeptCareer> read_kept_career(std::string_view text, std::string& why,
                                           bool* newer = nullptr);

}  // namespace kiihdytys::keeping
