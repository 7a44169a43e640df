// The career reader on arbitrary bytes: it never crashes, hangs or grows without bound, and a
// file it takes is one it writes back the same (so the game never keeps what it cannot read).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "app/careers/kept_career.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  namespace keeping = kiihdytys::keeping;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string why;
  const auto k = keeping::read_kept_career(text, why);
  if (!k) return 0;
  const std::string written = keeping::kept_career_json(*k);
  const auto again = keeping::read_kept_career(written, why);
  if (!again || keeping::kept_career_json(*again) != written) {
    std::fprintf(stderr, "a career read from the input does not read back as written: %s\n",
                 why.c_str());
    std::abort();
  }
  return 0;
}
