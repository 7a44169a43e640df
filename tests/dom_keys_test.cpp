// The browser's key presses as the game's keyboard poll hands them out.
#include "platform/dom_keys.h"

#include <gtest/gtest.h>

#include "platform/keys.h"

namespace kiihdytys::platform {
namespace {

TEST(DomKeys, NamedKeys) {
  struct Case {
    const char* dom;
    std::string_view game;
  };
  const Case cases[] = {
      {" ", kKeySpace},        {"Escape", kKeyEsc},
      {"Enter", kKeyEnter},    {"Backspace", kKeyBackspace},
      {"ArrowUp", kKeyUp},     {"ArrowDown", kKeyDown},
      {"ArrowLeft", kKeyLeft}, {"ArrowRight", kKeyRight},
      {"F1", kKeyF1},          {"Up", kKeyUp},
      {"Esc", kKeyEsc},        {"Spacebar", kKeySpace},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(dom_key(c.dom, 0), c.game) << c.dom;
    // Held modifiers change nothing for a named key, as on the desktop.
    EXPECT_EQ(dom_key(c.dom, kDomCtrl), c.game) << c.dom;
  }
}

TEST(DomKeys, TypedCharactersInCodePage437) {
  EXPECT_EQ(dom_key("T", 0), "T");
  EXPECT_EQ(dom_key("7", 0), "7");
  EXPECT_EQ(dom_key("-", 0), "-");
  EXPECT_EQ(dom_key("ä", 0), "\x84");
  EXPECT_EQ(dom_key("Ä", 0), "\x8e");
  EXPECT_EQ(dom_key("ö", 0), "\x94");
  EXPECT_EQ(dom_key("Ö", 0), "\x99");
  EXPECT_EQ(dom_key("å", 0), "\x86");
  EXPECT_EQ(dom_key("é", 0), "\x82");
  // AltGr: Ctrl and Alt together on some systems.
  EXPECT_EQ(dom_key("@", kDomCtrl | kDomAlt), "@");
  EXPECT_EQ(dom_key("ä", kDomAlt), "\x84");
}

TEST(DomKeys, WhatTheGameDoesNotGet) {
  const char* ignored[] = {"",    "Shift", "Control", "Alt",  "AltGraph", "Dead",
                           "Tab", "F5",    "F11",     "Home", "Meta",     "Unidentified",
                           "€",   "\x7f",  "\t",      "😀",    "ab",       "\xc3"};
  for (const char* key : ignored) EXPECT_EQ(dom_key(key, 0), "") << key;
  // The browser's shortcuts, and the page's full screen.
  EXPECT_EQ(dom_key("r", kDomCtrl), "");
  EXPECT_EQ(dom_key("c", kDomMeta), "");
  EXPECT_EQ(dom_key("Enter", kDomAlt), "");
}

}  // namespace
}  // namespace kiihdytys::platform
