/*
 * Stores each career as a current file and a backup, and reads them back with the backup as a
 * fallback. Both ways of writing finish a temporary file first and only then give it its final
 * name, so a failed write leaves the earlier files as they were. Reading goes from list through
 * load to read_one, which sorts faults into bad content, which may be moved aside, and files to
 * leave where they are. Failed writes share one flag, so that a fault repeated at every snapshot
 * is reported once.
 */
#include "app/careers/career_store.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <optional>
#include <set>

#include "app/careers/safe_files.h"
#include "platform/utf8.h"

namespace kiihdytys::keeping {
namespace {

constexpr std::size_t kLongestNamePart = 40;
constexpr std::string_view kKept = ".json";
constexpr std::string_view kBackup = ".bak";

bool ends_with(std::string_view s, std::string_view end) {
  return s.size() >= end.size() && s.substr(s.size() - end.size()) == end;
}

}  // namespace

std::int64_t wall_clock() {
  return static_cast<std::int64_t>(std::time(nullptr));
}

// UTC keeps the text independent of the player's time zone, and the fixed-width fields make stamps
// sort by time as plain text.
std::string stamp(std::int64_t seconds) {
  const std::time_t t = static_cast<std::time_t>(seconds);
  std::tm tm{};
  gmtime_r(&t, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
  return buf;
}

std::string career_stem(std::string_view name, std::int64_t startedAt) {
  std::string safe;
  for (std::size_t i = 0; i < name.size();) {
    const auto c = static_cast<unsigned char>(name[i]);
    const std::optional<platform::Utf8Char> one = platform::utf8_front(name.substr(i));
    const bool whole = one.has_value();
    // A byte that does not begin a valid UTF-8 character is stepped over alone and treated like a
    // blank or a stop.
    const std::size_t n = whole ? one->length : 1;
    // The limit is in bytes and checked before a whole character is added: at 39 bytes a two-byte
    // letter would make 41, so the name ends there instead of being cut inside the letter.
    if (safe.size() + n > kLongestNamePart) break;
    const bool letter = whole && (n > 1 || std::isalnum(c) || c == '-' || c == '_');
    if (letter) {
      safe.append(name.substr(i, n));
    } else if (!safe.empty() && safe.back() != '_') {
      safe += '_';
    }
    i += n;
  }
  while (!safe.empty() && safe.back() == '_') safe.pop_back();
  if (safe.empty()) safe = "Pelaaja";
  return safe + "-" + stamp(startedAt);
}

namespace {

// A temporary file's name: this game's own, so that two games never write the same one.
std::string temporary_name(const std::string& stem, std::string_view what) {
  // The leading dot keeps these files out of list, which skips such names.
  return "." + stem + std::string(what) + "-" + std::to_string(::getpid());
}

}  // namespace

std::string CareerStore::keep_new(std::string_view name, const KeptCareer& k) {
  const std::string base = career_stem(name, k.startedAt);
  const std::string temporary = temporary_name(base, ".tmp");
  app::Message step{};
  if (const int e = write_whole(folder_, temporary, kept_career_json(k), step); e != 0) {
    fail(step, e);
    return {};
  }
  // The names tried are the base, then base-2, base-3 and so on; with a driver and time already
  // kept, "Ville-20261224-120305" is followed by "Ville-20261224-120305-2".
  for (int n = 1;; ++n) {
    const std::string stem = n == 1 ? base : base + "-" + std::to_string(n);
    const std::string target = stem + std::string(kKept);
    // A lone backup also makes a stem taken. Otherwise load could later fall back from the new
    // career to the backup of a different one.
    if (folder_.kind(target) != Folder::Kind::missing ||
        folder_.kind(stem + std::string(kBackup)) != Folder::Kind::missing) {
      continue;
    }
    int e = folder_.link(temporary, target);
    // Another game may take the name between the check above and this call. The link then fails
    // instead of replacing the file, and the next number is tried.
    if (e == EEXIST) continue;
    if (e != 0) e = folder_.rename(temporary, target);  // a file system without links
    folder_.remove(temporary);
    if (e != 0) {
      fail(app::Message::stepNaming, e);
      return {};
    }
    // The career is already in place under its stem, so a failed flush is reported but the stem is
    // still returned.
    if (const int f = folder_.sync_folder(); f != 0) fail(app::Message::stepFlushing, f);
    warned_ = false;
    return stem;
  }
}

// Returns false in every case so that keep can end with it directly. The flag is cleared by a
// later success, after which a new fault is reported again.
bool CareerStore::fail(app::Message step, int error) {
  if (!warned_) {
    warn_(words_.say(app::Message::careerNotKept,
                     {folder_.path(), words_.say(step), std::strerror(error)}));
  }
  warned_ = true;
  return false;
}

bool CareerStore::keep(const std::string& stem, const KeptCareer& k) {
  const std::string target = stem + std::string(kKept);
  const std::string backup = stem + std::string(kBackup);
  const std::string temporary = temporary_name(stem, ".tmp");
  const std::string text = kept_career_json(k);

  app::Message step{};
  // Nothing kept so far has been touched at this point, so a full disk costs only the new
  // snapshot.
  if (const int e = write_whole(folder_, temporary, text, step); e != 0) return fail(step, e);

  // A folder under this name, for example, would make the final rename fail, so it is moved out of
  // the way first. The kind is asked again below because this changes it.
  if (folder_.kind(target) == Folder::Kind::other) {
    set_aside(target, words_.say(app::Message::notRegularFile));
  }
  // The last snapshot gets a second name first, so that the career's file is there, whole, at
  // every moment; only then does the new one replace it and the old one become the backup.
  const std::string previous = temporary_name(stem, ".bak.tmp");
  bool linked = false;
  bool movedOld = false;
  if (folder_.kind(target) == Folder::Kind::file) {
    // A leftover from an interrupted run would make the link fail, as link does not replace an
    // existing name.
    folder_.remove(previous);
    linked = folder_.link(target, previous) == 0;
    if (!linked) {
      // A file system without links: the old one moves to the backup's name first.
      if (const int e = folder_.rename(target, backup); e != 0) {
        folder_.remove(temporary);
        return fail(app::Message::stepKeepingOld, e);
      }
      // Until the new file is renamed in, the career exists only as the backup, which load still
      // finds. The flag lets a failure below undo the move.
      movedOld = true;
    }
  }
  if (const int e = folder_.rename(temporary, target); e != 0) {
    // Undo depends on the path taken: a moved file goes back to its name, while a linked one never
    // left it and only loses its second name.
    if (movedOld) folder_.rename(backup, target);
    if (linked) folder_.remove(previous);
    folder_.remove(temporary);
    return fail(app::Message::stepRenaming, e);
  }
  if (linked) {
    // The old snapshot becomes the backup only now that the new one is in place, so the earlier
    // backup is not given up before then.
    if (const int e = folder_.rename(previous, backup); e != 0) {
      folder_.remove(previous);
      return fail(app::Message::stepKeepingOld, e);
    }
  }
  if (const int e = folder_.sync_folder(); e != 0) return fail(app::Message::stepFlushing, e);
  warned_ = false;
  return true;
}

std::string CareerStore::where(const std::string& name) const {
  const std::string& folder = folder_.path();
  return folder.ends_with('/') ? folder + name : folder + "/" + name;
}

void CareerStore::set_aside(const std::string& name, const std::string& what) {
  const std::string base = name + ".broken-" + stamp(clock_());
  std::string aside = base;
  // Rename replaces whatever has the target name, so a free name is looked for first:
  // "X.json.broken-20261224-120305", then the same with "-2".
  for (int n = 2; folder_.kind(aside) != Folder::Kind::missing; ++n) {
    aside = base + "-" + std::to_string(n);
  }
  const int e = folder_.rename(name, aside);
  if (e == 0) {
    folder_.sync_folder();
    warn_(words_.say(app::Message::careerSetAside, {where(name), what, aside}));
  } else {
    warn_(words_.say(app::Message::careerNotSetAside, {where(name), what, std::strerror(e)}));
  }
}

std::optional<KeptCareer> CareerStore::read_one(const std::string& name, Reading reading) {
  const auto bad = [&](const std::string& what) {
    if (reading == Reading::setBadAside) {
      set_aside(name, what);
    } else {
      warn_(words_.say(app::Message::careerPassedOver, {where(name), what}));
    }
  };
  switch (folder_.kind(name)) {
    case Folder::Kind::missing:
      return std::nullopt;
    case Folder::Kind::other:
      bad(words_.say(app::Message::notRegularFile));
      return std::nullopt;
    case Folder::Kind::file:
      break;
  }
  std::string text;
  if (const int e = folder_.read(name, text); e != 0) {
    // The file was there a moment ago but has been moved or removed since, which is treated like a
    // missing one, without a line.
    if (e == ENOENT) return std::nullopt;
    const std::string what = read_fault_text(e, kCareerFileCap, words_.language());
    if (fault_is_the_files(e)) {
      bad(what);
    } else {
      // Permissions, a failing disk, too many open files: the file may well be good.
      warn_(words_.say(app::Message::careerNotReadNow, {where(name), what}));
    }
    return std::nullopt;
  }
  std::string why;
  bool newer = false;
  std::optional<KeptCareer> k = read_kept_career(text, why, &newer);
  // A file from a later version is not bad, so it skips bad() and keeps its name even when bad
  // files are being set aside.
  if (!k && newer) {
    warn_(words_.say(app::Message::careerForLater, {where(name), why}));
  } else if (!k) {
    bad(why);
  }
  return k;
}

// Anything that makes the first file yield nothing leads to the backup, including a read that
// fails just now or a later version's file. The player may therefore see a warning and still get a
// career.
std::optional<KeptCareer> CareerStore::load(const std::string& stem, Reading reading) {
  if (auto k = read_one(stem + std::string(kKept), reading)) return k;
  return read_one(stem + std::string(kBackup), reading);
}

std::vector<CareerEntry> CareerStore::list(Reading reading) {
  // A set, because STEM.json and STEM.bak both lead to the same stem and must give one entry. The
  // names are gathered before any load, since loading may rename files in the folder.
  std::set<std::string> stems;
  for (const std::string& name : folder_.names()) {
    if (name.starts_with(".")) continue;
    for (std::string_view end : {kKept, kBackup}) {
      if (ends_with(name, end)) stems.insert(name.substr(0, name.size() - end.size()));
    }
  }
  std::vector<CareerEntry> out;
  for (const std::string& stem : stems) {
    if (auto k = load(stem, reading)) out.push_back({stem, *k});
  }
  // The set yields stems in byte order, and the stable sort keeps that order between careers saved
  // in the same second.
  std::stable_sort(out.begin(), out.end(), [](const CareerEntry& a, const CareerEntry& b) {
    return a.career.savedAt > b.career.savedAt;
  });
  return out;
}

}  // namespace kiihdytys::keeping
