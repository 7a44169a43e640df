// The recordings the desktop keeps: their names, the twenty newest kept, every piece on disk
// as it is handed over; and a kept recording played as the window plays it.
#include "app/recording/recording_folder.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "app/careers/career_keeper.h"
#include "app/recording/session.h"
#include "app/replay/replay.h"
#include "flow/flow.h"
#include "platform/headless.h"
#include "support/replays.h"

namespace kiihdytys::recording {
namespace {

namespace fs = std::filesystem;

struct TempFolder {
  explicit TempFolder(const std::string& name)
      : path(fs::path(::testing::TempDir()) /
             ("recordings_" + std::to_string(::getpid()) + "_" + name)) {
    fs::remove_all(path);
    fs::create_directories(path);
  }
  ~TempFolder() { fs::remove_all(path); }
  std::unique_ptr<keeping::Folder> open() const {
    std::string why;
    auto folder = keeping::open_folder(path.string(), why);
    EXPECT_TRUE(folder) << why;
    return folder;
  }
  fs::path path;
};

void touch(const fs::path& p) {
  std::ofstream(p) << "x";
}

constexpr std::int64_t kChristmas = 1798113785;  // 2026-12-24 12:03:05 UTC

TEST(RecordingNames, AreTheStartThenTheDriverMadeSafe) {
  EXPECT_EQ(recording_name("Ville", kChristmas), "20261224-120305-Ville.txt");
  EXPECT_EQ(recording_name("../a b", kChristmas), "20261224-120305-a_b.txt");
  EXPECT_EQ(recording_name("Äijä", kChristmas), "20261224-120305-Äijä.txt");
  EXPECT_EQ(recording_name("", kChristmas).substr(0, 15), "20261224-120305");
}

// A new session's recording takes the place of the oldest past twenty; the player's own files
// and names the game never gives stay.
TEST(RecordingFolder, KeepsTheTwentyNewest) {
  TempFolder dir("newest");
  for (int day = 1; day <= 25; ++day) {
    touch(dir.path /
          ("202612" + std::string(day < 10 ? "0" : "") + std::to_string(day) + "-120000-Old.txt"));
  }
  touch(dir.path / "notes.txt");
  touch(dir.path / "20261201-120000-Old.txt.bak");
  {
    RecordingFile file(
        dir.open(), [](const std::string& w) { ADD_FAILURE() << w; },
        [] { return kChristmas + 86400; });
    file.append("first\n", "Ville");
    file.append("second\n", "Ville");
    file.flush();
    EXPECT_EQ(file.name(), "20261225-120305-Ville.txt");
  }
  auto folder = dir.open();
  const auto kept = kept_recordings(*folder);
  ASSERT_EQ(kept.size(), kKeptRecordings);
  EXPECT_EQ(kept.front(), "20261225-120305-Ville.txt");
  EXPECT_EQ(kept.back(), "20261207-120000-Old.txt");
  EXPECT_TRUE(fs::exists(dir.path / "notes.txt"));
  EXPECT_TRUE(fs::exists(dir.path / "20261201-120000-Old.txt.bak"));
  EXPECT_EQ(testing::read_text(dir.path / kept.front()), "first\nsecond\n");
}

// Two games started in the same second by drivers of the same name keep two recordings.
TEST(RecordingFolder, TwoSessionsOfOneSecondKeepTwoFiles) {
  TempFolder dir("twice");
  const auto clock = [] { return kChristmas; };
  const auto warn = [](const std::string& w) { ADD_FAILURE() << w; };
  RecordingFile a(dir.open(), warn, clock);
  RecordingFile b(dir.open(), warn, clock);
  a.append("a\n", "Ville");
  a.flush();
  b.append("b\n", "Ville");
  b.flush();
  EXPECT_EQ(a.name(), "20261224-120305-Ville.txt");
  EXPECT_EQ(b.name(), "20261224-120305-Ville-2.txt");
  EXPECT_EQ(testing::read_text(dir.path / b.name()), "b\n");
}

// --record FILE: a file of the player's naming replaces what is there, never through a link.
TEST(RecordingFolder, AChosenFileIsReplacedNotFollowed) {
  TempFolder dir("chosen");
  touch(dir.path / "elsewhere.txt");
  fs::create_symlink(dir.path / "elsewhere.txt", dir.path / "mine.txt");
  {
    RecordingFile file(dir.open(), "mine.txt", [](const std::string& w) { ADD_FAILURE() << w; });
    file.append("recording\n", "Ville");
  }
  EXPECT_FALSE(fs::is_symlink(dir.path / "mine.txt"));
  EXPECT_EQ(testing::read_text(dir.path / "mine.txt"), "recording\n");
  EXPECT_EQ(testing::read_text(dir.path / "elsewhere.txt"), "x");
}

// The desktop's session on a headless machine: the recording it writes, played as the window
// plays it (PlaybackBackend), comes to the same career and picture.
TEST(DesktopSession, ItsRecordingPlaysInTheWindowAsItWasPlayed) {
  TempFolder dir("session");
  platform::HeadlessBackend keys;
  for (const char* k : {"T", "e", "s", "t", "i", "\r"}) keys.feed(k);
  for (int i = 0; i < 5; ++i) keys.feed(platform::kKeyDown);
  keys.feed(platform::kKeySpace);
  keys.feed(platform::kKeySpace);
  keys.feed(platform::kKeyDown);
  keys.feed(platform::kKeySpace);
  // Ends where the keys run out: the port stopping the game, as a closed window does.
  keys.onIdle = [](platform::Machine& m) { m.end_program(); };
  platform::Machine machine(keys);
  keeping::CareerOptions options;
  options.stateDir = (dir.path / "careers").string();
  keeping::CareerKeeper keeper(options, [](const std::string& w) { ADD_FAILURE() << w; });
  std::string name;
  {
    RecordingFile file(dir.open(), [](const std::string& w) { ADD_FAILURE() << w; });
    play_recorded(machine, keeper, options, &file, [] { return true; });
    file.flush();
    name = file.name();
  }
  const std::string text = testing::read_text(dir.path / name);
  ASSERT_NE(text.find(" end\n"), std::string::npos) << text;

  std::string why;
  const auto recording = load_recording((dir.path / name).string(), why);
  ASSERT_TRUE(recording) << why;
  platform::HeadlessBackend shown;
  shown.onIdle = [](platform::Machine&) {};
  PlaybackBackend playback(shown, *recording);
  platform::Machine again(playback);
  career::Session session(again);
  playback.start(session);
  flow::run_flow(session);
  EXPECT_EQ(playback.fault(), "");
  EXPECT_EQ(again.now(), machine.now());
  EXPECT_TRUE(again.screen().pixels() == machine.screen().pixels());
  EXPECT_EQ(session.state.carName, "Fiat 127");
}

// Closed on its title screen, the game has no career and keeps no recording.
TEST(DesktopSession, ASessionThatNeverReachedTheGarageLeavesNoRecording) {
  TempFolder dir("title");
  platform::HeadlessBackend keys;
  keys.feed("T");
  keys.onIdle = [](platform::Machine& m) { m.end_program(); };
  platform::Machine machine(keys);
  keeping::CareerOptions options;
  options.stateDir = (dir.path / "careers").string();
  keeping::CareerKeeper keeper(options, [](const std::string& w) { ADD_FAILURE() << w; });
  {
    RecordingFile file(dir.open(), [](const std::string& w) { ADD_FAILURE() << w; });
    play_recorded(machine, keeper, options, &file, [] { return true; });
  }
  auto folder = dir.open();
  EXPECT_TRUE(kept_recordings(*folder).empty());
}

TEST(LoadRecording, NamesTheFileAndWhatIsWrong) {
  TempFolder dir("load");
  touch(dir.path / "garbage.txt");
  fs::create_directory(dir.path / "folder.txt");
  std::string why;
  EXPECT_FALSE(load_recording((dir.path / "missing.txt").string(), why));
  EXPECT_EQ(why, (dir.path / "missing.txt").string() + ": No such file or directory");
  EXPECT_FALSE(load_recording((dir.path / "folder.txt").string(), why));
  EXPECT_EQ(why, (dir.path / "folder.txt").string() + ": not a regular file");
  EXPECT_FALSE(load_recording((dir.path / "garbage.txt").string(), why));
  EXPECT_EQ(why, (dir.path / "garbage.txt").string() +
                     ": line 1: not a recording (it begins with no 'recording' line)");
}

}  // namespace
}  // namespace kiihdytys::recording
