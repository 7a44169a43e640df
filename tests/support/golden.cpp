/*
 * Decides from the environment whether pictures are stored or compared, and compares a drawn
 * picture with its stored PNG. The comparison goes from readable file to equal size to equal
 * pixels, and stops at the first of these that fails.
 */
#include "support/golden.h"

#include <cstdlib>
#include <string>
#include <string_view>

namespace kiihdytys::testing {
namespace {

// Unset, empty and exactly "0" count as off; any other text, even "false", counts as on.
bool set(const char* name) {
  const char* v = std::getenv(name);
  return v && *v && std::string_view(v) != "0";
}

}  // namespace

bool storing_goldens() {
  if (!set("KIIHDYTYS_UPDATE_GOLDEN")) return false;
  if (set("CI")) {
    ADD_FAILURE() << "KIIHDYTYS_UPDATE_GOLDEN is refused when CI is set: the goldens are "
                     "compared, not stored";
    return false;
  }
  return true;
}

::testing::AssertionResult matches_golden(const replay::RgbImage& got,
                                          const std::filesystem::path& golden) {
  replay::RgbImage want;
  std::string error;
  if (!replay::read_png(golden, want, &error)) {
    return ::testing::AssertionFailure()
           << error << " (a missing picture fails; store it with KIIHDYTYS_UPDATE_GOLDEN=1)";
  }
  // Must come before the pixel loop, which indexes both pictures by the drawn one's length.
  if (want.width != got.width || want.height != got.height) {
    return ::testing::AssertionFailure() << golden << " is " << want.width << "x" << want.height
                                         << ", the picture " << got.width << "x" << got.height;
  }
  int differing = 0;
  std::size_t first = 0;
  for (std::size_t i = 0; i < got.pixels.size(); ++i) {
    const auto& a = got.pixels[i];
    const auto& b = want.pixels[i];
    if (a.r != b.r || a.g != b.g || a.b != b.b) {
      // The old count is tested, so only the first difference sets the index.
      if (differing++ == 0) first = i;
    }
  }
  if (differing == 0) return ::testing::AssertionSuccess();
  const auto width = static_cast<std::size_t>(got.width);
  // Pixels lie row by row: at width 320, index 650 is reported as 10,2.
  return ::testing::AssertionFailure()
         << golden << " differs in " << differing << " pixels, first at " << first % width << ","
         << first / width;
}

}  // namespace kiihdytys::testing
