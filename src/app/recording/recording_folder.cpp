/*
 * Names, lists and writes the text files that hold recordings of play. RecordingFile queues text
 * under a mutex, and its worker thread swaps the whole queue out, joins the pieces, then writes
 * and syncs them as one batch. The first batch creates the file; one named by its session then
 * prunes the older recordings. Errors go to the warning callback on the worker thread, at most
 * once per RecordingFile, and append does not report them.
 */
#include "app/recording/recording_folder.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace kiihdytys::recording {
namespace {

constexpr std::string_view kSuffix = ".txt";

// 20261224-120305-NAME.txt: a name the game gave.
bool is_kept_recording(const std::string& name) {
  // The length comes first so that name[0] to name[15] can be read below: the shortest name let
  // through has 15 + 4 = 19 characters, as in 20261224-120305.txt.
  if (name.size() < 15 + kSuffix.size() || !name.ends_with(kSuffix)) return false;
  for (std::size_t i = 0; i < 15; ++i) {
    const bool digit = name[i] >= '0' && name[i] <= '9';
    if (i == 8 ? name[i] != '-' : !digit) return false;
  }
  // A dash leads on to a driver's name or a clash number; a dot follows the stamp directly when
  // the safe name is empty.
  return name[15] == '-' || name[15] == '.';
}

}  // namespace

std::string recordings_folder(const std::string& stateDir, std::string& why) {
  if (!stateDir.empty()) return stateDir + "/recordings";
  // XDG folders must be absolute paths; anything else is ignored.
  const char* state = std::getenv("XDG_STATE_HOME");
  // An unset, empty or relative value falls through to HOME.
  if (state && state[0] == '/') return std::string(state) + "/kiihdytys/recordings";
  const char* home = std::getenv("HOME");
  if (home && home[0] == '/') return std::string(home) + "/.local/state/kiihdytys/recordings";
  why = "neither XDG_STATE_HOME nor HOME is set";
  return {};
}

std::string recording_name(std::string_view driverUtf8, std::int64_t startedAt) {
  // The careers' own safe name, which ends in the same stamp.
  const std::string when = keeping::stamp(startedAt);
  std::string safe = keeping::career_stem(driverUtf8, startedAt);
  // Drops the stamp and the separator before it: "Ville-20261224-120305" has 21 characters, and 21
  // - 15 - 1 leaves "Ville". The stem must be longer than the stamp, or the size would wrap
  // around.
  safe.resize(safe.size() - when.size() - 1);
  return when + (safe.empty() ? "" : "-" + safe) + std::string(kSuffix);
}

std::vector<std::string> kept_recordings(keeping::Folder& folder) {
  std::vector<std::string> names;
  for (std::string& name : folder.names()) {
    if (is_kept_recording(name) && folder.kind(name) == keeping::Folder::Kind::file) {
      names.push_back(std::move(name));
    }
  }
  // Sorting through reverse iterators puts the greatest name first, and the fixed-width stamp at
  // the front makes that the newest.
  std::sort(names.rbegin(), names.rend());
  return names;
}

RecordingFile::RecordingFile(std::unique_ptr<keeping::Folder> folder, keeping::Warn warn,
                             keeping::Clock clock)
    : folder_(std::move(folder)), warn_(std::move(warn)), clock_(std::move(clock)) {
  // Set before the thread starts, because the worker reads it without the lock.
  startedAt_ = clock_();
  thread_ = std::thread([this] { run(); });
}

RecordingFile::RecordingFile(std::unique_ptr<keeping::Folder> folder, std::string name,
                             keeping::Warn warn)
    : folder_(std::move(folder)), warn_(std::move(warn)), chosen_(true), name_(std::move(name)) {
  thread_ = std::thread([this] { run(); });
}

RecordingFile::~RecordingFile() {
  {
    std::lock_guard lock(mutex_);
    // Changed under the mutex, so that the worker cannot miss the wake between testing its
    // condition and going to sleep.
    stopping_ = true;
  }
  wake_.notify_one();
  thread_.join();
  if (fd_ >= 0) folder_->close(fd_);
}

void RecordingFile::append(std::string text, std::string driverUtf8) {
  {
    std::lock_guard lock(mutex_);
    waiting_.emplace_back(std::move(text), std::move(driverUtf8));
  }
  wake_.notify_one();
}

void RecordingFile::flush() {
  std::unique_lock lock(mutex_);
  // An empty queue is not enough: the worker empties it before it writes the batch. A batch that
  // failed counts as done too.
  written_.wait(lock, [this] { return waiting_.empty() && !writing_; });
}

std::string RecordingFile::name() {
  std::lock_guard lock(mutex_);
  return fd_ >= 0 ? name_ : std::string();
}

void RecordingFile::run() {
  for (;;) {
    std::vector<std::pair<std::string, std::string>> pieces;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return !waiting_.empty() || stopping_; });
      // Stopping ends the loop only once the queue is empty, so pieces queued before the
      // destructor ran still get their round.
      if (waiting_.empty()) return;
      pieces.swap(waiting_);
      writing_ = true;
    }
    std::string text;
    for (const auto& [piece, driver] : pieces) text += piece;
    write(text, pieces.back().second);
    {
      std::lock_guard lock(mutex_);
      writing_ = false;
    }
    written_.notify_all();
  }
}

void RecordingFile::fail(const std::string& what, int error) {
  if (!failed_) {
    warn_("kiihdytys: the recording is not kept (" + what + ": " + std::strerror(error) + ")");
  }
  failed_ = true;
}

bool RecordingFile::open_file(const std::string& driver) {
  if (fd_ >= 0) return true;
  if (failed_) return false;
  int fd = -1;
  int e = 0;
  if (chosen_) {
    // A link there is replaced, not followed.
    if (folder_->kind(name_) != keeping::Folder::Kind::missing) folder_->remove(name_);
    e = folder_->create(name_, fd);
  } else {
    const std::string base = recording_name(driver, startedAt_);
    // A clash gets a number before the suffix: 20261224-120305-Ville.txt, then
    // 20261224-120305-Ville-2.txt, up to -99.
    for (int n = 1; n < 100; ++n) {
      std::string name = base.substr(0, base.size() - kSuffix.size());
      if (n > 1) {
        name += '-';
        name += std::to_string(n);
      }
      name += kSuffix;
      e = folder_->create(name, fd);
      if (e == EEXIST) continue;
      // The name is also stored when creation failed for another reason, so that the warning can
      // give it.
      std::lock_guard lock(mutex_);
      name_ = std::move(name);
      break;
    }
  }
  if (e != 0) {
    fail("cannot create " + folder_->path() + "/" + name_, e);
    return false;
  }
  {
    std::lock_guard lock(mutex_);
    fd_ = fd;
  }
  folder_->sync_folder();
  if (!chosen_) {
    const std::vector<std::string> kept = kept_recordings(*folder_);
    // The new file is already in this newest-first list. With 21 recordings only kept[20], the
    // oldest, is removed.
    for (std::size_t i = kKeptRecordings; i < kept.size(); ++i) folder_->remove(kept[i]);
  }
  return true;
}

void RecordingFile::write(const std::string& text, const std::string& driver) {
  if (!open_file(driver)) return;
  for (std::size_t done = 0; done < text.size();) {
    std::size_t n = 0;
    if (const int e = folder_->write(fd_, text.data() + done, text.size() - done, n);
        e != 0 && e != EINTR) {
      fail("cannot write " + name_, e);
      return;
    }
    if (n == 0) {
      fail("cannot write " + name_, EIO);
      return;
    }
    done += n;
  }
  if (const int e = folder_->sync(fd_); e != 0) fail("cannot write " + name_, e);
}

}  // namespace kiihdytys::recording
