/*
 * Plays a session while a second thread saves its snapshots. The game's thread leaves a snapshot
 * in waiting_ and wakes run(), which takes it out under the mutex and writes it with the mutex
 * released, so keep() never waits for a write.
 */
#include "app/careers/kept_in_background.h"

#include "flow/flow.h"

namespace kiihdytys::keeping {

// thread_ is the last member, so the mutex, the condition and the flags exist before run() uses
// them.
KeptInBackground::KeptInBackground(CareerKeeper& keeper)
    : keeper_(keeper), thread_([this] { run(); }) {}

KeptInBackground::~KeptInBackground() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_one();
  thread_.join();
}

void KeptInBackground::keep(const career::Snapshot& s) {
  {
    std::lock_guard lock(mutex_);
    waiting_ = s;
  }
  wake_.notify_one();
}

void KeptInBackground::run() {
  for (;;) {
    std::optional<career::Snapshot> next;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return waiting_ || stopping_; });
      // Checked before stopping_, so a snapshot left at shutdown is still written.
      if (!waiting_) return;
      next = std::move(waiting_);
      // A moved-from optional still holds a value; without the reset the loop would write again.
      waiting_.reset();
    }
    keeper_.keep(*next);
  }
}

career::ScreenId play_kept(platform::Machine& machine, CareerKeeper& keeper,
                           const CareerOptions& options) {
  career::Session session(machine);
  if (options.continueCareer) {
    if (auto k = keeper.take_up(options.continueName)) career::restore(session, *k);
  }
  // Declared after session, so it is destroyed first and its thread has finished before the
  // session goes.
  KeptInBackground writer(keeper);
  session.keepCareer = [&writer](const career::Snapshot& s) { writer.keep(s); };
  return flow::run_flow(session);
}

}  // namespace kiihdytys::keeping
