#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/careers/folder.h"
#include "app/careers/kept_career.h"
#include "app/messages.h"

namespace kiihdytys::keeping {

// One line for the player, on stderr in the game.
using Warn = std::function<void(const std::string&)>;
// Seconds since 1970, UTC.
using Clock = std::function<std::int64_t()>;
std::int64_t wall_clock();

// The stem of a career's files: the driver's name made safe for a file name (no '/', no '.',
// no blanks or control characters, at most 40 bytes of UTF-8) and the career's start time,
// e.g. "Ville-20261224-120305".
std::string career_stem(std::string_view playerNameUtf8, std::int64_t startedAt);

// 20261224-120305, UTC.
std::string stamp(std::int64_t seconds);

struct CareerEntry {
  std::string stem;
  KeptCareer career;
};

// The kept careers of one folder: STEM.json is the last snapshot of a career, STEM.bak the one
// before. A file whose content is bad (not a regular file, too large, not a kept career, values
// the game never writes) is moved aside to NAME.broken-DATE with one line saying what is
// wrong, when the careers are read to go on with one; a listing only says so. A file that
// cannot be read now (permissions, a failing disk, too many open files) or that a later
// version wrote is passed over with one line and left in place. The lines are in `language`.
class CareerStore {
 public:
  CareerStore(Folder& folder, Warn warn, Clock clock = wall_clock,
              app::Language language = app::Language::english)
      : folder_(folder), warn_(std::move(warn)), clock_(std::move(clock)), words_(language) {}

  // Keeps the first snapshot of a new career under a stem that no kept career has, also when
  // another game starts a career of the same name in the same second: the file is written
  // whole, then linked in place only where no file is. Returns the stem, or empty when it
  // could not (said once, as keep).
  std::string keep_new(std::string_view playerNameUtf8, const KeptCareer& k);

  // Writes the career in place of its last snapshot, which becomes STEM.bak: to a temporary
  // file, flushed, renamed over, the folder flushed. False when it could not (said once until
  // a write succeeds again); what was kept before is never lost.
  bool keep(const std::string& stem, const KeptCareer& k);

  // Whether a bad file is set aside, or only said.
  enum class Reading { setBadAside, onlyLook };

  // STEM.json, or STEM.bak when that is broken or missing.
  std::optional<KeptCareer> load(const std::string& stem, Reading reading = Reading::setBadAside);

  // Every career that loads, the last played first.
  std::vector<CareerEntry> list(Reading reading = Reading::setBadAside);

 private:
  std::optional<KeptCareer> read_one(const std::string& name, Reading reading);
  void set_aside(const std::string& name, const std::string& what);
  // The file's path for a message: the folder's and the name, one slash between.
  std::string where(const std::string& name) const;
  bool fail(app::Message step, int error);

  Folder& folder_;
  Warn warn_;
  Clock clock_;
  app::Messages words_;
  bool warned_ = false;
};

}  // namespace kiihdytys::keeping
