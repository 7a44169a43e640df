#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace kiihdytys::app {

// The port's own words (its notices, warnings, errors and help; never the game's screens) come
// in the player's language, chosen once at start.
enum class Language { finnish, english };

// The language of a locale as the C library picks it: the first of LC_ALL, LC_MESSAGES and
// LANG that is set and not empty. Finnish for a locale starting "fi", English for any other
// (and for none).
Language language_of_locale(const char* lcAll, const char* lcMessages, const char* lang);
// The same from this process's environment.
Language language_from_environment();

// Every text of the port. A pattern's "{}" are filled in order by say().
enum class Message {
  help,                 // --help: the options and every key
  usageHint,            // the second line after a bad command line
  unknownOption,        // {} the argument not understood
  needsValue,           // {} the option, {} its value's name
  badOption,            // {} the parser's own words
  valueSize,            // the name of --window's value
  valueName,            // of --continue's
  valueFolder,          // of --state-dir's
  windowMalformed,      // {} the value given
  windowRange,          // {} least width, {} least height, {} largest side twice, {} the value
  scaleBad,             // {} the value given
  settingsReset,        // {} the file
  careersNotKept,       // {} why
  careersNoFolder,      // why: neither variable is an absolute path
  careersNone,          // {} the folder
  careersHeading,       // {} the folder
  careersColumns,       // the column names, tab separated
  careersFinished,      // the mark of a career with both titles
  continueNone,         // --continue and nothing kept
  continueNoSuch,       // {} the name asked for
  continueFinished,     // {} the career
  continueHeld,         // {} the career, played by another game: a new one starts
  continueHeldRenamed,  // {} the career, played by another game: kept under a new name
  windowPaused,         // the window's title and the mark while the game stands
  pauseHint,            // under the mark: what ends the pause
  soundOff,
  soundOn,
  pictureSaved,  // {} the file
  pictureFailed,
  pictureFailedWhy,  // {} why, on stderr
  noDisplay,         // {} why
  unknownReason,
  noWindowDriver,
  recordingPlays,    // the window's title while a recording plays
  recordingEnded,    // and once it has played
  recordingNotKept,  // {} why
  // The settings file's lines.
  settingsUnreadable,  // {} the file, {} why
  settingsBad,         // {} the file, {} the fault (settingsLine)
  settingsNotSaved,    // {} the file, {} why
  settingsLine,        // {} the line's number, {} what is wrong with it
  settingsNoBracket,
  settingsNoEquals,
  settingsNotBool,   // {} the value given
  settingsSideBad,   // {} least, {} largest, {} the value given
  settingsHalfSize,  // (scaleBad says a bad scale)
  // What is wrong with a file read from outside, and the step of a durable write that failed.
  notRegularFile,
  largerThan,  // {} the cap, e.g. "1 MiB"
  stepCreating,
  stepWriting,
  stepRenaming,
  stepFlushing,
  stepNaming,      // a new career's file
  stepKeepingOld,  // a career's last snapshot, kept as the backup
  // The kept careers' files.
  careerNotKept,      // {} the folder, {} the step, {} why: keeping fails
  careerSetAside,     // {} the file, {} what is wrong, {} its new name
  careerNotSetAside,  // {} the file, {} what is wrong, {} why it stays
  careerPassedOver,   // {} the file, {} what is wrong (a listing renames nothing)
  careerNotReadNow,   // {} the file, {} why (it may well be good)
  careerForLater,     // {} the file, {} why (a later version wrote it)
  count
};
inline constexpr int kMessageCount = static_cast<int>(Message::count);

// A message's pattern in a language, blanks unfilled.
std::string_view pattern(Message m, Language language);

// The port's words in one language.
class Messages {
 public:
  explicit Messages(Language language) : language_(language) {}
  Language language() const { return language_; }
  // The message with its blanks filled in order.
  std::string say(Message m, std::initializer_list<std::string_view> values = {}) const;

 private:
  Language language_;
};

}  // namespace kiihdytys::app
