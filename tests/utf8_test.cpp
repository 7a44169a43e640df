// The one UTF-8 reader: whole, well-formed sequences are characters; every kind of malformed
// one is not, whoever hands it in.
#include "platform/utf8.h"

#include <gtest/gtest.h>

namespace kiihdytys::platform {
namespace {

// One row of the table. A length of 0 marks bytes that must give no character; codePoint is then
// never compared.
struct Front {
  const char* bytes;
  char32_t codePoint;  // 0: no character
  std::size_t length;
  const char* what;
};

TEST(Utf8, TheFrontCharacterIsWellFormedOrNone) {
  // The malformed rows carry bits that would decode if only the shape were checked: C1 81 gives 1
  // and 000001, which is 0x41, an A that fits in one byte; ED A0 80 gives 0xD800; F4 90 80 80
  // gives 0x110000, one past the last code point.
  const Front cases[] = {
      {"A", U'A', 1, "ASCII"},
      {"\xC3\xA4x", U'ä', 2, "two bytes, more after"},
      {"\xE2\x96\x91", U'░', 3, "three bytes"},
      {"\xF0\x9F\x98\x80", U'😀', 4, "four bytes"},
      {"\xF4\x8F\xBF\xBF", U'\U0010FFFF', 4, "the last code point"},
      {"\xC2\x80", U'\u0080', 2, "the first two-byte one"},
      {"\x80", 0, 0, "a stray continuation byte"},
      {"\xC3", 0, 0, "cut short"},
      {"\xE2\x96", 0, 0, "cut short after two of three"},
      {"\xC3x", 0, 0, "a lead without its continuation"},
      {"\xC1\x81", 0, 0, "an overlong A"},
      {"\xE0\x83\xA4", 0, 0, "an overlong \xC3\xA4"},
      {"\xF0\x80\x80\x80", 0, 0, "an overlong NUL"},
      {"\xED\xA0\x80", 0, 0, "a surrogate half"},
      {"\xF4\x90\x80\x80", 0, 0, "past U+10FFFF"},
      {"\xF8\x88\x80\x80\x80", 0, 0, "a five-byte lead"},
      {"\xFF", 0, 0, "a byte that is never UTF-8"},
      {"", 0, 0, "nothing"},
  };
  for (const Front& c : cases) {
    const std::optional<Utf8Char> got = utf8_front(c.bytes);
    if (c.length == 0) {
      EXPECT_FALSE(got) << c.what;
    } else {
      // Ends the test at an empty result, since the lines below read through it.
      ASSERT_TRUE(got) << c.what;
      EXPECT_EQ(got->codePoint, c.codePoint) << c.what;
      // Counts the front character's bytes alone: 2 for C3 A4 78, where an x follows.
      EXPECT_EQ(got->length, c.length) << c.what;
    }
  }
}

}  // namespace
}  // namespace kiihdytys::platform
