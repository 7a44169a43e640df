#pragma once

#include <memory>
#include <optional>
#include <ostream>
#include <string>

#include "app/careers/career_store.h"
#include "app/messages.h"
#include "career/session.h"

namespace kiihdytys::keeping {

// The kept careers' part of the command line.
struct CareerOptions {
  bool list = false;            // --careers: list them and exit
  bool continueCareer = false;  // --continue [NAME]
  std::string continueName;     // empty: the most recent
  std::string stateDir;         // --state-dir DIR
};

// Takes --careers, --continue [NAME] (also --continue=NAME) and --state-dir DIR (also
// --state-dir=DIR) out of the arguments, leaving the rest in order. False on a fault (said in
// why).
bool take_career_options(std::vector<std::string>& args, CareerOptions& options, std::string& why);

// Where the careers are kept: DIR of --state-dir, else $XDG_STATE_HOME/kiihdytys/careers, else
// ~/.local/state/kiihdytys/careers. Empty (with why) when there is nowhere.
std::string careers_folder(const CareerOptions& options, std::string& why);

// The kept careers of one run of the game: the folder, the career being played and its file.
class CareerKeeper {
 public:
  // Opens the folder; when there is none it says so once and the game keeps nothing. The
  // keeper's own lines are in `language`.
  CareerKeeper(const CareerOptions& options, Warn warn, Clock clock = wall_clock,
               app::Language language = app::Language::english);
  // Over a folder given (tests).
  CareerKeeper(std::unique_ptr<Folder> folder, Warn warn, Clock clock = wall_clock,
               app::Language language = app::Language::english);
  ~CareerKeeper();
  CareerKeeper(const CareerKeeper&) = delete;
  CareerKeeper& operator=(const CareerKeeper&) = delete;

  // --careers: where they are kept, a heading line and one line a career, the last played
  // first, with the local date and time it was last played; or one line saying none is kept.
  // A listing never renames a file.
  void print_list(std::ostream& out);

  // --continue: the named career (a file's stem or a driver's name), or the most recent; when
  // there is none, it is finished or another game plays it (its lock is held), says so in one
  // line and returns nothing: a new career starts. The career is held until this keeper ends.
  std::optional<career::Snapshot> take_up(const std::string& name);

  // A career taken up from its file by other means (the replay tool's `continue`): its next
  // snapshots go under its own stem, held as take_up holds it. When another game holds it,
  // says so and the career goes on under a new name (false).
  bool go_on_as(const std::string& stem, std::int64_t startedAt);

  // Whether take_up("") would find a career to go on with (the page's "Jatka uraa").
  bool can_take_up();

  // The session's snapshot hook: keeps the career in its file.
  void keep(const career::Snapshot& s);

  // The stem of the career being kept; empty before its first snapshot.
  const std::string& stem() const { return stem_; }

 private:
  Warn warn_;
  Clock clock_;
  app::Messages words_;
  std::unique_ptr<Folder> folder_;
  std::unique_ptr<CareerStore> store_;
  // Takes the career's lock (a dot file beside it), giving up one held before; false when
  // another game holds it.
  bool hold(const std::string& stem);

  std::string stem_;
  std::int64_t startedAt_ = 0;
  bool locked_ = false;
  int lockHandle_ = -1;
  std::string heldStem_;
};

// Plays a career on the machine from the title screen, or from the garage of a kept one, and
// keeps every snapshot the game takes, written in the background (kept_in_background.cpp).
// Returns the screen that was running at the end.
career::ScreenId play_kept(platform::Machine& machine, CareerKeeper& keeper,
                           const CareerOptions& options);

}  // namespace kiihdytys::keeping
