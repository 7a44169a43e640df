#pragma once

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/careers/career_store.h"
#include "app/careers/folder.h"

namespace kiihdytys::recording {

// How many recordings the folder keeps: a new one takes the place of the oldest.
inline constexpr std::size_t kKeptRecordings = 20;

// Where the game keeps its recordings: DIR/recordings with --state-dir DIR, else
// $XDG_STATE_HOME/kiihdytys/recordings, else ~/.local/state/kiihdytys/recordings. Empty (with
// why) when there is nowhere.
std::string recordings_folder(const std::string& stateDir, std::string& why);

// A recording's file name: the session's start (UTC) and the driver's name made safe, e.g.
// "20261224-120305-Ville.txt"; sorted by name, the newest comes last.
std::string recording_name(std::string_view driverUtf8, std::int64_t startedAt);

// The kept recordings, newest first.
std::vector<std::string> kept_recordings(keeping::Folder& folder);

// One session's recording as it is written: appended and flushed to disk piece by piece, on a
// thread of its own (a slow disk never holds up the game), so that a crash loses only what came
// after the last piece. The file is made at the first piece, in the folder and never through a
// link; a file already there under a chosen name is replaced.
class RecordingFile {
 public:
  // In the recordings folder, named by the session and the driver; the oldest past
  // kKeptRecordings are removed.
  RecordingFile(std::unique_ptr<keeping::Folder> folder, keeping::Warn warn,
                keeping::Clock clock = keeping::wall_clock);
  // Under a name of the player's choosing (--record FILE), kept whatever else is there.
  RecordingFile(std::unique_ptr<keeping::Folder> folder, std::string name, keeping::Warn warn);
  // Writes what still waits, then closes the file.
  ~RecordingFile();
  RecordingFile(const RecordingFile&) = delete;
  RecordingFile& operator=(const RecordingFile&) = delete;

  // The driver's name is the file's until the first piece has named it.
  void append(std::string text, std::string driverUtf8);
  // Waits until every piece handed over is on disk (tests).
  void flush();
  // The file's name once it is made.
  std::string name();

 private:
  void run();
  void write(const std::string& text, const std::string& driver);
  bool open_file(const std::string& driver);
  void fail(const std::string& what, int error);

  std::unique_ptr<keeping::Folder> folder_;
  keeping::Warn warn_;
  keeping::Clock clock_;
  std::int64_t startedAt_ = 0;
  bool chosen_ = false;
  std::string name_;
  int fd_ = -1;
  bool failed_ = false;

  std::mutex mutex_;
  std::condition_variable wake_, written_;
  std::vector<std::pair<std::string, std::string>> waiting_;
  bool writing_ = false;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace kiihdytys::recording
