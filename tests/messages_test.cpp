// The port's words: both languages complete, the language taken from the locale, the blanks
// filled in order.

#include "app/messages.h"

#include <gtest/gtest.h>

#include "platform/fill_in.h"

namespace kiihdytys::app {
namespace {

TEST(Messages, EveryMessageHasBothLanguagesWithTheSameBlanks) {
  for (int i = 0; i < kMessageCount; ++i) {
    const auto m = static_cast<Message>(i);
    const auto fi = pattern(m, Language::finnish);
    const auto en = pattern(m, Language::english);
    EXPECT_FALSE(fi.empty()) << "message " << i;
    EXPECT_FALSE(en.empty()) << "message " << i;
    // A blank missing in one language would drop a file name or a value from its line.
    EXPECT_EQ(platform::blanks_in(fi), platform::blanks_in(en)) << fi << " / " << en;
    // One line each, except the help.
    if (m != Message::help) {
      EXPECT_EQ(fi.find('\n'), std::string_view::npos) << fi;
      EXPECT_EQ(en.find('\n'), std::string_view::npos) << en;
    }
  }
}

TEST(Messages, TheLanguageComesFromTheFirstLocaleVariableSet) {
  struct Case {
    const char* lcAll;
    const char* lcMessages;
    const char* lang;
    Language want;
  };
  const Case cases[] = {
      {nullptr, nullptr, nullptr, Language::english},
      {nullptr, nullptr, "fi_FI.UTF-8", Language::finnish},
      {nullptr, nullptr, "fi", Language::finnish},
      {nullptr, nullptr, "fi_FI@euro", Language::finnish},
      {nullptr, nullptr, "C", Language::english},
      {nullptr, nullptr, "C.UTF-8", Language::english},
      {nullptr, nullptr, "sv_FI.UTF-8", Language::english},
      {nullptr, nullptr, "fil_PH.UTF-8", Language::english},
      {nullptr, "fi_FI.UTF-8", "en_GB.UTF-8", Language::finnish},
      {"C", "fi_FI.UTF-8", "fi_FI.UTF-8", Language::english},
      {"fi_FI.UTF-8", "C", "C", Language::finnish},
      // An empty variable counts as not set.
      {"", "", "fi_FI.UTF-8", Language::finnish},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(language_of_locale(c.lcAll, c.lcMessages, c.lang), c.want)
        << (c.lcAll ? c.lcAll : "-") << " " << (c.lcMessages ? c.lcMessages : "-") << " "
        << (c.lang ? c.lang : "-");
  }
}

TEST(Messages, BlanksAreFilledInOrder) {
  EXPECT_EQ(platform::fill_in("{} and {}", {"a", "b"}), "a and b");
  EXPECT_EQ(platform::fill_in("{}:{}", {"a"}), "a:");
  EXPECT_EQ(platform::fill_in("none", {"a"}), "none");
  // A value holding "{}" is not filled again.
  EXPECT_EQ(platform::fill_in("{} {}", {"{}", "x"}), "{} x");
  EXPECT_EQ(Messages(Language::finnish).say(Message::pictureSaved, {"/tmp/k.png"}),
            "kuva tallennettu: /tmp/k.png");
  EXPECT_EQ(Messages(Language::english).say(Message::pictureSaved, {"/tmp/k.png"}),
            "picture saved: /tmp/k.png");
}

}  // namespace
}  // namespace kiihdytys::app
