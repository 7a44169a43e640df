#pragma once

#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

#include "app/careers/career_keeper.h"
#include "career/snapshot.h"

namespace kiihdytys::keeping {

// Writes the snapshots on a thread of its own, so that a slow disk's fsync never holds up the
// picture the game shows next. Only the latest waiting snapshot is written: one taken while the
// last is still being written replaces any that waits.
class KeptInBackground {
 public:
  explicit KeptInBackground(CareerKeeper& keeper);
  // Writes what still waits, then stops.
  ~KeptInBackground();
  KeptInBackground(const KeptInBackground&) = delete;
  KeptInBackground& operator=(const KeptInBackground&) = delete;

  void keep(const career::Snapshot& s);

 private:
  void run();

  CareerKeeper& keeper_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::optional<career::Snapshot> waiting_;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace kiihdytys::keeping
