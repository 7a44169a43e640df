// The English guide to the screens (data/guide.json): every screen of the flow has its section,
// every text a screen's source prints or keeps in a table has its line there, and the guide in
// docs/guide.md and in the manual is the one written from it. With KIIHDYTYS_UPDATE_GOLDEN=1
// the test writes both again.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "career/session.h"
#include "platform/cp437.h"

namespace kiihdytys {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Taken from the test directory the build passes in, so the repository's files are found whatever
// directory the test is run from.
const fs::path kRoot = fs::path(KIIHDYTYS_TEST_DIR) / "..";

// A file that cannot be opened gives an empty string, not an error, so a caller that needs the
// file has to check for that. Binary mode keeps the bytes as they are on disk, which the exact
// comparisons of the written guide rely on.
std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Unset, empty and "0" mean no; any other value, even "false", turns the writing on.
bool updating() {
  const char* update = std::getenv("KIIHDYTYS_UPDATE_GOLDEN");
  return update != nullptr && *update != '\0' && std::string(update) != "0";
}

// A missing guide reads as empty text, which the parser refuses with an exception, so the calling
// test fails there rather than passing over an empty guide.
json load_guide() {
  return json::parse(read_file(kRoot / "data/guide.json"));
}

// Blanks as the reader sees them: runs of them are one, none at either end.
std::string normalize(std::string_view text) {
  std::string out;
  for (const char c : text) {
    if (c == ' ' || c == '\t' || c == '\n') {
      // A blank is added only after something that is not one, which drops the leading blanks and
      // joins runs: "  a \n b " becomes "a b ", and the last blank goes below.
      if (!out.empty() && out.back() != ' ') out += ' ';
    } else {
      out += c;
    }
  }
  // Runs are already joined, so at most one blank can be left at the end.
  if (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

// The string literals of a C++ source, decoded (\xNN as code page 437), leaving out comments,
// character literals and the #include lines.
std::vector<std::string> literals(const std::string& source) {
  std::vector<std::string> found;
  std::size_t i = 0;
  const std::size_t n = source.size();
  // True while only blanks have come since the last newline, so that an indented #include is still
  // recognised but the same word further along a line is not.
  bool lineStart = true;
  while (i < n) {
    const char c = source[i];
    if (lineStart && source.compare(i, 8, "#include") == 0) {
      // Stops on the newline itself, not after it, so the next round sees it and a following
      // #include counts as the start of a line too.
      i = source.find('\n', i);
      if (i == std::string::npos) break;
      continue;
    }
    lineStart = c == '\n' || (lineStart && (c == ' ' || c == '\t'));
    // Comments are tried before quotes, so a quote inside a comment opens no literal. The other
    // way round, a "//" inside a literal is never seen here, because the string branch consumes
    // the literal whole.
    if (source.compare(i, 2, "//") == 0) {
      i = source.find('\n', i);
      if (i == std::string::npos) break;
    } else if (source.compare(i, 2, "/*") == 0) {
      i = source.find("*/", i + 2);
      if (i == std::string::npos) break;
      i += 2;
    } else if (c == '\'') {
      // The character after a backslash is stepped over, so an escaped quote does not end the
      // literal. Without this branch a '"' would open a string and turn the rest of the source
      // inside out.
      for (++i; i < n && source[i] != '\''; ++i) {
        if (source[i] == '\\') ++i;
      }
      ++i;
    } else if (c == '"') {
      std::string cp437;
      for (++i; i < n && source[i] != '"'; ++i) {
        if (source[i] != '\\') {
          cp437 += source[i];
          continue;
        }
        ++i;
        if (i < n && source[i] == 'x') {
          // Exactly two hex digits are taken. With \xAF, i stands on the x, "AF" becomes the byte
          // 0xAF, i moves on to the F and the loop's own step goes past it.
          cp437 += static_cast<char>(std::stoi(source.substr(i + 1, 2), nullptr, 16));
          i += 2;
        } else if (i < n) {
          cp437 += source[i] == 'n' ? '\n' : source[i];
        }
      }
      ++i;
      // The source is UTF-8 apart from the escaped bytes, which are the screen's own.
      std::string text;
      for (const char b : cp437) {
        // In UTF-8 a byte from 0x80 to 0xBF only continues a character, so one at the start or
        // after an ASCII character must have come from an escape. A lone 0xAF is converted to the
        // two bytes of "»", while the 0xA4 of "ä" follows 0xC3 and is kept as it stands.
        if (static_cast<unsigned char>(b) >= 0x80 && static_cast<unsigned char>(b) < 0xC0 &&
            (text.empty() || static_cast<unsigned char>(text.back()) < 0x80)) {
          text += platform::cp437_to_utf8(std::string(1, b));
        } else {
          text += b;
        }
      }
      // Neighbouring literals that the compiler would join are kept as separate entries, so each
      // piece is looked up in the guide by itself.
      found.push_back(text);
    } else {
      ++i;
    }
  }
  return found;
}

// A literal a player reads: it has a word in it (not a marker, a light or a blank).
bool readable(std::string_view text) {
  // Two ASCII letters are enough, so "mk" counts and "T" does not. The bytes of "ä" and "ö" add
  // nothing to the count.
  int letters = 0;
  for (const char c : text) letters += (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
  return letters >= 2;
}

// An entry may hold one text, a list or both, the single one first. With neither the result is
// empty, as for a bare heading, so callers can loop over it without asking first.
std::vector<std::string> entry_texts(const json& entry) {
  std::vector<std::string> texts;
  if (entry.contains("text")) texts.push_back(entry["text"].get<std::string>());
  if (entry.contains("texts")) {
    for (const auto& t : entry["texts"]) texts.push_back(t.get<std::string>());
  }
  return texts;
}

// ASCII only: the bytes of "ä" or "»" count as a break between words.
bool word_char(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

// `part` appears in `whole` as whole words.
bool contains_words(const std::string& whole, const std::string& part) {
  // Goes on from one character after each hit, so a hit inside a longer word does not hide a
  // proper one later. The part must not be empty, since its first and last characters are read.
  for (std::size_t at = whole.find(part); at != std::string::npos; at = whole.find(part, at + 1)) {
    // A break is asked for only where the part's own edge is a letter or digit. "lit" is refused
    // in "litra" because an r follows the t, but "Pelaaja1:" is found in "Pelaaja1:?" because its
    // colon ends the word already.
    const bool before = at == 0 || !word_char(whole[at - 1]) || !word_char(part.front());
    const std::size_t end = at + part.size();
    const bool after = end == whole.size() || !word_char(whole[end]) || !word_char(part.back());
    if (before && after) return true;
  }
  return false;
}

TEST(Guide, EveryScreenHasItsSectionAndEveryEntryItsMeaning) {
  const json guide = load_guide();
  std::set<std::string> ids;
  for (const auto& screen : guide["screens"]) {
    const std::string id = screen["id"].get<std::string>();
    SCOPED_TRACE(id);
    EXPECT_TRUE(ids.insert(id).second) << "a second section";
    for (const char* field : {"title", "about", "keys"}) {
      EXPECT_FALSE(screen[field].get<std::string>().empty()) << field;
    }
    for (const auto& entry : screen["texts"]) {
      // A heading only divides the list, so it needs neither a text nor a meaning.
      if (entry.contains("heading")) continue;
      EXPECT_FALSE(entry_texts(entry).empty()) << entry.dump();
      for (const std::string& t : entry_texts(entry)) EXPECT_FALSE(normalize(t).empty());
      EXPECT_FALSE(entry["en"].get<std::string>().empty()) << entry.dump();
    }
  }
  std::set<std::string> screens;
  for (const career::ScreenId id : career::kScreens) {
    screens.insert(std::string(career::screen_name(id)));
  }
  // Comparing the sets catches both a screen without a section and a section whose id is no
  // screen.
  EXPECT_EQ(ids, screens);
}

// The screens' sources and the screens whose guide holds their texts; a text of a shared
// table may be explained on any of its screens.
struct Source {
  // Relative to the root and with forward slashes, the form in which the next test builds the
  // paths it compares with this one.
  const char* path;
  std::vector<std::string> screens;
};
const std::vector<Source>& sources() {
  // The completeness check below walks only the three source folders directly, so a row from
  // elsewhere, such as the sponsor names, is not missed by it when removed.
  static const std::vector<Source> kSources = {
      {"src/game/start_up.cpp", {"start_up", "completion_screen"}},
      {"src/game/garage.cpp", {"garage_screen"}},
      {"src/racing/championship.cpp", {"championship_screen"}},
      {"src/racing/drive_out.cpp", {"drive_out"}},
      {"src/racing/ladder.cpp", {"ladder_screen", "race_type_screen"}},
      {"src/racing/long_race.cpp", {"long_race"}},
      {"src/racing/short_race.cpp", {"short_race"}},
      // The spoilers' rule names a car, whose name the garage shows.
      {"src/shops/appearance.cpp", {"appearance_shop", "paint_screen", "garage_screen"}},
      {"src/shops/car_models.cpp", {"dealership_screen", "garage_screen"}},
      {"src/shops/catalogue.cpp", {"catalogue_screen"}},
      {"src/shops/catalogues.cpp", {"catalogue_screen"}},
      {"src/shops/dealership.cpp", {"dealership_screen"}},
      {"src/shops/sale.cpp", {"sale_screen"}},
      {"src/shops/sponsors.cpp", {"sponsor_screen"}},
      {"src/shops/technology.cpp", {"technology_screen"}},
      {"src/career/sponsor_names.h", {"sponsor_screen"}},
  };
  return kSources;
}

TEST(Guide, EveryTextOfEveryScreenHasItsLine) {
  const json guide = load_guide();
  std::map<std::string, std::vector<std::string>> texts;  // normalized, by screen
  for (const auto& screen : guide["screens"]) {
    for (const auto& entry : screen["texts"]) {
      for (const std::string& t : entry_texts(entry)) {
        texts[screen["id"].get<std::string>()].push_back(normalize(t));
      }
    }
  }
  // Every source of a screen is in the table, so a new screen's texts cannot be missed.
  std::set<std::string> listed;
  for (const Source& s : sources()) listed.insert(s.path);
  for (const char* folder : {"src/game", "src/racing", "src/shops"}) {
    for (const auto& file : fs::directory_iterator(kRoot / folder)) {
      const std::string path = std::string(folder) + "/" + file.path().filename().string();
      bool readableText = false;
      for (const std::string& l : literals(read_file(file.path()))) {
        readableText = readableText || readable(l);
      }
      if (readableText) {
        EXPECT_TRUE(listed.contains(path)) << path << " shows texts";
      }
    }
  }
  int checked = 0;
  for (const Source& s : sources()) {
    const std::string source = read_file(kRoot / s.path);
    // A row whose file has moved reads as empty and would yield no literals, hence nothing to fail
    // on; this stops it.
    ASSERT_FALSE(source.empty()) << s.path;
    for (const std::string& literal : literals(source)) {
      if (!readable(literal)) continue;
      // Both sides are normalized, so padding and line breaks in the source do not matter to the
      // match.
      const std::string want = normalize(literal);
      bool found = false;
      for (const std::string& screen : s.screens) {
        for (const std::string& have : texts[screen]) found = found || contains_words(have, want);
      }
      EXPECT_TRUE(found) << s.path << ": \"" << want << "\" has no line in the guide";
      ++checked;
    }
  }
  // The table's files hold the game's texts: the extraction found them.
  EXPECT_GT(checked, 250);
}

TEST(Guide, LiteralsAreReadAsTheGamePrintsThem) {
  // The doubled backslash hands the scanner the escape \xAF as four characters to decode, while
  // the bytes of "ä" are decoded by the compiler and arrive as plain UTF-8. Both kinds must come
  // out as UTF-8.
  const auto found = literals(
      "#include \"a/b.h\"\n"
      "// \"a comment\"\n"
      "  m.print_text(\"Raha:\", false);  // \"Pois\"\n"
      "  char c = '\"'; const char* d = \"\\xAF\";\n"
      "  /* \"hidden\" */ x(\"T\xc3\xa4m\xc3\xa4 \\\"on\\\"\");\n");
  EXPECT_EQ(found, (std::vector<std::string>{"Raha:", "\xc2\xbb", "T\xc3\xa4m\xc3\xa4 \"on\""}));
  EXPECT_TRUE(contains_words("Sponsori, NAME: mk", "mk"));
  EXPECT_FALSE(contains_words("Tankkaa 7 mk / litra", "lit"));
  EXPECT_TRUE(contains_words("Pelaaja1:?", "Pelaaja1:"));
}

// ---- The guide written out.

std::string markdown_escape(const std::string& text) {
  // An unescaped bar would end the table cell and an angle bracket could start a tag.
  std::string out;
  for (const char c : text) {
    if (std::string_view("\\`*_|<>[]#").find(c) != std::string_view::npos) out += '\\';
    out += c;
  }
  return out;
}

std::string markdown(const json& guide) {
  std::string out =
      "# A guide to every screen\n\n"
      "<!-- Written from data/guide.json by tests/guide_test.cpp: edit that file, then run the "
      "test with KIIHDYTYS_UPDATE_GOLDEN=1. -->\n\n"
      "The game's own texts are Finnish and stay so. This guide gives every text each screen "
      "shows, what it means and what to press. NAME stands for your name and RIVAL for the "
      "other driver's; the amounts the game prints after a text are left out. Menus mark the "
      "current line with \"\xc2\xbb\", the garage and the appearance shop with a green filled "
      "circle.\n";
  auto table_head = [](std::string& o) {
    o += "\n| On the screen | What it means |\n| --- | --- |\n";
  };
  for (const auto& screen : guide["screens"]) {
    // Title, about, keys and headings go in unescaped, so Markdown in them takes effect; only the
    // table's cells are escaped.
    out += "\n## " + screen["title"].get<std::string>() + "\n\n";
    out += screen["about"].get<std::string>() + "\n\n";
    out += "Keys: " + screen["keys"].get<std::string>() + "\n";
    // The table's head is written at the first entry after a section's start or a heading, so a
    // heading with no entries gets no empty table.
    bool inTable = false;
    for (const auto& entry : screen["texts"]) {
      if (entry.contains("heading")) {
        out += "\n### " + entry["heading"].get<std::string>() + "\n";
        inTable = false;
        continue;
      }
      if (!inTable) table_head(out);
      inTable = true;
      std::string cell;
      for (const std::string& t : entry_texts(entry)) {
        // The line break and the bold marks are added after escaping, or they would show as text.
        cell += (cell.empty() ? "" : "<br>") + ("**" + markdown_escape(normalize(t)) + "**");
      }
      out += "| " + cell + " | " + markdown_escape(entry["en"].get<std::string>()) + " |\n";
    }
  }
  return out;
}

// Roff for the manual: ASCII with the few letters the texts need as named glyphs.
std::string roff_escape(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    const std::string_view rest = std::string_view(text).substr(i);
    if (c == '\\') {
      out += "\\e";
    } else if (c == '-') {
      out += "\\-";
    } else if (rest.starts_with("\xc3\xa4")) {
      out += "\\[:a]";
      // The letter is two bytes long; the loop's own step passes only the first.
      ++i;
    } else if (rest.starts_with("\xc3\xb6")) {
      out += "\\[:o]";
      ++i;
    } else if (rest.starts_with("\xc2\xbb")) {
      out += "\\[Fc]";
      ++i;
    } else {
      EXPECT_LT(static_cast<unsigned char>(c), 0x80) << "no roff glyph for the text " << text;
      out += c;
    }
    // Roff takes a line beginning with a dot or an apostrophe as a request. The zero-width \& in
    // front makes ".5" print as text.
    if ((c == '.' || c == '\'') && out.size() == 1) out.insert(0, "\\&");
  }
  return out;
}

// The first and last lines written here are the marks by which the manual's test finds the
// section, so a change to either has to be made there and in the manual as well.
std::string roff(const json& guide) {
  std::string out =
      ".\\\" The screens: written from data/guide.json by tests/guide_test.cpp.\n"
      ".SH THE SCREENS\n"
      "The game's own texts are Finnish. Here is every text each screen shows, what it means and "
      "what to press; NAME stands for your name and RIVAL for the other driver's, and the amounts "
      "printed after a text are left out.\n";
  for (const auto& screen : guide["screens"]) {
    out += ".SS " + roff_escape(screen["title"].get<std::string>()) + "\n";
    out += roff_escape(screen["about"].get<std::string>()) + "\n.PP\n";
    out += "Keys: " + roff_escape(screen["keys"].get<std::string>()) + "\n";
    for (const auto& entry : screen["texts"]) {
      if (entry.contains("heading")) {
        out += ".PP\n\\fI" + roff_escape(entry["heading"].get<std::string>()) + "\\fR\n";
        continue;
      }
      // The line after .TP is the tag and .TQ adds another to the same entry; what follows the
      // last tag is the indented meaning.
      out += ".TP\n";
      bool first = true;
      for (const std::string& t : entry_texts(entry)) {
        if (!first) out += ".TQ\n";
        out += "\\fB" + roff_escape(normalize(t)) + "\\fR\n";
        first = false;
      }
      out += roff_escape(entry["en"].get<std::string>()) + "\n";
    }
  }
  out += ".\\\" The screens end here.\n";
  return out;
}

TEST(Guide, TheDocsAndTheManualAreWrittenFromIt) {
  const json guide = load_guide();
  const fs::path docs = kRoot / "docs/guide.md";
  const fs::path manual = kRoot / "data/kiihdytys.6";
  const std::string wantDocs = markdown(guide);
  std::string page = read_file(manual);
  const std::string wantSection = roff(guide);
  const std::size_t from = page.find(".\\\" The screens: ");
  const std::string endMark = ".\\\" The screens end here.\n";
  const std::size_t to = page.find(endMark);
  // Checked before writing too: an update only replaces a section that is already there and never
  // adds one.
  ASSERT_NE(from, std::string::npos) << "the manual has no section of the screens";
  ASSERT_NE(to, std::string::npos);
  if (updating()) {
    std::ofstream(docs, std::ios::binary) << wantDocs;
    // The range runs from the opening mark through the whole end mark. The new section brings both
    // marks with it, so the next run finds them again.
    page.replace(from, to + endMark.size() - from, wantSection);
    std::ofstream(manual, std::ios::binary) << page;
    return;
  }
  // Compared as a plain truth value, so a difference prints the short hint and not both whole
  // texts.
  EXPECT_TRUE(read_file(docs) == wantDocs)
      << "docs/guide.md is not the guide: run with KIIHDYTYS_UPDATE_GOLDEN=1";
  EXPECT_TRUE(page.substr(from, to + endMark.size() - from) == wantSection)
      << "the manual's screens are not the guide: run with KIIHDYTYS_UPDATE_GOLDEN=1";
}

}  // namespace
}  // namespace kiihdytys
