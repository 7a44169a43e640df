/*
 * Turns a career snapshot and its two times into one JSON text and back. Writing builds an ordered
 * object, takes the record's fields from record_json and leaves the layout to write_json. Reading
 * goes from the outside in: the bounded parse, the format name, the version, the times, the
 * record, then the random state, the posts and the entry. The first fault ends the reading with
 * one line in why, so a career that is only partly filled is never returned.
 */
#include "app/careers/kept_career.h"

#include "app/careers/record_json.h"

namespace kiihdytys::keeping {
namespace {

// The format's version: a file of another version is not read.
constexpr int kCareerFormatVersion = 1;
constexpr std::string_view kFormatName = "kiihdytys-career";
// Here the mask serves as the highest random state a file may hold: 16777215, the largest 24-bit
// value.
constexpr std::uint32_t kRandomMask = 0xFFFFFF;

// Reads one integer member, refusing reals such as 3.0. The result is cast to T without a further
// check, so the caller's limits must fit T, and highest must not be negative because it is also
// compared as unsigned. On a fault out keeps its old value.
template <typename T>
bool read_whole(const ReadJson& j, const char* key, std::int64_t lowest, std::int64_t highest,
                T& out, std::string& why) {
  const auto it = j.find(key);
  if (it == j.end() || !it->is_number_integer()) {
    why = std::string(key) + " is missing or not a whole number";
    return false;
  }
  // The parser holds non-negative integers as unsigned, so this test must come before the signed
  // read. Otherwise 18446744073709551615 would turn into -1 and pass for a field whose lowest
  // value is -32768.
  if (it->is_number_unsigned() && it->get<std::uint64_t>() > static_cast<std::uint64_t>(highest)) {
    why = std::string(key) + " is " + std::to_string(it->get<std::uint64_t>()) + ", out of range";
    return false;
  }
  const std::int64_t v = it->get<std::int64_t>();
  if (v < lowest || v > highest) {
    why = std::string(key) + " is " + std::to_string(v) + ", out of range";
    return false;
  }
  out = static_cast<T>(v);
  return true;
}

// Fills the posts in place, one by one, so a fault at a later post leaves the earlier ones already
// changed. That does no harm here because read_kept_career then drops the whole career.
bool read_posts(const ReadJson& j, career::RoadsidePosts& posts, std::string& why) {
  const auto xs = j.find("postX");
  const auto ys = j.find("postY");
  if (xs == j.end() || ys == j.end() || !xs->is_array() || !ys->is_array() ||
      xs->size() != posts.postX.size() || ys->size() != posts.postY.size()) {
    why = "posts must hold four postX and four postY";
    return false;
  }
  for (std::size_t k = 0; k < posts.postX.size(); ++k) {
    const ReadJson& x = (*xs)[k];
    if (!x.is_number_integer() || x.get<std::int64_t>() < -32768 || x.get<std::int64_t>() > 32767) {
      why = "postX[" + std::to_string(k) + "] is not a 16-bit whole number";
      return false;
    }
    posts.postX[k] = static_cast<std::int16_t>(x.get<std::int64_t>());
    // Whole positions were written without a point (12.0 as 12), so read_real has to take integers
    // as well as reals.
    if (!read_real((*ys)[k], posts.postY[k])) {
      why = "postY[" + std::to_string(k) + "] is not a finite number";
      return false;
    }
  }
  return true;
}

}  // namespace

std::string kept_career_json(const KeptCareer& k) {
  const career::Snapshot& s = k.snapshot;
  Json j = Json::object();
  j["format"] = kFormatName;
  j["version"] = kCareerFormatVersion;
  j["startedAt"] = k.startedAt;
  j["savedAt"] = k.savedAt;
  j["record"] = record_json(s.state);
  j["random"] = Json{{"state", s.randomState}, {"draws", s.randomDraws}};
  Json xs = Json::array();
  Json ys = Json::array();
  for (std::size_t i = 0; i < s.posts.postX.size(); ++i) {
    xs.push_back(s.posts.postX[i]);
    // The positions go through real_json so that write_json can give them their shortest digits,
    // while postX holds plain integers.
    ys.push_back(real_json(s.posts.postY[i]));
  }
  j["posts"] = Json{{"postX", xs}, {"postY", ys}};
  j["entry"] = Json{{"ladderRow", s.entry.ladderRow}, {"typeRow", s.entry.typeRow}};
  return write_json(j);
}

std::optional<KeptCareer> read_kept_career(std::string_view text, std::string& why, bool* newer) {
  // Cleared before any check, so that every return except the one for a later version leaves it
  // false.
  if (newer) *newer = false;
  if (text.empty()) {
    why = "the file is empty";
    return std::nullopt;
  }
  const ReadJson j = parse_bounded(text, why);
  // parse_bounded has already put the reason in why.
  if (j.is_discarded()) return std::nullopt;
  // When the JSON is not an object, end() stands in for the search result. The test below checks
  // both cases before it looks at *format.
  const auto format = j.is_object() ? j.find("format") : j.end();
  if (!j.is_object() || format == j.end() || *format != kFormatName) {
    why = "not a kept career";
    return std::nullopt;
  }
  const auto version = j.find("version");
  if (version == j.end() || !version->is_number_integer() ||
      version->get<std::int64_t>() != kCareerFormatVersion) {
    why = "version " + (version == j.end() ? std::string("none") : shown_value(*version)) +
          ", this game reads version " + std::to_string(kCareerFormatVersion);
    // An unsigned version is compared as unsigned, so that a huge one does not wrap to a negative
    // number and pass for an older one. Version 2 sets newer, version 0 does not, and a version
    // that is missing or a text leaves it false.
    if (newer && version != j.end() && version->is_number_integer()) {
      *newer = version->is_number_unsigned()
                   ? version->get<std::uint64_t>() > std::uint64_t{kCareerFormatVersion}
                   : version->get<std::int64_t>() > kCareerFormatVersion;
    }
    return std::nullopt;
  }
  KeptCareer k;
  career::Snapshot& s = k.snapshot;
  // 2^40 seconds, about 34,800 years, is the upper limit for both times.
  constexpr std::int64_t kLatest = std::int64_t{1} << 40;
  if (!read_whole(j, "startedAt", 0, kLatest, k.startedAt, why) ||
      !read_whole(j, "savedAt", 0, kLatest, k.savedAt, why)) {
    return std::nullopt;
  }
  const auto record = j.find("record");
  if (record == j.end()) {
    why = "no record";
    return std::nullopt;
  }
  // Once the version matches, every field of the record must be there: read_record fills in no
  // defaults.
  if (!read_record(*record, s.state, why)) return std::nullopt;
  const auto random = j.find("random");
  const auto posts = j.find("posts");
  const auto entry = j.find("entry");
  // The end() tests come first, so that no missing member is dereferenced. The object tests let
  // the readers below search inside each one.
  if (random == j.end() || posts == j.end() || entry == j.end() || !random->is_object() ||
      !posts->is_object() || !entry->is_object()) {
    why = "random, posts or entry missing";
    return std::nullopt;
  }
  // The chain stops at the first fault, so why speaks of that one alone. Each pair of limits is
  // also what makes the cast inside read_whole fit its target.
  if (!read_whole(*random, "state", 0, kRandomMask, s.randomState, why) ||
      !read_whole(*random, "draws", 0, std::numeric_limits<std::int64_t>::max(), s.randomDraws,
                  why) ||
      !read_posts(*posts, s.posts, why) ||
      !read_whole(*entry, "ladderRow", -32768, 32767, s.entry.ladderRow, why) ||
      !read_whole(*entry, "typeRow", -32768, 32767, s.entry.typeRow, why)) {
    return std::nullopt;
  }
  return k;
}

}  // namespace kiihdytys::keeping
