/*
 * Runs a career while its key changes are recorded, and plays such a recording back. When
 * recording, the Recorder observes the machine's keys, and each career snapshot moves what it has
 * gathered so far into the RecordingFile; the remainder follows after the game. When playing back,
 * start restores the career the recording continues, then each wait point applies the events that
 * are due there, in order, before the game goes on.
 */
#include "app/recording/session.h"

#include "app/careers/kept_in_background.h"
#include "career/snapshot.h"
#include "flow/flow.h"
#include "platform/cp437.h"

namespace kiihdytys::recording {

career::ScreenId play_recorded(platform::Machine& machine, keeping::CareerKeeper& keeper,
                               const keeping::CareerOptions& options, RecordingFile* file,
                               const std::function<bool()>& portStopped) {
  career::Session session(machine);
  std::optional<keeping::KeptCareer> from;
  if (options.continueCareer) {
    if (auto k = keeper.take_up(options.continueName)) {
      career::restore(session, *k);
      from = keeping::KeptCareer{*k, 0, 0};
    }
  }
  std::optional<Recorder> recorder;
  if (file) {
    recorder.emplace(machine, from);
    machine.keys().observe(&*recorder);
  }
  const auto driver = [&session] { return platform::cp437_to_utf8(session.state.playerName); };
  career::ScreenId last{};
  bool snapshots = false;
  {
    // The callback below refers to this object, which is gone after the block, so the game has to
    // run to its end inside it.
    keeping::KeptInBackground kept(keeper);
    session.keepCareer = [&](const career::Snapshot& s) {
      kept.keep(s);
      snapshots = true;
      if (file) file->append(recorder->take_new(), driver());
    };
    last = flow::run_flow(session);
  }
  // A game left on its title screen has no career, and leaves no recording in place of one.
  if (file && snapshots) {
    machine.keys().observe(nullptr);
    // The end is noted before the last take_new, so that it goes out with the final piece.
    if (portStopped && portStopped()) recorder->end();
    file->append(recorder->take_new(), driver());
  }
  return last;
}

void PlaybackBackend::start(career::Session& session) const {
  if (recording_.from) career::restore(session, recording_.from->snapshot);
}

void PlaybackBackend::wait_point(platform::Machine& machine, platform::WaitKind kind) {
  shown_.wait_point(machine, kind);
  const std::vector<Event>& events = recording_.events;
  const std::size_t before = next_;
  while (next_ < events.size()) {
    const Event& e = events[next_];
    const Due d = due(machine.wait_point_mark(), e.at);
    // Not due yet: next_ stays on this event and the next wait point tests it again.
    if (d == Due::Before) return;
    if (d == Due::Past) {
      fault_ = "the game passed the wait point of change " + std::to_string(next_ + 1) +
               " without stopping there";
      machine.end_program();
    }
    ++next_;
    if (e.kind == Event::Kind::End) machine.end_program();
    if (!apply(machine.keys(), e, fault_)) machine.end_program();
  }
  // Past the last change: once the game has taken its keys and asks for more, it has played
  // the whole recording.
  if (next_ != before) return;
  // A call that has just applied a change returned above, so the game gets a chance to read those
  // keys before an empty buffer counts as the end.
  if (kind == platform::WaitKind::Poll && machine.keys().empty()) machine.end_program();
}

}  // namespace kiihdytys::recording
