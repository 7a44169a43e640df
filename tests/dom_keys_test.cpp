// The browser's key presses as the game's keyboard poll hands them out.
#include "platform/dom_keys.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/keys.h"

namespace kiihdytys::platform {
namespace {

TEST(DomKeys, NamedKeys) {
  struct Case {
    const char* dom;
    std::string_view game;
  };
  const Case cases[] = {
      {" ", kKeySpace},
      {"Escape", kKeyEsc},
      {"Enter", kKeyEnter},
      {"Backspace", kKeyBackspace},
      {"ArrowUp", kKeyUp},
      {"ArrowDown", kKeyDown},
      {"ArrowLeft", kKeyLeft},
      {"ArrowRight", kKeyRight},
      {"F1", kKeyF1},
      {"Up", kKeyUp},
      {"Esc", kKeyEsc},
      {"Spacebar", kKeySpace},
      // The keys a PC sends beyond the game's own, which end a message or start the lights.
      {"Tab", "\t"},
      {"F2", std::string_view("\0\x3c", 2)},
      {"F3", std::string_view("\0\x3d", 2)},
      {"F4", std::string_view("\0\x3e", 2)},
      {"F5", std::string_view("\0\x3f", 2)},
      {"F6", std::string_view("\0\x40", 2)},
      {"F7", std::string_view("\0\x41", 2)},
      {"F8", std::string_view("\0\x42", 2)},
      {"F9", std::string_view("\0\x43", 2)},
      {"F10", std::string_view("\0\x44", 2)},
      {"Home", std::string_view("\0\x47", 2)},
      {"PageUp", std::string_view("\0\x49", 2)},
      {"End", std::string_view("\0\x4f", 2)},
      {"PageDown", std::string_view("\0\x51", 2)},
      {"Insert", std::string_view("\0\x52", 2)},
      {"Delete", std::string_view("\0\x53", 2)},
      {"Del", std::string_view("\0\x53", 2)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(dom_key(c.dom, 0), c.game) << c.dom;
    // Held modifiers change nothing for a named key, as on the desktop.
    EXPECT_EQ(dom_key(c.dom, kDomCtrl), c.game) << c.dom;
  }
}

// The page keeps the presses of exactly these values from the browser (Space would scroll it,
// F1 open the browser's help): each is a key the game gets.
TEST(DomKeys, TheNamesHandedToThePageAreTheGamesKeys) {
  const std::string names = dom_key_names();
  for (std::size_t start = 0; start <= names.size();) {
    const std::size_t end = std::min(names.find('\n', start), names.size());
    const std::string name = names.substr(start, end - start);
    EXPECT_FALSE(dom_key(name, 0).empty()) << "\"" << name << "\"";
    start = end + 1;
  }
  for (const char* shown : {"\n \n", "\nArrowDown\n", "\nF1\n", "\nEscape\n"}) {
    EXPECT_NE(("\n" + names + "\n").find(shown), std::string::npos) << shown;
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
  const char* ignored[] = {
      "",        "Shift",    "Control", "Alt",         "AltGraph",   "Dead", "Meta", "Unidentified",
      "NumLock", "CapsLock", "€",       "\x7f",        "\t",         "😀",    "ab",   "\xc3",
      "F11",     "F12",      "Pause",   "PrintScreen", "ContextMenu"};
  for (const char* key : ignored) EXPECT_EQ(dom_key(key, 0), "") << key;
  // The browser's shortcuts, and the page's own keys: full screen, and Ctrl+M.
  EXPECT_EQ(dom_key("r", kDomCtrl), "");
  EXPECT_EQ(dom_key("c", kDomMeta), "");
  EXPECT_EQ(dom_key("Enter", kDomAlt), "");
  EXPECT_EQ(dom_key("m", kDomCtrl), "");
}

}  // namespace
}  // namespace kiihdytys::platform
