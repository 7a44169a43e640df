/*
 * Takes the kept careers' options out of the arguments and runs one game's dealings with its kept
 * careers over a Folder and a CareerStore. The constructor opens both; without a folder there is
 * no store, and the methods that need one return early. take_up or go_on_as may first choose an
 * existing career, which fixes the stem and start time that keep then writes under. With no stem
 * chosen, the first keep creates a file and remembers its stem for the later ones. The lock on the
 * stem being played is held from then until another replaces it or the keeper is destroyed.
 */
#include "app/careers/career_keeper.h"

#include <algorithm>
#include <cstdlib>
#include <ctime>

#include "career/snapshot.h"
#include "platform/cp437.h"
#include "platform/xdg.h"

namespace kiihdytys::keeping {
namespace {

// An option's value: after '=' in the same argument, or the next argument.
bool value_of(std::vector<std::string>& args, std::size_t& i, std::string_view option,
              std::string& value, bool optional) {
  // The size test comes first so that the index to '=' is within the string. "--continue=Ville"
  // gives "Ville", while "--continued" matches neither form and is left alone.
  const std::string& a = args[i];
  if (a.size() > option.size() && a.starts_with(option) && a[option.size()] == '=') {
    value = a.substr(option.size() + 1);
    args.erase(args.begin() + static_cast<std::ptrdiff_t>(i));
    return true;
  }
  if (a != option) return false;
  args.erase(args.begin() + static_cast<std::ptrdiff_t>(i));
  // The option is already erased, so i now points at what followed it. For an optional value,
  // "--continue --careers" leaves "--careers" in place and value as it was; a required value is
  // taken even when it begins with '-'.
  if (i < args.size() && !(optional && args[i].starts_with("-"))) {
    value = args[i];
    args.erase(args.begin() + static_cast<std::ptrdiff_t>(i));
  } else if (!optional) {
    // A required option at the end of the line still counts as found. The empty value tells the
    // caller that nothing followed.
    value.clear();
    return true;
  }
  return true;
}

// A time as the player reads it: the local date and time to the minute.
std::string local_time(std::int64_t seconds) {
  const auto t = static_cast<std::time_t>(seconds);
  std::tm tm{};
  localtime_r(&t, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M", &tm);
  return buf;
}

// Characters, not bytes, so that a column of names with diacritics lines up.
std::size_t width_of(std::string_view utf8) {
  std::size_t n = 0;
  for (const char c : utf8) {
    // UTF-8 continuation bytes have the form 10xxxxxx and are not counted: "Väinö" is 7 bytes but
    // 5 characters.
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
  }
  return n;
}

// Rows of cells as columns two blanks apart; the last cell of a row is not padded.
void print_columns(std::ostream& out, const std::vector<std::vector<std::string>>& rows) {
  std::vector<std::size_t> widths;
  for (const auto& row : rows) {
    // Rows may differ in length, since only a finished career has the extra last cell, so the
    // widths grow to the longest row.
    if (widths.size() < row.size()) widths.resize(row.size());
    for (std::size_t i = 0; i < row.size(); ++i) widths[i] = std::max(widths[i], width_of(row[i]));
  }
  for (const auto& row : rows) {
    std::string line;
    for (std::size_t i = 0; i < row.size(); ++i) {
      line += row[i];
      // In a column 5 wide, "Ari" gets 5 - 3 + 2 = 4 blanks. The subtraction cannot go below zero
      // because widths holds the largest width in each column.
      if (i + 1 < row.size()) line += std::string(widths[i] - width_of(row[i]) + 2, ' ');
    }
    out << line << "\n";
  }
}

// Empty cells are kept, so two tabs in a row give an empty cell between them, and text without a
// tab gives one cell.
std::vector<std::string> split_tabs(std::string_view text) {
  std::vector<std::string> cells;
  for (std::size_t tab; (tab = text.find('\t')) != std::string_view::npos;) {
    cells.emplace_back(text.substr(0, tab));
    text.remove_prefix(tab + 1);
  }
  cells.emplace_back(text);
  return cells;
}

}  // namespace

bool take_career_options(std::vector<std::string>& args, CareerOptions& o, std::string& why) {
  // The index moves on only past an argument that stays. After an erase the next argument has slid
  // into position i and must be looked at there.
  for (std::size_t i = 0; i < args.size();) {
    if (args[i] == "--careers") {
      o.list = true;
      args.erase(args.begin() + static_cast<std::ptrdiff_t>(i));
    } else if (value_of(args, i, "--continue", o.continueName, true)) {
      o.continueCareer = true;
    } else if (args[i].starts_with("--state-dir")) {
      std::string dir;
      // The prefix test above also lets through longer names such as "--state-dirs"; value_of
      // turns those down and they stay for another parser.
      if (!value_of(args, i, "--state-dir", dir, false)) {
        ++i;
        continue;
      }
      // Reached by "--state-dir=" as well as by a missing value. The options taken before this one
      // are already gone from args when false is returned.
      if (dir.empty()) {
        why = "--state-dir needs a folder";
        return false;
      }
      o.stateDir = dir;
    } else {
      ++i;
    }
  }
  return true;
}

std::string careers_folder(const CareerOptions& o, std::string& why) {
  if (!o.stateDir.empty()) return o.stateDir;
  return platform::xdg_folder("XDG_STATE_HOME", ".local/state", "careers", why);
}

CareerKeeper::CareerKeeper(const CareerOptions& options, Warn warn, Clock clock,
                           app::Language language)
    : warn_(std::move(warn)), clock_(std::move(clock)), words_(language) {
  std::string why;
  const std::string path = careers_folder(options, why);
  // The reason from the folder lookup is replaced by one in the player's language before it goes
  // into the warning below.
  if (path.empty()) why = words_.say(app::Message::careersNoFolder);
  if (!path.empty()) folder_ = open_folder(path, why);
  if (!folder_) {
    warn_(words_.say(app::Message::careersNotKept, {why}));
    return;
  }
  // The store keeps a reference to *folder_. The header declares folder_ before store_, so the
  // store is destroyed first; that order must stay.
  store_ = std::make_unique<CareerStore>(*folder_, warn_, clock_, words_.language());
}

CareerKeeper::CareerKeeper(std::unique_ptr<Folder> folder, Warn warn, Clock clock,
                           app::Language language)
    : warn_(std::move(warn)),
      clock_(std::move(clock)),
      words_(language),
      folder_(std::move(folder)) {
  store_ = std::make_unique<CareerStore>(*folder_, warn_, clock_, words_.language());
}

CareerKeeper::~CareerKeeper() {
  // This runs before the members are destroyed, so the folder is still there to release the lock.
  if (folder_ && locked_) folder_->unlock(lockHandle_);
}

bool CareerKeeper::hold(const std::string& stem) {
  // A career already held must not be locked again: the real folder opens the lock file anew each
  // time, and flock would refuse the second descriptor even within the same process.
  if (locked_ && heldStem_ == stem) return true;
  int handle = -1;
  // The new lock is taken before the old one is given up, so a refusal leaves the keeper holding
  // what it held.
  if (folder_->lock("." + stem + ".lock", handle) != 0) return false;
  if (locked_) folder_->unlock(lockHandle_);
  lockHandle_ = handle;
  locked_ = true;
  heldStem_ = stem;
  return true;
}

void CareerKeeper::print_list(std::ostream& out) {
  // Without a folder the constructor has said why.
  if (!store_) return;
  const std::vector<CareerEntry> all = store_->list(CareerStore::Reading::onlyLook);
  if (all.empty()) {
    out << words_.say(app::Message::careersNone, {folder_->path()}) << "\n";
    return;
  }
  out << words_.say(app::Message::careersHeading, {folder_->path()}) << "\n";
  std::vector<std::vector<std::string>> rows{split_tabs(words_.say(app::Message::careersColumns))};
  for (const CareerEntry& e : all) {
    const career::GameState& g = e.career.snapshot.state;
    // The cells must stay in the order of the tab-separated headings. Names are stored in code
    // page 437 and turned into UTF-8 here, which width_of relies on; titles read as short+long, so
    // 2 and 1 show as "2+1".
    std::vector<std::string> row{e.stem,
                                 platform::cp437_to_utf8(g.playerName),
                                 std::to_string(g.money) + " mk",
                                 g.owns_car() ? platform::cp437_to_utf8(g.carName) : "-",
                                 std::to_string(g.shortTitles) + "+" + std::to_string(g.longTitles),
                                 local_time(e.career.savedAt)};
    if (e.career.finished()) row.push_back(words_.say(app::Message::careersFinished));
    rows.push_back(std::move(row));
  }
  print_columns(out, rows);
}

std::optional<career::Snapshot> CareerKeeper::take_up(const std::string& name) {
  if (!store_) return std::nullopt;
  // Read with the store's default, so bad files are set aside here, unlike in print_list.
  const std::vector<CareerEntry> all = store_->list();
  const CareerEntry* found = nullptr;
  for (const CareerEntry& e : all) {
    const std::string driver = platform::cp437_to_utf8(e.career.snapshot.state.playerName);
    // The list is sorted with the last played first, so an empty name matches the first entry, and
    // a driver with several careers gets the latest of them.
    if (name.empty() || e.stem == name || e.stem + ".json" == name || driver == name) {
      found = &e;
      break;
    }
  }
  if (!found) {
    warn_(name.empty() ? words_.say(app::Message::continueNone)
                       : words_.say(app::Message::continueNoSuch, {name}));
    return std::nullopt;
  }
  // A finished career ends the search; an older unfinished one is not tried instead. can_take_up
  // looks at the first entry alone for the same reason.
  if (found->career.finished()) {
    warn_(words_.say(app::Message::continueFinished, {found->stem}));
    return std::nullopt;
  }
  if (!hold(found->stem)) {
    warn_(words_.say(app::Message::continueHeld, {found->stem}));
    return std::nullopt;
  }
  // Set only once the lock is held, so after a refusal the next keep does not write into a career
  // that another game is playing.
  stem_ = found->stem;
  startedAt_ = found->career.startedAt;
  return found->career.snapshot;
}

bool CareerKeeper::go_on_as(const std::string& stem, std::int64_t startedAt) {
  if (!store_) return false;
  if (!hold(stem)) {
    warn_(words_.say(app::Message::continueHeldRenamed, {stem}));
    // With the stem empty, the next keep goes through keep_new. The start time is kept, so if
    // "Ville-20261224-120305" is the held one, the same driver's career goes on as
    // "Ville-20261224-120305-2", or a higher number if that is taken.
    stem_.clear();
    startedAt_ = startedAt;
    return false;
  }
  stem_ = stem;
  startedAt_ = startedAt;
  return true;
}

bool CareerKeeper::can_take_up() {
  if (!store_) return false;
  const std::vector<CareerEntry> all = store_->list(CareerStore::Reading::onlyLook);
  return !all.empty() && !all.front().career.finished();
}

void CareerKeeper::keep(const career::Snapshot& s) {
  if (!store_) return;
  const std::int64_t now = clock_();
  if (stem_.empty()) {
    // Zero means that no start time is known yet. One left by go_on_as, or by an earlier attempt
    // that failed, is used again.
    if (startedAt_ == 0) startedAt_ = now;
    // keep_new returns an empty stem on failure, so the next snapshot tries once more to create
    // the file.
    stem_ = store_->keep_new(platform::cp437_to_utf8(s.state.playerName),
                             KeptCareer{s, startedAt_, now});
    // A new name no other game has: the lock only keeps a later --continue away.
    if (!stem_.empty()) hold(stem_);
    return;
  }
  store_->keep(stem_, KeptCareer{s, startedAt_, now});
}

}  // namespace kiihdytys::keeping
