#pragma once

#include <gtest/gtest.h>

#include <filesystem>

#include "app/replay/png_image.h"

namespace kiihdytys::testing {

// Whether this run stores the pictures it draws as the new golden ones: KIIHDYTYS_UPDATE_GOLDEN
// set, and not 0, in the environment the test runs in. Refused when CI is set (the test that
// asks fails and compares as usual): a golden is stored by hand, after looking at it.
bool storing_goldens();

// The drawn picture against the stored one. A golden that is missing, unreadable or of another
// size fails, as does any pixel that differs; the message names the first.
::testing::AssertionResult matches_golden(const replay::RgbImage& got,
                                          const std::filesystem::path& golden);

}  // namespace kiihdytys::testing
