// The settings file: good, bad and unreadable files, the round trip, and writing where it cannot.

#include "app/settings.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <ostream>
#include <string>

#include "support/faulty_folder.h"

namespace kiihdytys::app {
namespace {

namespace fs = std::filesystem;
using platform::SdlOptions;
using Scale = SdlOptions::Scale;

// A fresh folder of its own for each test, removed afterwards.
class SettingsFiles : public testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps simultaneous runs apart, the test name the tests of one run. A
    // parameterized test's name holds a slash, as in LoadsOrWarnsOnceWithTheDefaults/Empty, so
    // dir_ can be two levels deep and needs create_directories.
    const auto* info = testing::UnitTest::GetInstance()->current_test_info();
    dir_ = fs::temp_directory_path() /
           ("kiihdytys_settings_" + std::to_string(::getpid()) + "_" + info->name());
    // A run that died before its TearDown may have had the same process id, so leftovers go first;
    // remove_all accepts a path that is not there.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override {
    // The overloads that take an error code report trouble in it instead of throwing, so a failed
    // cleanup does not fail the test.
    std::error_code ec;
    // Gives the owner's rights back on dir_ alone, not on folders inside it. The empty "ro" folder
    // of the ReadOnlyFolder case goes all the same, since removing an empty folder takes write
    // permission on its parent.
    fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(dir_, ec);
  }
  fs::path write(const std::string& name, const std::string& text) {
    const auto path = dir_ / name;
    // The stream is a temporary, flushed and closed at the end of this statement, so the file is
    // complete before load_settings gets its path.
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
  fs::path dir_;
};

// A good row must give the options in want and no warning. A bad row is judged by its warning and
// want goes unread, since the options must then be the defaults. The language comes last, with a
// default, so that English rows can leave it out.
struct FileCase {
  // Becomes the end of the test's name, so it must be unique in the table and hold only letters,
  // digits and underscores.
  const char* name;
  const char* text;
  bool good;
  const char* warning;  // what the warning ends with, for a bad file
  SdlOptions want;      // for a good file
  Language language = Language::english;
};

// How a warning about the settings file ends, in each language.
std::string defaults_taken(Language language) {
  // The semicolon belongs to this ending, so the texts in the tables stop just short of it.
  return language == Language::finnish ? "; käytetään oletusasetuksia"
                                       : "; using the default settings";
}

// GoogleTest finds this through the argument's namespace, so it must stay beside FileCase; without
// it a failure would print the struct's raw bytes.
void PrintTo(const FileCase& c, std::ostream* os) {
  *os << c.name;
}

SdlOptions options(bool fullscreen, int width, int height, Scale scale, bool mute) {
  SdlOptions o;
  o.fullscreen = fullscreen;
  o.windowWidth = width;
  o.windowHeight = height;
  o.scale = scale;
  o.mute = mute;
  return o;
}

// Compares field by field, so a failure names the setting that differs. A field added to
// SdlOptions must be added here too, or a difference in it passes unnoticed.
void expect_same(const SdlOptions& got, const SdlOptions& want) {
  EXPECT_EQ(got.fullscreen, want.fullscreen);
  EXPECT_EQ(got.windowWidth, want.windowWidth);
  EXPECT_EQ(got.windowHeight, want.windowHeight);
  EXPECT_EQ(got.scale, want.scale);
  EXPECT_EQ(got.mute, want.mute);
  EXPECT_EQ(got.record, want.record);
}

// options() leaves record at its default, so the NoRecordings row needs a builder of its own.
SdlOptions not_recording() {
  SdlOptions o;
  o.record = false;
  return o;
}

// WithParamInterface adds only the parameter; TestWithParam would bring a second testing::Test
// beside the one in SettingsFiles.
class SettingsTable : public SettingsFiles, public testing::WithParamInterface<FileCase> {};

TEST_P(SettingsTable, LoadsOrWarnsOnceWithTheDefaults) {
  const auto& c = GetParam();
  const auto loaded = load_settings(write("kiihdytys.ini", c.text), Messages(c.language));
  if (c.good) {
    EXPECT_EQ(loaded.warning, "");
    expect_same(loaded.options, c.want);
    return;
  }
  EXPECT_EQ(loaded.warning.find('\n'), std::string::npos) << "one line";
  // With position 0, rfind can match only at the very start, which makes this a prefix test.
  EXPECT_EQ(loaded.warning.rfind("kiihdytys: ", 0), 0u) << loaded.warning;
  const std::string tail = c.warning + defaults_taken(c.language);
  // With a warning shorter than the tail, the unsigned subtraction below would wrap round and
  // substr would throw, so the test has to stop here.
  ASSERT_GE(loaded.warning.size(), tail.size());
  EXPECT_EQ(loaded.warning.substr(loaded.warning.size() - tail.size()), tail);
  // One bad setting costs the whole file: in HalfASize the width of 800 is well formed, yet the
  // result is the plain defaults and not a mix.
  expect_same(loaded.options, SdlOptions{});
}

// Lines count from 1, section headers included. LongValueCut holds 78 letters, of which the
// warning keeps 40 and an ellipsis. The lower bounds differ, 160 for the width and 120 for the
// height. HalfASize names no line, because only the two settings together are wrong. Unknown
// names, unknown sections and a known key outside its section give no warning.
INSTANTIATE_TEST_SUITE_P(
    Files, SettingsTable,
    testing::Values(
        FileCase{"Written",
                 "[window]\nfullscreen = true\nwidth = 1067\nheight = 800\n"
                 "scale = nearest\n[sound]\nmute = true\n",
                 true, "", options(true, 1067, 800, Scale::Nearest, true)},
        FileCase{"Empty", "", true, "", SdlOptions{}},
        FileCase{"ByteOrderMark", "\xEF\xBB\xBF[sound]\nmute = true\n", true, "",
                 options(false, 0, 0, Scale::Sharp, true)},
        FileCase{
            "LongValueCut",
            "[window]\nscale = "
            "abcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyz\n",
            false,
            "line 2: expected sharp or nearest, not 'abcdefghijklmnopqrstuvwxyzabcdefghijklmn…'",
            {}},
        FileCase{"NoRecordings", "[recordings]\nrecord = false\n", true, "", not_recording()},
        FileCase{"BadRecord",
                 "[recordings]\nrecord = sometimes\n",
                 false,
                 "line 2: expected true or false, not 'sometimes'",
                 {}},
        FileCase{"CommentsBlanksCrlfAndSpaces",
                 "# mine\r\n\r\n; old style\r\n  [ window ]  \r\n width=800 \r\nheight=600\r\n",
                 true, "", options(false, 800, 600, Scale::Sharp, false)},
        FileCase{"DefaultSize", "[window]\nwidth = 0\nheight = 0\n", true, "", SdlOptions{}},
        FileCase{"UnknownSettingsPassedOver",
                 "[window]\ncolour = blue\n[later]\nmute = yes\n[sound]\nmute = on\n", true, "",
                 options(false, 0, 0, Scale::Sharp, true)},
        FileCase{"KeyOutsideItsSection", "mute = true\n", true, "", SdlOptions{}},
        FileCase{"NoEquals", "[window]\nfullscreen\n", false, "line 2: expected NAME = VALUE", {}},
        FileCase{"OpenSection",
                 "[window\nwidth = 800\n",
                 false,
                 "line 1: a section needs its closing ]",
                 {}},
        FileCase{"BadBool",
                 "[sound]\nmute = loud\n",
                 false,
                 "line 2: expected true or false, not 'loud'",
                 {}},
        FileCase{"BadScale",
                 "[window]\nscale = blurry\n",
                 false,
                 "line 2: expected sharp or nearest, not 'blurry'",
                 {}},
        FileCase{"NotANumber",
                 "[window]\nwidth = wide\n",
                 false,
                 "line 2: expected 0 or 160 to 16384, not 'wide'",
                 {}},
        FileCase{"TooSmall",
                 "[window]\nwidth = 20\n",
                 false,
                 "line 2: expected 0 or 160 to 16384, not '20'",
                 {}},
        FileCase{"TooLarge",
                 "[window]\nheight = 70000\n",
                 false,
                 "line 2: expected 0 or 120 to 16384, not '70000'",
                 {}},
        FileCase{"HalfASize",
                 "[window]\nwidth = 800\n",
                 false,
                 "width and height must both be 0 or both be set",
                 {}},
        // The player's language: Finnish under a Finnish locale, every blank filled.
        FileCase{"BadBoolInFinnish",
                 "[sound]\nmute = kova\n",
                 false,
                 "rivi 2: odotettiin true tai false, ei 'kova'",
                 {},
                 Language::finnish},
        FileCase{"TooLargeInFinnish",
                 "[window]\nheight = 70000\n",
                 false,
                 "rivi 2: odotettiin 0 tai 120 - 16384, ei '70000'",
                 {},
                 Language::finnish},
        FileCase{"HalfASizeInFinnish",
                 "[window]\nwidth = 800\n",
                 false,
                 "leveys ja korkeus ovat joko molemmat 0 tai kumpikin annettu",
                 {},
                 Language::finnish},
        FileCase{"Binary",
                 "\x7f"
                 "ELF\x01\x02\n\x00\x00",
                 false,
                 "line 1: expected NAME = VALUE",
                 {}}),
    [](const testing::TestParamInfo<FileCase>& test) { return std::string(test.param.name); });

// The folder is missing as well as the file, and that too must pass without a warning.
TEST_F(SettingsFiles, AMissingFileIsTheDefaultsWithoutAWord) {
  const auto loaded = load_settings(dir_ / "none" / "kiihdytys.ini");
  EXPECT_EQ(loaded.warning, "");
  expect_same(loaded.options, SdlOptions{});
}

// What is not a regular file of at most 64 KiB is never read: the game starts at once, with the
// defaults and one line (a FIFO would hold it before its window, /dev/zero would fill memory).
TEST_F(SettingsFiles, AnUnreadableFileWarnsOnce) {
  struct Case {
    const char* name;
    // A plain function pointer, so the lambdas below can capture nothing. A failed ASSERT inside
    // one leaves only that lambda, and the loop goes on.
    void (*make)(const fs::path& file);
    const char* says;
    Language language = Language::english;
  };
  // 65537 is 64 * 1024 + 1, one byte over the limit. The text is a single line of #, which is an
  // ordinary comment, so only its size can get it refused.
  const Case cases[] = {
      // A folder where the file should be cannot be read as one, even by root.
      {"Folder", [](const fs::path& f) { fs::create_directories(f); }, "not a regular file"},
      {"Fifo", [](const fs::path& f) { ASSERT_EQ(::mkfifo(f.c_str(), 0600), 0); },
       "not a regular file"},
      {"LinkToDevZero", [](const fs::path& f) { fs::create_symlink("/dev/zero", f); },
       "not a regular file"},
      {"Larger", [](const fs::path& f) { std::ofstream(f) << std::string(65537, '#'); },
       "larger than 64 KiB"},
      {"FifoInFinnish", [](const fs::path& f) { ASSERT_EQ(::mkfifo(f.c_str(), 0600), 0); },
       "ei tavallinen tiedosto", Language::finnish},
      {"LargerInFinnish", [](const fs::path& f) { std::ofstream(f) << std::string(65537, '#'); },
       "suurempi kuin 64 KiB", Language::finnish},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A folder for each case keeps the FIFO or link of one out of the way of the next, so the case
    // names must differ.
    const fs::path file = dir_ / c.name / "kiihdytys.ini";
    fs::create_directories(file.parent_path());
    c.make(file);
    // A loader that opened the FIFO and waited for a writer would hang here rather than fail.
    const auto loaded = load_settings(file, Messages(c.language));
    EXPECT_EQ(loaded.warning, c.language == Language::finnish
                                  ? "kiihdytys: tiedostoa " + file.string() + " ei voi lukea (" +
                                        c.says + ")" + defaults_taken(c.language)
                                  : "kiihdytys: cannot read " + file.string() + " (" + c.says +
                                        ")" + defaults_taken(c.language));
    expect_same(loaded.options, SdlOptions{});
  }
}

// The settings' writer is the careers' durable one: a disk that fills midway leaves the old file
// whole and no temporary beside it.
TEST_F(SettingsFiles, AWriteThatFailsMidwayLeavesTheOldFile) {
  // These differ from the options saved below in each of the five fields options() sets, so any
  // part of a failed save that reached the file would show.
  const auto first = options(true, 1280, 800, Scale::Nearest, true);
  ASSERT_EQ(save_settings(dir_ / "kiihdytys.ini", first), "");
  std::string why;
  keeping::FaultyFolder full(keeping::open_folder(dir_.string(), why),
                             keeping::FaultyFolder::Step::write, ENOSPC);
  const std::string failed =
      save_settings(full, "kiihdytys.ini", options(false, 640, 480, Scale::Sharp, false));
  // The message must give the full path, although this form of save_settings gets a folder object
  // and a bare file name.
  EXPECT_EQ(failed, "kiihdytys: cannot save the settings in " + (dir_ / "kiihdytys.ini").string() +
                        ": writing: " + std::strerror(ENOSPC));
  EXPECT_EQ(save_settings(full, "kiihdytys.ini", options(false, 640, 480, Scale::Sharp, false),
                          Messages(Language::finnish)),
            "kiihdytys: asetuksia ei voi tallentaa tiedostoon " +
                (dir_ / "kiihdytys.ini").string() + ": kirjoitus: " + std::strerror(ENOSPC));
  expect_same(load_settings(dir_ / "kiihdytys.ini").options, first);
  // A default-made directory_iterator is the end, so this counts the entries of dir_: the old file
  // and nothing else.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
}

TEST_F(SettingsFiles, WhatIsSavedLoadsBackAndReplacesTheOldFileWhole) {
  // Neither "new" nor "folder" exists yet, so the save has to make both.
  const auto file = dir_ / "new" / "folder" / "kiihdytys.ini";
  const auto first = options(true, 1280, 800, Scale::Nearest, true);
  ASSERT_EQ(save_settings(file, first), "");
  expect_same(load_settings(file).options, first);

  const auto second = options(false, 640, 480, Scale::Sharp, false);
  ASSERT_EQ(save_settings(file, second), "");
  const auto loaded = load_settings(file);
  EXPECT_EQ(loaded.warning, "");
  expect_same(loaded.options, second);
  // No temporary file is left beside it.
  int files = 0;
  for (const auto& entry : fs::directory_iterator(file.parent_path())) {
    ++files;
    // The name matters as well as the count: a temporary left alone would also count as one file.
    EXPECT_EQ(entry.path().filename(), "kiihdytys.ini");
  }
  EXPECT_EQ(files, 1);
}

// The table holds a function instead of a path because it is built before SetUp has made dir_.
struct Unwritable {
  const char* name;
  // Makes the place for the file in dir unusable; returns the file's path.
  fs::path (*spoil)(const fs::path& dir);
};

void PrintTo(const Unwritable& c, std::ostream* os) {
  *os << c.name;
}

class UnwritableTable : public SettingsFiles, public testing::WithParamInterface<Unwritable> {};

TEST_P(UnwritableTable, SaysWhyInOneLine) {
  const auto file = GetParam().spoil(dir_);
  // File access goes by the effective user, hence geteuid. The row is found by its name, so
  // renaming it in the table means changing it here.
  if (::geteuid() == 0 && std::string(GetParam().name) == "ReadOnlyFolder") {
    GTEST_SKIP() << "root writes into read-only folders";
  }
  const auto failed = save_settings(file, options(true, 800, 600, Scale::Sharp, true));
  // Only the start is fixed; the reason after the colon depends on the place.
  EXPECT_EQ(failed.rfind("kiihdytys: cannot save the settings in " + file.string() + ": ", 0), 0u)
      << failed;
  EXPECT_EQ(failed.find('\n'), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Places, UnwritableTable,
    testing::Values(Unwritable{"FolderIsAFile",
                               [](const fs::path& dir) {
                                 // A regular file takes the name the folder needs, so nothing can
                                 // be made below it, whatever the user's rights.
                                 std::ofstream(dir / "kiihdytys") << "not a folder";
                                 return dir / "kiihdytys" / "kiihdytys.ini";
                               }},
                    Unwritable{"FileIsAFolder",
                               [](const fs::path& dir) {
                                 // rename cannot put a file over a folder that holds something.
                                 fs::create_directories(dir / "kiihdytys.ini" / "inside");
                                 return dir / "kiihdytys.ini";
                               }},
                    Unwritable{"NoFoldersThere",
                               [](const fs::path&) {
                                 // Nobody, root included, makes folders in /proc.
                                 return fs::path("/proc/kiihdytys/kiihdytys.ini");
                               }},
                    Unwritable{"ReadOnlyFolder",
                               [](const fs::path& dir) {
                                 fs::create_directories(dir / "ro");
                                 // permissions() replaces the old mode by default, so the write
                                 // bit goes: the folder can be entered and listed but takes no new
                                 // file.
                                 fs::permissions(dir / "ro",
                                                 fs::perms::owner_read | fs::perms::owner_exec);
                                 return dir / "ro" / "kiihdytys.ini";
                               }}),
    [](const testing::TestParamInfo<Unwritable>& test) { return std::string(test.param.name); });

// The checks are EXPECTs, not ASSERTs, so a failure still reaches the lines at the end that
// restore the environment, which other tests in this process share.
TEST_F(SettingsFiles, TheFolderFollowsXdgConfigHome) {
  const char* oldConfig = std::getenv("XDG_CONFIG_HOME");
  const char* oldHome = std::getenv("HOME");
  // Copied at once, because a later setenv may change or free what getenv pointed to.
  const std::string savedConfig = oldConfig ? oldConfig : "";
  const std::string savedHome = oldHome ? oldHome : "";

  ::setenv("HOME", "/home/pelaaja", 1);
  ::setenv("XDG_CONFIG_HOME", "/tmp/conf", 1);
  EXPECT_EQ(settings_path(), fs::path("/tmp/conf/kiihdytys/kiihdytys.ini"));
  ::setenv("XDG_CONFIG_HOME", "", 1);
  // An empty XDG_CONFIG_HOME counts as unset, which leaves .config under HOME.
  EXPECT_EQ(settings_path(), fs::path("/home/pelaaja/.config/kiihdytys/kiihdytys.ini"));
  // A relative XDG_CONFIG_HOME is not to be used.
  ::setenv("XDG_CONFIG_HOME", "conf", 1);
  EXPECT_EQ(settings_path(), fs::path("/home/pelaaja/.config/kiihdytys/kiihdytys.ini"));
  // A relative HOME counts as none, as it does for the careers.
  ::setenv("HOME", "pelaaja", 1);
  // With both relative there is no path at all, rather than one that would depend on the working
  // directory.
  EXPECT_EQ(settings_path(), std::nullopt);
  ::unsetenv("XDG_CONFIG_HOME");
  ::unsetenv("HOME");
  EXPECT_EQ(settings_path(), std::nullopt);

  // The old pointers are only tested for null here, which tells a variable that was unset from one
  // that was empty.
  oldConfig ? ::setenv("XDG_CONFIG_HOME", savedConfig.c_str(), 1) : ::unsetenv("XDG_CONFIG_HOME");
  oldHome ? ::setenv("HOME", savedHome.c_str(), 1) : ::unsetenv("HOME");
}

}  // namespace
}  // namespace kiihdytys::app
