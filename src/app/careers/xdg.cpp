/*
 * Builds a per-user folder path as text from an environment variable or HOME, without touching the
 * disk.
 */
#include "app/careers/xdg.h"

#include <cstdlib>

namespace kiihdytys::careers {

std::string xdg_folder(const char* variable, const char* underHome, const std::string& rest,
                       std::string& why) {
  const std::string tail = "/kiihdytys" + (rest.empty() ? std::string() : "/" + rest);
  const char* set = std::getenv(variable);
  if (set && set[0] == '/') return std::string(set) + tail;
  const char* home = std::getenv("HOME");
  if (home && home[0] == '/') {
    std::string h = home;
    // /home/a/ loses its last slash, so the join gives no double one; a lone / is left for the
    // next line to drop.
    if (h.size() > 1 && h.back() == '/') h.pop_back();
    return (h == "/" ? std::string() : h) + "/" + underHome + tail;
  }
  const bool unset = (!set || !*set) && (!home || !*home);
  why = std::string("neither ") + variable + " nor HOME is " + (unset ? "set" : "an absolute path");
  return {};
}

}  // namespace kiihdytys::careers
