// The XDG rule, the same for the careers, the settings and the screenshots: a variable counts
// only when it holds an absolute path, HOME included.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "app/careers/career_keeper.h"
#include "app/settings.h"
#include "platform/sdl/screenshot.h"

namespace kiihdytys {
namespace {

namespace fs = std::filesystem;

// Sets (or with nullptr unsets) the variables for one case, and puts them back afterwards.
class Environment {
 public:
  Environment() {
    for (const char* v : kNames)
      saved_.push_back(std::getenv(v) ? std::optional<std::string>(std::getenv(v)) : std::nullopt);
  }
  ~Environment() {
    for (std::size_t i = 0; i < std::size(kNames); ++i)
      put(kNames[i], saved_[i] ? saved_[i]->c_str() : nullptr);
  }
  static void put(const char* name, const char* value) {
    value ? ::setenv(name, value, 1) : ::unsetenv(name);
  }

 private:
  static constexpr const char* kNames[] = {"HOME", "XDG_STATE_HOME", "XDG_CONFIG_HOME",
                                           "XDG_PICTURES_DIR"};
  std::vector<std::optional<std::string>> saved_;
};

TEST(XdgFolders, ARelativeValueCountsAsUnsetEverywhere) {
  struct Case {
    const char* home;
    const char* xdg;  // XDG_STATE_HOME, XDG_CONFIG_HOME and XDG_PICTURES_DIR alike
    const char* careers;
    const char* settings;
    const char* pictures;  // the screenshots' folder ("." when neither counts)
  };
  const Case cases[] = {
      {"/home/ville", "/x", "/x/kiihdytys/careers", "/x/kiihdytys/kiihdytys.ini", "/x"},
      {"/home/ville", "x", "/home/ville/.local/state/kiihdytys/careers",
       "/home/ville/.config/kiihdytys/kiihdytys.ini", "."},
      {"/home/ville", "", "/home/ville/.local/state/kiihdytys/careers",
       "/home/ville/.config/kiihdytys/kiihdytys.ini", "."},
      {"home/ville", nullptr, "", "", "."},
      {"", nullptr, "", "", "."},
      {nullptr, "/x", "/x/kiihdytys/careers", "/x/kiihdytys/kiihdytys.ini", "/x"},
  };
  Environment keep;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("HOME ") + (c.home ? c.home : "unset") + ", XDG " +
                 (c.xdg ? c.xdg : "unset"));
    Environment::put("HOME", c.home);
    for (const char* v : {"XDG_STATE_HOME", "XDG_CONFIG_HOME", "XDG_PICTURES_DIR"}) {
      Environment::put(v, c.xdg);
    }
    std::string why;
    EXPECT_EQ(keeping::careers_folder(keeping::CareerOptions{}, why), c.careers);
    const auto settings = app::settings_path();
    EXPECT_EQ(settings ? settings->string() : std::string(), c.settings);
    EXPECT_EQ(platform::screenshot_folder(), fs::path(c.pictures));
  }
}

}  // namespace
}  // namespace kiihdytys
