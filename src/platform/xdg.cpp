/*
 * Builds a folder path from the environment, accepting only values that begin with a slash, and
 * rereads the variables to word the reason when neither serves.
 */
#include "platform/xdg.h"

#include <cstdlib>

namespace kiihdytys::platform {

std::optional<std::string> absolute_variable(const char* variable) {
  const char* value = std::getenv(variable);
  if (!value || value[0] != '/') return std::nullopt;
  return std::string(value);
}

std::string xdg_folder(const char* variable, const char* underHome, const std::string& rest,
                       std::string& why) {
  const std::string tail = "/kiihdytys" + (rest.empty() ? std::string() : "/" + rest);
  if (const auto set = absolute_variable(variable)) return *set + tail;
  if (const auto home = absolute_variable("HOME")) {
    std::string h = *home;
    // "/home/a/" loses its slash here and "/" becomes empty below, so neither doubles the slash
    // before underHome.
    if (h.size() > 1 && h.back() == '/') h.pop_back();
    return (h == "/" ? std::string() : h) + "/" + underHome + tail;
  }
  const char* set = std::getenv(variable);
  const char* home = std::getenv("HOME");
  // One relative value is enough for the "an absolute path" wording.
  const bool unset = (!set || !*set) && (!home || !*home);
  why = std::string("neither ") + variable + " nor HOME is " + (unset ? "set" : "an absolute path");
  return {};
}

}  // namespace kiihdytys::platform
