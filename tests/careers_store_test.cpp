// The kept careers' files: the writer under failing file systems, bad files set aside, names
// made safe, and the options.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <bit>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#if __has_include(<CLI/CLI.hpp>)
#include <CLI/CLI.hpp>
#endif

#include "app/careers/career_cli.h"
#include "app/careers/career_keeper.h"
#include "app/careers/career_store.h"
#include "app/careers/kept_career.h"
#include "app/careers/kept_in_background.h"
#include "app/careers/key_value_folder.h"
#include "app/careers/record_json.h"
#include "app/careers/safe_files.h"
#include "support/faulty_folder.h"

namespace kiihdytys::keeping {
namespace {

namespace fs = std::filesystem;

// A fresh folder of its own for each test, removed afterwards.
class TempFolder {
 public:
  // The name is built from the running test, so this has to be made inside one. Two folders alive
  // at once in the same test would share a path, and the second would empty the first; the loops
  // below make one per round for that reason.
  TempFolder() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "_" + info->name();
    for (char& c : name) {
      // Parameterised tests have slashes in their names, as in Faults/WriterUnderFaults, which
      // would otherwise become extra folder levels.
      if (c == '/') c = '_';
    }
    // The process number keeps test runs side by side out of each other's folders.
    root = fs::path(::testing::TempDir()) / ("careers_" + std::to_string(::getpid()) + "_" + name);
    // Clears what a run that was cut off may have left under the same name.
    fs::remove_all(root);
    // The careers go one level below root, so that a test can put things beside the folder and see
    // whether the store touches them.
    path = root / "state";
    fs::create_directories(path);
  }
  ~TempFolder() { fs::remove_all(root); }
  fs::path root;
  fs::path path;
};

// Gives an empty string for a file that is not there, so compare with a text that is not empty
// when the file's presence matters.
std::string read_text(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The stream is a temporary that closes at the end of the statement, so the text is in the file
// when this returns.
void write_text(const fs::path& p, const std::string& text) {
  std::ofstream(p, std::ios::binary) << text;
}

// The money tells one snapshot from another in these tests, and the saving time grows with it: 200
// counts as saved 100 seconds after 100.
KeptCareer career_with(std::int16_t money) {
  KeptCareer k;
  k.snapshot.state.playerName = "Ville";
  k.snapshot.state.money = money;
  // bad_files() looks for these values as literal text, such as "fuel": 40 and "state": 327680. A
  // change here has to be made there as well.
  k.snapshot.state.fuel = 40;
  k.snapshot.state.markerY = 45;
  k.snapshot.randomState = 327680;
  k.startedAt = 1766577600;
  k.savedAt = 1766577600 + money;
  return k;
}

// Sorted, because a directory is read in no fixed order. Hidden names are listed too, so a
// temporary file left behind shows up in the comparisons.
std::vector<std::string> names_in(const fs::path& p) {
  std::vector<std::string> out;
  for (const auto& e : fs::directory_iterator(p)) out.push_back(e.path().filename().string());
  std::sort(out.begin(), out.end());
  return out;
}

// ---- The writer under faults -------------------------------------------------------------

struct FaultCase {
  const char* name;
  FaultyFolder::Step step;
  // The errno that the failing step gives, and whose text the warning must carry. It is 0 for
  // ShortWrites, where nothing fails in the end.
  int error;
  bool written;  // the new snapshot is kept all the same
};

void PrintTo(const FaultCase& c, std::ostream* os) {
  *os << c.name;
}

class WriterUnderFaults : public ::testing::TestWithParam<FaultCase> {};

// Two good snapshots are kept first, then two more through a folder with one faulty step, and the
// result is read through a plain folder again. Either both new ones are there or the old pair is
// untouched.
TEST_P(WriterUnderFaults, LosesNothingAlreadyKept) {
  const FaultCase& c = GetParam();
  TempFolder dir;
  std::string why;
  std::vector<std::string> warnings;
  const Warn warn = [&](const std::string& w) { warnings.push_back(w); };
  {
    // The block ends the first store and its folder before the faulty one opens the same place. It
    // leaves 200 in Ville-1.json and 100 in Ville-1.bak.
    auto real = open_folder(dir.path.string(), why);
    CareerStore store(*real, warn);
    ASSERT_TRUE(store.keep("Ville-1", career_with(100)));
    ASSERT_TRUE(store.keep("Ville-1", career_with(200)));
  }
  FaultyFolder faulty(open_folder(dir.path.string(), why), c.step, c.error);
  CareerStore store(faulty, warn);
  EXPECT_EQ(store.keep("Ville-1", career_with(300)), c.written);
  // The second attempt shows two things: a failed keep() can be tried again without harming the
  // files, and its failure is not said a second time.
  EXPECT_EQ(store.keep("Ville-1", career_with(400)), c.written);
  // Said once, not at every snapshot.
  EXPECT_EQ(warnings.size(), c.written ? 0u : 1u);
  if (!warnings.empty()) {
    // The player has to learn which folder is meant and why the writing failed, so both the path
    // and the system's error text are looked for.
    EXPECT_NE(warnings[0].find(dir.path.string()), std::string::npos) << warnings[0];
    EXPECT_NE(warnings[0].find(std::strerror(c.error)), std::string::npos) << warnings[0];
  }

  auto real = open_folder(dir.path.string(), why);
  CareerStore reader(*real, warn);
  const auto latest = reader.load("Ville-1");
  ASSERT_TRUE(latest) << "the career was lost";
  // With the fault the last good snapshot is still 200; where the writes got through in pieces it
  // is the newest, 400.
  EXPECT_EQ(latest->snapshot.state.money, c.written ? 400 : 200);
  // The one before is kept as well; no temporary file is left behind.
  std::string text;
  ASSERT_EQ(real->read("Ville-1.bak", text), 0);
  // The backup is one step behind: 300 behind 400, or 100 behind 200. The old pair has to hold
  // even when it is a rename that fails.
  EXPECT_EQ(read_kept_career(text, why)->snapshot.state.money, c.written ? 300 : 100);
  EXPECT_EQ(names_in(dir.path), (std::vector<std::string>{"Ville-1.bak", "Ville-1.json"}));
  EXPECT_EQ(warnings.size(), c.written ? 0u : 1u) << "reading found a broken file";
}

// ShortWrites is the one case that succeeds: a write that takes only a part has to be continued.
// WritesGoNowhere is its limit, where no progress has to end as an error and not as an endless
// loop.
INSTANTIATE_TEST_SUITE_P(
    Faults, WriterUnderFaults,
    ::testing::Values(FaultCase{"ShortWrites", FaultyFolder::Step::shortWrites, 0, true},
                      FaultCase{"DiskFullMidway", FaultyFolder::Step::write, ENOSPC, false},
                      FaultCase{"WritesGoNowhere", FaultyFolder::Step::noProgress, ENOSPC, false},
                      FaultCase{"ReadOnlyFolder", FaultyFolder::Step::create, EROFS, false},
                      FaultCase{"FsyncFails", FaultyFolder::Step::sync, EIO, false},
                      FaultCase{"CloseFails", FaultyFolder::Step::close, EIO, false},
                      FaultCase{"KeepingTheOldFails", FaultyFolder::Step::renameOld, EROFS, false},
                      FaultCase{"RenameFails", FaultyFolder::Step::renameNew, EIO, false}),
    [](const auto& test) { return std::string(test.param.name); });

// Here the fault comes when the new file is already in its place. keep() returns false because the
// folder's entry may not be on the disk yet, but the snapshot can be read, so false does not mean
// that the old one is still current.
TEST(WriterUnderFaults, AFolderThatCannotBeFlushedIsSaidOnceAndTheCareerStillLoads) {
  TempFolder dir;
  std::string why;
  std::vector<std::string> warnings;
  FaultyFolder faulty(open_folder(dir.path.string(), why), FaultyFolder::Step::syncFolder, EIO);
  CareerStore store(faulty, [&](const std::string& w) { warnings.push_back(w); });
  EXPECT_FALSE(store.keep("Ville-1", career_with(100)));
  EXPECT_FALSE(store.keep("Ville-1", career_with(200)));
  EXPECT_EQ(warnings.size(), 1u);
  EXPECT_EQ(store.load("Ville-1")->snapshot.state.money, 200);
}

// ---- The record's reals ------------------------------------------------------------------

// Every real reads back as the same single-precision value, in the fewest digits, as the state
// output wrote it before the kept careers (whole ones without a point).
TEST(RecordReals, ReadBackExactlyInTheFewestDigits) {
  // The edges of the type: the largest finite value, the smallest normal one and the smallest
  // denormal, both zeros, and 16777217, which a float can only hold as 16777216.
  std::vector<float> values = {
      0.1f,   0.092f, 1e-7f,       39.7f, -0.5f, 3.4028235e38f, 1.17549435e-38f,
      1e-45f, 2.155f, 16777217.0f, 0.0f,  -0.0f};
  // A fixed start makes the same 20000 bit patterns on every run, so a failure can be repeated.
  // The arithmetic is unsigned and wraps by design.
  std::uint32_t bits = 12345;
  for (int i = 0; i < 20000; ++i) {
    bits = bits * 1664525u + 1013904223u;
    const float v = std::bit_cast<float>(bits);
    // Infinities and NaNs are bit patterns too, but JSON has no number for them.
    if (std::isfinite(v)) values.push_back(v);
  }
  for (float v : values) {
    const Json j = real_json(v);
    float back = 0;
    // Goes through dumped text and the parser, as a file does; comparing the Json value directly
    // would not show digits lost in writing.
    ASSERT_TRUE(read_real(Json::parse(j.dump()), back)) << j.dump();
    // The mask leaves the sign bit out, so that -0.0f may come back as 0.0f. For values with a
    // fraction the sign is compared in the text below.
    EXPECT_EQ(std::bit_cast<std::uint32_t>(back) & 0x7FFFFFFFu,
              std::bit_cast<std::uint32_t>(v) & 0x7FFFFFFFu)
        << j.dump();
    char buf[64];
    // Without a precision, to_chars gives the shortest text that reads back as the same float,
    // which makes it the measure for the fewest digits.
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    // Whole values are left out, as their text may differ from that of to_chars. The added line
    // break is the one that write_json ends with.
    if (v != std::floor(v)) {
      EXPECT_EQ(write_json(j), std::string(buf, r.ptr) + "\n");
    }
  }
}

// ---- Bad files ---------------------------------------------------------------------------

std::string good_text() {
  return kept_career_json(career_with(100));
}

// Changes the first match only. If the format changes and the text is no longer found, the
// expectation fails and replace() throws, so a case cannot pass quietly on an unchanged file.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
  const size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  return text.replace(at, from.size(), to);
}

struct BadFile {
  const char* name;
  std::string text;
  // A part of the warning that must appear. The empty string of the truncated cases is found in
  // every warning, so there only the refusal itself is checked.
  const char* says;
  bool leftInPlace = false;  // not bad, only not this version's: passed over, never renamed
};

// A career's text with its version nested deep or a record that has many more members than the
// format: refused without a crash, in bounded time.
std::string deep_version(std::size_t depth) {
  // The brackets balance, so the text is well formed and fails for its depth alone. At depth 70000
  // it has some 140000 characters, well below the 1 MiB limit that would otherwise refuse it
  // first.
  return "{\"format\": \"kiihdytys-career\", \"version\": " + std::string(depth, '[') +
         std::string(depth, ']') + "}";
}
// Each added member takes at most 13 characters, so 40000 of them make about half a mebibyte: the
// limit on members is met, not the one on size.
std::string wide_record(const std::string& good) {
  std::string members;
  for (int i = 0; i < 40000; ++i) members += "\"k" + std::to_string(i) + "\": 0, ";
  return replaced(good, "\"record\": {", "\"record\": {" + members);
}

std::vector<BadFile> bad_files() {
  // Most cases change one value of this text, so that nothing else in the file can be the reason
  // for the refusal.
  const std::string good = good_text();
  // The expected texts include the limits, such as 0..9 for a level or 80 characters for a name.
  // ThreePosts also depends on the writer's line breaks and indentation, since it looks for them
  // in the text.
  std::vector<BadFile> out = {
      {"Empty", "", "the file is empty"},
      {"NotJson", "kiihdytys", "not JSON, or cut short"},
      {"LaterVersion", replaced(good, "\"version\": 1", "\"version\": 2"),
       "version 2, this game reads version 1; left for the later version", true},
      {"EarlierVersion", replaced(good, "\"version\": 1", "\"version\": 0"),
       "version 0, this game reads version 1"},
      {"VersionNotANumber",
       replaced(good, "\"version\": 1", "\"version\": \"" + std::string(5000, 'x') + "\""),
       "version \"xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx…\", this game reads version 1"},
      {"VersionNestedDeep", deep_version(70000), "nested deeper than 8"},
      {"VersionAnObject", replaced(good, "\"version\": 1", "\"version\": {\"a\": [1]}"),
       "version an object, this game reads"},
      {"ARecordOfManyMembers", wide_record(good), "an object or array of more than 256 members"},
      {"LargerThanAMebibyte", good + std::string(1 << 20, ' '), "larger than 1 MiB"},
      {"NotACareer", "{\"version\": 1}", "not a kept career"},
      {"LevelOutOfRange", replaced(good, "\"engineLevel\": 0", "\"engineLevel\": 12"),
       "engineLevel is 12, outside 0..9"},
      {"HalfALevel", replaced(good, "\"tuneFlag1\": 0", "\"tuneFlag1\": 0.5"),
       "tuneFlag1 is not a whole number"},
      {"MoneyPastTheEnd", replaced(good, "\"money\": 100", "\"money\": 40000"),
       "money is 40000, outside the 16-bit integers"},
      {"TankOverfull", replaced(good, "\"fuel\": 40", "\"fuel\": 61"), "fuel is 61, outside"},
      {"MissingField", replaced(good, "\"stripes\": 0,", ""), "the record has no stripes"},
      {"NameOf200", replaced(good, "\"Ville\"", "\"" + std::string(200, 'a') + "\""),
       "playerName is 200 characters long, more than 80"},
      {"InvalidUtf8", replaced(good, "\"Ville\"", "\"Vi\xff\xfelle\""), "not JSON, or cut short"},
      {"LettersTheCodePageLacks", replaced(good, "\"Ville\"", "\"Vill\xe2\x82\xac\""),
       "playerName has characters the game's code page lacks"},
      {"RandomPast24Bits", replaced(good, "\"state\": 327680", "\"state\": 16777216"),
       "state is 16777216, out of range"},
      {"ThreePosts", replaced(good, "\"postX\": [\n      0,", "\"postX\": ["),
       "posts must hold four postX and four postY"},
  };
  // Cuts the good text after 10, 20, 30 characters and so on, always short of its full length.
  // Which message comes depends on where the cut falls, so none is asked for.
  for (size_t cut = 10; cut < good.size(); cut += 10) {
    out.push_back({"Truncated", good.substr(0, cut), ""});
  }
  return out;
}

// Each file is met twice: by a listing, which may only look, and by a load, which sets it aside.
// The order matters, as after the load there is nothing left to list.
TEST(BadCareerFiles, EachIsSaidSetAsideAndNeverLoaded) {
  for (const BadFile& b : bad_files()) {
    SCOPED_TRACE(b.name);
    TempFolder dir;
    write_text(dir.path / "Ville-1.json", b.text);
    std::string why;
    std::vector<std::string> warnings;
    auto folder = open_folder(dir.path.string(), why);
    // The fixed clock makes the time in the new name of a file set aside known in advance.
    CareerStore store(
        *folder, [&](const std::string& w) { warnings.push_back(w); },
        [] { return std::int64_t{1766577600}; });
    // A listing says what is wrong and renames nothing.
    EXPECT_TRUE(store.list(CareerStore::Reading::onlyLook).empty());
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find(b.says), std::string::npos) << warnings[0];
    EXPECT_EQ(names_in(dir.path), (std::vector<std::string>{"Ville-1.json"}));
    warnings.clear();
    // There is no .bak beside the file, so nothing remains to fall back on and the load gives
    // nothing.
    EXPECT_FALSE(store.load("Ville-1"));
    ASSERT_EQ(warnings.size(), 1u);
    const std::string& w = warnings[0];
    EXPECT_NE(w.find((dir.path / "Ville-1.json").string()), std::string::npos) << w;
    EXPECT_NE(w.find(b.says), std::string::npos) << w << " does not say " << b.says;
    // VersionNotANumber holds a value of 5000 characters and NameOf200 one of 200; a warning has
    // to cut them short. The folder's path counts towards the 300 as well.
    EXPECT_LT(w.size(), 300u) << "a value quoted whole";
    // A file of a later version is refused too, but another build of the game can still read it,
    // so its name and every byte must stay.
    if (b.leftInPlace) {
      EXPECT_EQ(names_in(dir.path), (std::vector<std::string>{"Ville-1.json"}));
      EXPECT_EQ(read_text(dir.path / "Ville-1.json"), b.text);
      continue;
    }
    EXPECT_NE(w.find("set aside as Ville-1.json.broken-20251224-120000"), std::string::npos) << w;
    // Kept as it was, under its new name, and not read again.
    EXPECT_EQ(names_in(dir.path),
              (std::vector<std::string>{"Ville-1.json.broken-20251224-120000"}));
    // Setting aside is a rename, not a repair: the bytes stay available to anyone who wants to
    // rescue the career.
    EXPECT_EQ(read_text(dir.path / "Ville-1.json.broken-20251224-120000"), b.text);
    // The new name does not end in .json, and the file is not looked at again: the list is empty
    // and the number of warnings stays at 1.
    EXPECT_TRUE(store.list().empty());
    EXPECT_EQ(warnings.size(), 1u);
  }
}

// A file that cannot be read at the moment may well be good: it is passed over with one line and
// left where it is, and reads once the fault has gone.
TEST(BadCareerFiles, OneThatCannotBeReadNowIsLeftInPlace) {
  // These errors tell of permissions, the device or the process's open files, not of what is in
  // the file, so none of them is a reason to set it aside.
  for (const int error : {EACCES, EIO, EMFILE}) {
    SCOPED_TRACE(std::strerror(error));
    TempFolder dir;
    write_text(dir.path / "Ville-1.json", good_text());
    std::string why;
    std::vector<std::string> warnings;
    FaultyFolder faulty(open_folder(dir.path.string(), why), FaultyFolder::Step::read, error);
    CareerStore store(faulty, [&](const std::string& w) { warnings.push_back(w); });
    EXPECT_FALSE(store.load("Ville-1"));
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("Ville-1.json cannot be read now (" +
                               std::string(std::strerror(error)) + "); left as it is"),
              std::string::npos)
        << warnings[0];
    EXPECT_EQ(names_in(dir.path), (std::vector<std::string>{"Ville-1.json"}));
    // The same file, now read through a folder without the fault. Had the failed load renamed or
    // changed it, this would find no career.
    auto real = open_folder(dir.path.string(), why);
    EXPECT_EQ(CareerStore(*real, nullptr).load("Ville-1")->snapshot.state.money, 100);
  }
}

// The key that closed a race's result is kept in promoText: Enter, Backspace, Tab and Esc as
// their control bytes, an arrow or an F-key as 0 and its scan code. Every byte reads back, also
// from a file that an earlier build kept.
TEST(RecordTexts, EveryByteReadsBackAndEarlierFilesLoad) {
  // The lengths are given where a text holds a zero byte, since a string made from a bare literal
  // would end there.
  std::vector<std::string> texts = {std::string(1, '\r'), std::string("\0H", 2), "\x1b",
                                    std::string(1, '\0'), std::string("\x7f\xff\x01", 3)};
  // 256 bytes in rows of 64 give four texts, 0 to 63, 64 to 127, 128 to 191 and 192 to 255, which
  // stay below the limit of 80 characters for a name.
  for (int from = 0; from < 256; from += 64) {  // every byte, in rows of the longest text
    std::string row;
    for (int b = from; b < from + 64; ++b) row += static_cast<char>(b);
    texts.push_back(row);
  }
  KeptCareer k = career_with(100);
  for (const std::string& text : texts) {
    k.snapshot.state.promoText = text;
    // The player's name gets the same bytes, so that both fields are shown to go through the same
    // lossless writing.
    k.snapshot.state.playerName = text;
    std::string why;
    const auto back = read_kept_career(kept_career_json(k), why);
    ASSERT_TRUE(back) << why;
    EXPECT_EQ(back->snapshot.state.promoText, text);
    EXPECT_EQ(back->snapshot.state.playerName, text);
  }
  std::string kept = good_text();
  // The earlier form has the zero byte as a JSON escape followed by the scan code's letter. It has
  // to read back as two bytes, 0 and P.
  kept = replaced(kept, "\"promoText\": \"\"", "\"promoText\": \"\\u0000P\"");
  std::string why;
  const auto earlier = read_kept_career(kept, why);
  ASSERT_TRUE(earlier) << why;
  EXPECT_EQ(earlier->snapshot.state.promoText, std::string("\0P", 2));
}

TEST(BadCareerFiles, ABrokenSnapshotFallsBackToTheOneBefore) {
  TempFolder dir;
  // Fifty characters are only the start of the record, so the newest snapshot cannot be parsed and
  // the backup beside it has to be used.
  write_text(dir.path / "Ville-1.json", good_text().substr(0, 50));
  write_text(dir.path / "Ville-1.bak", good_text());
  std::string why;
  std::vector<std::string> warnings;
  auto folder = open_folder(dir.path.string(), why);
  CareerStore store(*folder, [&](const std::string& w) { warnings.push_back(w); });
  const auto k = store.load("Ville-1");
  ASSERT_TRUE(k);
  EXPECT_EQ(k->snapshot.state.money, 100);
  // The one warning is for the broken file; falling back to the backup is not said separately.
  EXPECT_EQ(warnings.size(), 1u);
  // The next snapshot goes where the broken one was.
  EXPECT_TRUE(store.keep("Ville-1", career_with(300)));
  EXPECT_EQ(store.load("Ville-1")->snapshot.state.money, 300);
}

TEST(BadCareerFiles, ALinkPlantedAtTheTargetIsNeitherFollowedNorWritten) {
  TempFolder dir;
  // Lies beside the careers' folder, not in it, so any change to it means that a link was
  // followed.
  const fs::path outside = dir.root / "outside.txt";
  write_text(outside, "not the game's");
  fs::create_symlink(outside, dir.path / "Ville-1.json");
  // The second link has the name that the writer gives its temporary file, so this text has to
  // follow the writer's pattern. Opening that name without care would write the career into the
  // file outside.
  fs::create_symlink(outside, dir.path / (".Ville-1.tmp-" + std::to_string(::getpid())));
  std::string why;
  std::vector<std::string> warnings;
  auto folder = open_folder(dir.path.string(), why);
  CareerStore store(*folder, [&](const std::string& w) { warnings.push_back(w); });
  // The link is renamed as a link: the file it points to is neither read as a career nor moved.
  EXPECT_FALSE(store.load("Ville-1"));
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("Ville-1.json: not a regular file; set aside"), std::string::npos)
      << warnings[0];
  // Planted again, because the load has just moved the first one away. This time keep() meets it,
  // and a regular file has to take its place.
  fs::create_symlink(outside, dir.path / "Ville-1.json");
  EXPECT_TRUE(store.keep("Ville-1", career_with(300)));
  EXPECT_EQ(read_text(outside), "not the game's");
  EXPECT_FALSE(fs::is_symlink(dir.path / "Ville-1.json"));
  EXPECT_EQ(store.load("Ville-1")->snapshot.state.money, 300);
  EXPECT_EQ(fs::directory_iterator(dir.root)->path().parent_path(), dir.root);
  // Nothing but the outside file and the careers' folder may be in root, so the store has put
  // nothing beside its own folder.
  for (const auto& e : fs::directory_iterator(dir.root)) {
    EXPECT_TRUE(e.path() == outside || e.path() == dir.path) << e.path();
  }
}

// ---- Names -------------------------------------------------------------------------------

TEST(CareerNames, AreSafeBoundedAndCarryTheStart) {
  struct Case {
    std::string name;
    std::string stem;
  };
  // Separators, blanks and control characters become an underscore, several in a row become one,
  // and none stays at the ends. A name with nothing left becomes Pelaaja. The limit is 40 bytes
  // and never splits a letter: 39 x and a two-byte ä make 41, so the ä goes whole.
  const Case cases[] = {
      {"Ville", "Ville-20251224-120000"},
      {"Äijä Ö", "Äijä_Ö-20251224-120000"},
      {"../../etc/passwd", "etc_passwd-20251224-120000"},
      {"a/b\\c", "a_b_c-20251224-120000"},
      {"..", "Pelaaja-20251224-120000"},
      {"", "Pelaaja-20251224-120000"},
      {"tab\there\x01", "tab_here-20251224-120000"},
      {std::string(200, 'x'), std::string(40, 'x') + "-20251224-120000"},
      {std::string(39, 'x') + "ä", std::string(39, 'x') + "-20251224-120000"},
      {"bad\xff\xfe utf", "bad_utf-20251224-120000"},
  };
  for (const Case& c : cases) EXPECT_EQ(career_stem(c.name, 1766577600), c.stem) << c.name;
}

TEST(CareerNames, AnotherCareerNeverTakesAKeptOnesFile) {
  TempFolder dir;
  std::string why;
  auto folder = open_folder(dir.path.string(), why);
  CareerStore store(*folder, [](const std::string&) {});
  // Two games that start a career of the same name in the same second.
  const std::string first = store.keep_new("Ville", career_with(100));
  // The name and the second are the same, so the stem is already taken. keep_new() has to return
  // another one, and the caller must go on with the stem it got back, not with one it worked out
  // itself.
  const std::string second = store.keep_new("Ville", career_with(200));
  EXPECT_EQ(first, "Ville-20251224-120000");
  EXPECT_EQ(second, "Ville-20251224-120000-2");
  ASSERT_TRUE(store.keep(second, career_with(250)));
  EXPECT_EQ(store.load(first)->snapshot.state.money, 100);
  EXPECT_EQ(store.load(second)->snapshot.state.money, 250);
  // Only the second career was kept twice, so it alone has a .bak. Its names come first because a
  // hyphen sorts before a full stop.
  EXPECT_EQ(names_in(dir.path),
            (std::vector<std::string>{"Ville-20251224-120000-2.bak", "Ville-20251224-120000-2.json",
                                      "Ville-20251224-120000.json"}));
}

// ---- Taking a career up ------------------------------------------------------------------

struct KeeperRig {
  // Comes first, so it outlives the other members and is removed last.
  TempFolder dir;
  std::vector<std::string> warnings;
  // The time that the keepers see. They read it at each call, so a test moves it forward between
  // two snapshots without making a new keeper.
  std::int64_t now = 1766577600;
  // Each call stands for a new start of the game on the same folder. The keeper's callbacks point
  // back into this rig, so it must not outlive it.
  CareerKeeper keeper(app::Language language = app::Language::english) {
    std::string why;
    return CareerKeeper(
        open_folder(dir.path.string(), why),
        [this](const std::string& w) { warnings.push_back(w); }, [this] { return now; }, language);
  }
};

// The local time zone is UTC while it lives, so that listed times read the same everywhere.
struct UtcClock {
  // Empty when TZ was not set, so that the destructor can remove the variable again instead of
  // leaving an empty one.
  std::optional<std::string> old;
  UtcClock() {
    if (const char* tz = std::getenv("TZ")) old = tz;
    setenv("TZ", "UTC", 1);
    // The C library may keep using the old zone until tzset() is called, so each change of TZ is
    // followed by one.
    tzset();
  }
  ~UtcClock() {
    if (old) {
      setenv("TZ", old->c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    tzset();
  }
};

TEST(Listing, SaysWhenNoCareerIsKept) {
  KeeperRig rig;
  for (const auto& [language, want] :
       {std::pair{app::Language::english, "No career is kept in "},
        std::pair{app::Language::finnish, "Yhtään uraa ei ole tallessa kansiossa "}}) {
    std::ostringstream list;
    rig.keeper(language).print_list(list);
    EXPECT_EQ(list.str(), want + rig.dir.path.string() + ".\n");
  }
}

// Leaves everything else at its default, hence the dash for the car and 0+0 for the titles in the
// listing. The times are not set here: the keeper adds them from its clock.
career::Snapshot snapshot_of(const char* name, std::int16_t money) {
  career::Snapshot s;
  s.state.playerName = name;
  s.state.money = money;
  return s;
}

// One clock runs through the test: the first career starts at 0 and is kept again at 10 seconds,
// the second starts at 20, and the first goes on at 30. This makes the second the most recent at
// first, and the first at the end.
TEST(TakingUp, TheMostRecentOrANamedCareer) {
  KeeperRig rig;
  {
    CareerKeeper a = rig.keeper();
    a.keep(snapshot_of("Ville", 100));
    rig.now += 10;
    a.keep(snapshot_of("Ville", 150));
    // Made at 10 seconds, but its first snapshot comes at 20, and its stem ends in 120020: a
    // career's start is the time of its first snapshot, not of its keeper.
    CareerKeeper b = rig.keeper();
    rig.now += 10;
    b.keep(snapshot_of("Kalle", 200));
  }
  CareerKeeper c = rig.keeper();
  // An empty name asks for the career played last, here the one kept at 20 seconds with 200 in
  // money.
  EXPECT_EQ(c.take_up("")->state.money, 200);
  {
    // The block ends this game before the same career is asked for again below, since a career in
    // play is held.
    CareerKeeper d = rig.keeper();
    EXPECT_EQ(d.take_up("Ville")->state.money, 150);
    EXPECT_EQ(d.stem(), "Ville-20251224-120000");
    // Going on writes to the career's own file.
    rig.now += 10;
    d.keep(snapshot_of("Ville", 175));
  }
  // The whole stem works as a name too. It is the form to use when several careers have the same
  // driver.
  EXPECT_EQ(rig.keeper().take_up("Ville-20251224-120000")->state.money, 175);
  {
    UtcClock utc;
    std::ostringstream list;
    rig.keeper().print_list(list);
    // The order is by the last snapshot, 30 seconds before 20, although both show the same minute.
    // The columns are as wide as their longest entry, so the table is compared whole, blanks
    // included.
    EXPECT_EQ(list.str(),
              "Careers in " + rig.dir.path.string() +
                  ", the last played first:\n"
                  "CAREER                 DRIVER  MONEY   CAR  TITLES  PLAYED\n"
                  "Ville-20251224-120000  Ville   175 mk  -    0+0     2025-12-24 12:00\n"
                  "Kalle-20251224-120020  Kalle   200 mk  -    0+0     2025-12-24 12:00\n");
    std::ostringstream finnish;
    rig.keeper(app::Language::finnish).print_list(finnish);
    // Takes the first two lines: the inner search finds the end of the first, the outer one the
    // end of the second. They hold the words that are translated; the rows below do not matter
    // here.
    EXPECT_EQ(finnish.str().substr(0, finnish.str().find('\n', finnish.str().find('\n') + 1)),
              "Urat kansiossa " + rig.dir.path.string() +
                  ", viimeksi pelattu ensin:\n"
                  "URA                    KULJETTAJA  RAHAA   AUTO  MESTARUUDET  PELATTU");
  }
  EXPECT_TRUE(rig.warnings.empty());
  EXPECT_FALSE(rig.keeper().take_up("Nobody"));
  EXPECT_EQ(rig.warnings.back(), "kiihdytys: no career Nobody is kept; a new one starts");
}

// A career in play is held: another game (another process) that asks for it says so in one line
// and starts a new career, and neither writes over the other. Once the first has ended, the
// career is free again.
TEST(TakingUp, TwoGamesNeverShareACareer) {
  KeeperRig rig;
  // The keeper is a temporary, so its hold on the career ends with this statement and the next one
  // can take it up.
  rig.keeper().keep(snapshot_of("Ville", 100));
  {
    CareerKeeper first = rig.keeper();
    ASSERT_TRUE(first.take_up("Ville"));
    // A real second process is needed, as the rule is about two games and not about two keepers in
    // one program.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      std::vector<std::string> warnings;
      std::string why;
      // Runs in the child, whose warnings and failures would not reach the parent's test. It
      // therefore collects them itself and reports one yes or no as its exit status.
      CareerKeeper second(
          open_folder(rig.dir.path.string(), why),
          [&](const std::string& w) { warnings.push_back(w); }, [&rig] { return rig.now + 5; });
      const bool refused = !second.take_up("") && warnings.size() == 1 &&
                           warnings[0] ==
                               "kiihdytys: the career Ville-20251224-120000 is being played by "
                               "another game; a new one starts";
      // This has to go to a file of its own. The child then leaves by _exit, which runs no
      // destructors, so the parent's temporary folder is not removed while the test still uses it.
      second.keep(snapshot_of("Ville", 999));  // a new career of the same name
      ::_exit(refused && second.stem() != "Ville-20251224-120000" ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the second game took it up";
    // The first game still holds its career after the other one has come and gone, and its own
    // snapshot must go through.
    first.keep(snapshot_of("Ville", 150));
    // The page's folder has no locks of its own: its tabs keep to one game themselves.
  }
  // 150 and not 999 shows that the second game did not write here. The full stem is needed, since
  // there are now two careers of this driver.
  EXPECT_EQ(rig.keeper().take_up("Ville-20251224-120000")->state.money, 150);
  EXPECT_TRUE(rig.warnings.empty());
}

TEST(TakingUp, SnapshotsWrittenInTheBackgroundEndWithTheLatest) {
  KeeperRig rig;
  {
    CareerKeeper keeper = rig.keeper();
    // Declared after the keeper, so it is destroyed first. Its end has to wait for the last
    // snapshot, or the keeper would be gone while it is still being written.
    KeptInBackground writer(keeper);
    // 200 snapshots come faster than a disk may take them. Only the last is checked, for that is
    // the one the player would go on from.
    for (std::int16_t money = 1; money <= 200; ++money) writer.keep(snapshot_of("Ville", money));
  }
  EXPECT_EQ(rig.keeper().take_up("")->state.money, 200);
  EXPECT_TRUE(rig.warnings.empty());
}

TEST(TakingUp, AFinishedCareerIsKeptButNotTakenUp) {
  KeeperRig rig;
  career::Snapshot done = snapshot_of("Ville", 100);
  // One title of each kind makes a career finished, so both have to be set here.
  done.state.longTitles = 1;
  done.state.shortTitles = 1;
  rig.keeper().keep(done);
  // The file stays and is listed as finished; it only is not offered for going on, even as the
  // sole career there is.
  EXPECT_FALSE(rig.keeper().take_up(""));
  EXPECT_EQ(rig.warnings.back(),
            "kiihdytys: the career Ville-20251224-120000 is finished (both titles held); a new "
            "one starts");
  std::ostringstream list;
  rig.keeper().print_list(list);
  EXPECT_NE(list.str().find("finished"), std::string::npos);
}

TEST(TakingUp, NowhereToKeepIsSaidOnceAndTheGamePlaysOn) {
  TempFolder dir;
  // An ordinary file where a folder would have to be. No folder can be made below it, whatever
  // rights the test runs with.
  write_text(dir.root / "a-file", "");
  CareerOptions options;
  options.stateDir = (dir.root / "a-file" / "careers").string();
  std::vector<std::string> warnings;
  CareerKeeper keeper(options, [&](const std::string& w) { warnings.push_back(w); });
  keeper.keep(snapshot_of("Ville", 100));
  keeper.keep(snapshot_of("Ville", 200));
  EXPECT_FALSE(keeper.take_up(""));
  ASSERT_GE(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("careers are not kept"), std::string::npos) << warnings[0];
  // Two snapshots and a take_up() have all met the missing folder, but the player is told once.
  EXPECT_EQ(warnings.size(), 1u);

  // No HOME and no XDG_STATE_HOME: nowhere at all.
  const char* home = std::getenv("HOME");
  // Copied at once, as the text that getenv points to may change with the environment. Afterwards
  // the pointer only tells whether the variable was set.
  const std::string saved = home ? home : "";
  ::unsetenv("HOME");
  const char* xdg = std::getenv("XDG_STATE_HOME");
  const std::string savedXdg = xdg ? xdg : "";
  ::unsetenv("XDG_STATE_HOME");
  std::string why;
  // An empty path means that there is nowhere to keep careers, and the reason is in why.
  EXPECT_EQ(careers_folder(CareerOptions{}, why), "");
  EXPECT_EQ(why, "neither XDG_STATE_HOME nor HOME is set");
  ::setenv("XDG_STATE_HOME", "relative/state", 1);
  ::setenv("HOME", "/home/ville", 1);
  // A relative XDG_STATE_HOME is passed over, as the XDG specification asks, and HOME is used
  // instead.
  EXPECT_EQ(careers_folder(CareerOptions{}, why), "/home/ville/.local/state/kiihdytys/careers");
  ::setenv("XDG_STATE_HOME", "/var/state", 1);
  // An absolute XDG_STATE_HOME goes before HOME, and the game's own folders are added below it.
  EXPECT_EQ(careers_folder(CareerOptions{}, why), "/var/state/kiihdytys/careers");
  // A relative HOME counts as none, as it does for the settings.
  ::unsetenv("XDG_STATE_HOME");
  ::setenv("HOME", "home/ville", 1);
  EXPECT_EQ(careers_folder(CareerOptions{}, why), "");
  EXPECT_EQ(why, "neither XDG_STATE_HOME nor HOME is an absolute path");
  // The environment belongs to the whole process, so tests that run after this one would otherwise
  // see the changed values.
  if (home) ::setenv("HOME", saved.c_str(), 1);
  if (xdg) {
    ::setenv("XDG_STATE_HOME", savedXdg.c_str(), 1);
  } else {
    ::unsetenv("XDG_STATE_HOME");
  }
}

// The store's own lines come in the keeper's language, with every blank filled: a listing
// passing a bad file over, one set aside when a career is taken up, a file that cannot be read
// at the moment, a snapshot that cannot be written.
TEST(KeptCareerLines, AreInThePlayersLanguage) {
  struct Case {
    const char* name;
    // Prepares the folder before a keeper exists; the fault then acts on what the keeper does, not
    // on this.
    void (*make)(const fs::path& dir);
    FaultyFolder::Step step;
    int error;
    void (*act)(CareerKeeper& keeper);
    std::string want;  // the first line, DIR standing for the folder
  };
  // These three capture nothing, so they fit the function pointer in Case and can be shared
  // between rows.
  const auto list = [](CareerKeeper& k) {
    std::ostringstream out;
    k.print_list(out);
  };
  const auto take_up = [](CareerKeeper& k) { k.take_up(""); };
  const auto keep = [](CareerKeeper& k) { k.keep(snapshot_of("Ville", 100)); };
  const Case cases[] = {
      {"Listed", [](const fs::path& d) { fs::create_directories(d / "Ville-1.json"); },
       FaultyFolder::Step::none, 0, list,
       "kiihdytys: DIR/Ville-1.json: ei tavallinen tiedosto; ohitettu"},
      {"TakenUp",
       [](const fs::path& d) {
         // The career itself is good; the blanks after it only take the file over 1 MiB.
         write_text(d / "Ville-1.json", good_text() + std::string(1 << 20, ' '));
       },
       FaultyFolder::Step::none, 0, take_up,
       "kiihdytys: DIR/Ville-1.json: suurempi kuin 1 MiB; siirretty sivuun nimellä "
       "Ville-1.json.broken-20251224-120000"},
      {"NotReadableNow", [](const fs::path& d) { write_text(d / "Ville-1.json", good_text()); },
       FaultyFolder::Step::read, EACCES, take_up,
       "kiihdytys: tiedostoa DIR/Ville-1.json ei voi nyt lukea (" +
           std::string(std::strerror(EACCES)) + "); se jää ennalleen"},
      {"DiskFull", [](const fs::path&) {}, FaultyFolder::Step::write, ENOSPC, keep,
       "kiihdytys: uraa ei voi tallentaa kansioon DIR (kirjoitus: " +
           std::string(std::strerror(ENOSPC)) + "); peli jatkuu vain muistissa"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    KeeperRig rig;
    c.make(rig.dir.path);
    std::string why;
    CareerKeeper keeper(
        std::make_unique<FaultyFolder>(open_folder(rig.dir.path.string(), why), c.step, c.error),
        [&](const std::string& w) { rig.warnings.push_back(w); }, [&] { return rig.now; },
        app::Language::finnish);
    c.act(keeper);
    ASSERT_FALSE(rig.warnings.empty());
    std::string want = c.want;
    // The folder is known only when the rig has been made, so its path is filled in here. Only the
    // first DIR is replaced, and each text has one.
    want.replace(want.find("DIR"), 3, rig.dir.path.string());
    // Only the first line is compared, since taking up a career may add another about the new one
    // that starts.
    EXPECT_EQ(rig.warnings[0], want);
  }
}

TEST(CareerOptionsFromArguments, AreTakenOutAndTheRestLeft) {
  struct Case {
    std::vector<std::string> args;
    bool list, continues;
    std::string name, dir;
    std::vector<std::string> rest;
  };
  // The name after --continue is optional: the next argument is taken only if it is not an option
  // itself, so --fullscreen stays in the rest. With an equals sign the name is always part of the
  // option.
  const Case cases[] = {
      {{"--careers"}, true, false, "", "", {}},
      {{"--continue"}, false, true, "", "", {}},
      {{"--continue", "Ville"}, false, true, "Ville", "", {}},
      {{"--continue=Ville", "--fullscreen"}, false, true, "Ville", "", {"--fullscreen"}},
      {{"--continue", "--fullscreen"}, false, true, "", "", {"--fullscreen"}},
      {{"--state-dir", "/tmp/k", "--continue"}, false, true, "", "/tmp/k", {}},
      {{"--state-dir=/tmp/k"}, false, false, "", "/tmp/k", {}},
  };
  for (const Case& c : cases) {
    // A copy, because the call removes the options it knows from the list it is given.
    std::vector<std::string> args = c.args;
    CareerOptions o;
    std::string why;
    ASSERT_TRUE(take_career_options(args, o, why)) << why;
    EXPECT_EQ(o.list, c.list);
    EXPECT_EQ(o.continueCareer, c.continues);
    EXPECT_EQ(o.continueName, c.name);
    EXPECT_EQ(o.stateDir, c.dir);
    EXPECT_EQ(args, c.rest);
  }
  // Unlike --continue, this option cannot do without its value, so the parsing fails with a reason
  // for the player.
  std::vector<std::string> args = {"--state-dir"};
  CareerOptions o;
  std::string why;
  EXPECT_FALSE(take_career_options(args, o, why));
  EXPECT_EQ(why, "--state-dir needs a folder");
}

// ---- In a browser's storage --------------------------------------------------------------

// localStorage as a map, with a quota of bytes.
class MapStore : public KeyValues {
 public:
  // Returns a copy, and nothing for a key that is not there, so an empty value can be told from a
  // missing one.
  std::optional<std::string> get(const std::string& key) override {
    const auto it = entries.find(key);
    if (it == entries.end()) return std::nullopt;
    return it->second;
  }
  bool set(const std::string& key, const std::string& value) override {
    // Counts the store as it would be after the change: the new value plus all others, without the
    // old value of the same key. Only values count, not keys. When it does not fit, the old entry
    // stays.
    std::size_t used = value.size();
    for (const auto& [k, v] : entries) used += k == key ? 0 : v.size();
    if (used > quota) return false;
    entries[key] = value;
    return true;
  }
  void remove(const std::string& key) override { entries.erase(key); }
  // Copies the keys, so entries can be added or removed while the result is gone through. Other
  // programs' keys are included, and the folder built on this has to pick out its own.
  std::vector<std::string> keys() override {
    std::vector<std::string> out;
    for (const auto& [k, v] : entries) out.push_back(k);
    return out;
  }
  // The page's locks: held by another tab when in taken.
  bool lock(const std::string& key) override { return taken.count(key) == 0; }
  std::map<std::string, std::string> entries;
  // Full keys of the locks that another tab is taken to hold. Tests fill it by hand; lock() does
  // not add to it.
  std::set<std::string> taken;
  std::size_t quota = 1 << 20;
};

// In the page: a stored career larger than the desktop's cap is set aside when taken up, with
// its key in the line (one slash after the prefix); listing it (the page's load) renames
// nothing; a career another tab holds is said and a new one starts.
TEST(CareersInStorage, ACapAndALockAsOnTheDesktop) {
  MapStore store;
  // The oversized entry would not fit in the default 1 MiB. There has to be room to store it a
  // second time, since the interface has no rename and a new name means setting a new key.
  store.quota = 4 << 20;
  store.entries["kiihdytys/careers/Big-1.json"] = good_text() + std::string(1 << 20, ' ');
  std::vector<std::string> warnings;
  const Warn warn = [&](const std::string& w) { warnings.push_back(w); };
  const Clock clock = [] { return std::int64_t{1766577600}; };
  {
    CareerKeeper looking(key_value_folder(store, "kiihdytys/careers/"), warn, clock);
    // Asked when the page loads, so it only looks: the line ends in "passed over" and the entry
    // keeps its key.
    EXPECT_FALSE(looking.can_take_up());
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0],
              "kiihdytys: kiihdytys/careers/Big-1.json: larger than 1 MiB; passed over");
    EXPECT_EQ(store.entries.count("kiihdytys/careers/Big-1.json"), 1u);
    warnings.clear();
    // The same entry is now set aside, as the player has really asked for a career.
    EXPECT_FALSE(looking.take_up(""));
    EXPECT_EQ(warnings.front(),
              "kiihdytys: kiihdytys/careers/Big-1.json: larger than 1 MiB; set aside as "
              "Big-1.json.broken-20251224-120000");
  }
  warnings.clear();
  store.entries["kiihdytys/careers/Ville-1.json"] = good_text();
  // The lock's key is the prefix, a dot, the stem and .lock, so it has to agree with the name that
  // the store asks for.
  store.taken.insert("kiihdytys/careers/.Ville-1.lock");
  CareerKeeper second(key_value_folder(store, "kiihdytys/careers/"), warn, clock);
  EXPECT_FALSE(second.take_up(""));
  EXPECT_EQ(warnings, (std::vector<std::string>{"kiihdytys: the career Ville-1 is being played by "
                                                "another game; a new one starts"}));
}

TEST(CareersInStorage, AreKeptUnderTheirPrefixAndAFullStoreLosesNothing) {
  MapStore store;
  // The page's storage is shared with others on the same site, so an entry without the prefix must
  // be neither listed nor changed.
  store.entries["someone-else"] = "theirs";
  std::vector<std::string> warnings;
  CareerKeeper keeper(
      key_value_folder(store, "kiihdytys/careers/"),
      [&](const std::string& w) { warnings.push_back(w); },
      [] { return std::int64_t{1766577600}; });
  EXPECT_FALSE(keeper.can_take_up());
  keeper.keep(snapshot_of("Ville", 100));
  keeper.keep(snapshot_of("Ville", 200));
  EXPECT_TRUE(keeper.can_take_up());
  EXPECT_EQ(store.entries.count("kiihdytys/careers/Ville-20251224-120000.json"), 1u);
  EXPECT_EQ(store.entries.count("kiihdytys/careers/Ville-20251224-120000.bak"), 1u);
  EXPECT_EQ(store.entries["someone-else"], "theirs");

  // With no room at all every write of a career fails, and the two snapshots already stored have
  // to come through unharmed.
  store.quota = 0;
  keeper.keep(snapshot_of("Ville", 300));
  EXPECT_EQ(warnings.size(), 1u);
  store.quota = 1 << 20;
  CareerKeeper again(key_value_folder(store, "kiihdytys/careers/"),
                     [&](const std::string& w) { warnings.push_back(w); });
  // A new keeper on the same store finds the last snapshot that fitted, 200, not the 300 that was
  // refused.
  EXPECT_EQ(again.take_up("")->state.money, 200);
  // The other's entry, the career and its backup make three.
  EXPECT_EQ(store.entries.size(), 3u) << "a temporary entry was left behind";
}

#if __has_include(<CLI/CLI.hpp>)
TEST(CareerOptionsFromArguments, TheSameThroughCli11) {
  struct Case {
    std::vector<std::string> args;
    bool list, continues;
    std::string name, dir;
  };
  const Case cases[] = {
      {{"--careers"}, true, false, "", ""},
      {{"--continue"}, false, true, "", ""},
      {{"--continue", "Ville"}, false, true, "Ville", ""},
      {{"--state-dir", "/tmp/k", "--continue"}, false, true, "", "/tmp/k"},
      {{}, false, false, "", ""},
  };
  for (const Case& c : cases) {
    // A new parser for each case, so that no option is still set from the one before.
    CLI::App app("kiihdytys");
    CareerOptions o;
    const auto parsed = add_career_options(app, o);
    // CLI11 takes the arguments of a vector from its end, so they are handed over in reverse
    // order.
    std::vector<std::string> args(c.args.rbegin(), c.args.rend());
    app.parse(args);
    // The function returned by add_career_options is called once the parsing is over, and the
    // options are read only after it.
    parsed();
    EXPECT_EQ(o.list, c.list);
    EXPECT_EQ(o.continueCareer, c.continues);
    EXPECT_EQ(o.continueName, c.name);
    EXPECT_EQ(o.stateDir, c.dir);
  }
}
#endif

}  // namespace
}  // namespace kiihdytys::keeping
