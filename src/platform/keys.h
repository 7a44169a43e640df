#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "platform/types.h"

namespace kiihdytys::platform {

// Keys as the keyboard poll hands them out: one character, or character 0 followed by the
// key's scan code.
inline constexpr std::string_view kKeySpace{" "};
inline constexpr std::string_view kKeyEsc{"\x1b"};
inline constexpr std::string_view kKeyEnter{"\r"};
inline constexpr std::string_view kKeyBackspace{"\b"};
inline constexpr std::string_view kKeyUp{"\0H", 2};     // scan code 72
inline constexpr std::string_view kKeyDown{"\0P", 2};   // scan code 80
inline constexpr std::string_view kKeyLeft{"\0K", 2};   // scan code 75
inline constexpr std::string_view kKeyRight{"\0M", 2};  // scan code 77
inline constexpr std::string_view kKeyF1{"\0;", 2};     // scan code 59
// Keys the game gives no meaning of their own, which still end a message or start the lights.
inline constexpr std::string_view kKeyTab{"\t"};
inline constexpr std::string_view kKeyF2{"\0<", 2};    // scan code 60
inline constexpr std::string_view kKeyF3{"\0=", 2};    // 61
inline constexpr std::string_view kKeyF4{"\0>", 2};    // 62
inline constexpr std::string_view kKeyF5{"\0?", 2};    // 63
inline constexpr std::string_view kKeyF6{"\0@", 2};    // 64
inline constexpr std::string_view kKeyF7{"\0A", 2};    // 65
inline constexpr std::string_view kKeyF8{"\0B", 2};    // 66
inline constexpr std::string_view kKeyF9{"\0C", 2};    // 67
inline constexpr std::string_view kKeyF10{"\0D", 2};   // 68
inline constexpr std::string_view kKeyHome{"\0G", 2};  // 71
inline constexpr std::string_view kKeyPgUp{"\0I", 2};  // 73
inline constexpr std::string_view kKeyEnd{"\0O", 2};   // 79
inline constexpr std::string_view kKeyPgDn{"\0Q", 2};  // 81
inline constexpr std::string_view kKeyIns{"\0R", 2};   // 82
inline constexpr std::string_view kKeyDel{"\0S", 2};   // 83

// Every key that is not a typed character, once: the game's key, the name the replay scripts
// use, and the browser's key value for it with the older one some browsers still send (empty
// when there is none). The page's keyboard, the replay tool and the page's script (which gets
// the browser's values from the game at its start) all read this one table.
struct KeyName {
  std::string_view key;
  std::string_view name;
  std::string_view dom;
  std::string_view oldDom;
};
inline constexpr std::array<KeyName, 25> kKeyNames = {{
    {kKeySpace, "Space", " ", "Spacebar"},
    {kKeyEsc, "Esc", "Escape", "Esc"},
    {kKeyEnter, "Enter", "Enter", ""},
    {kKeyBackspace, "Backspace", "Backspace", ""},
    {kKeyTab, "Tab", "Tab", ""},
    {kKeyUp, "Up", "ArrowUp", "Up"},
    {kKeyDown, "Down", "ArrowDown", "Down"},
    {kKeyLeft, "Left", "ArrowLeft", "Left"},
    {kKeyRight, "Right", "ArrowRight", "Right"},
    {kKeyF1, "F1", "F1", ""},
    {kKeyF2, "F2", "F2", ""},
    {kKeyF3, "F3", "F3", ""},
    {kKeyF4, "F4", "F4", ""},
    {kKeyF5, "F5", "F5", ""},
    {kKeyF6, "F6", "F6", ""},
    {kKeyF7, "F7", "F7", ""},
    {kKeyF8, "F8", "F8", ""},
    {kKeyF9, "F9", "F9", ""},
    {kKeyF10, "F10", "F10", ""},
    {kKeyHome, "Home", "Home", ""},
    {kKeyEnd, "End", "End", ""},
    {kKeyPgUp, "PgUp", "PageUp", ""},
    {kKeyPgDn, "PgDn", "PageDown", ""},
    {kKeyIns, "Ins", "Insert", ""},
    {kKeyDel, "Del", "Delete", "Del"},
}};

// Told of every change to the key buffer but the game's reads: a recording of these, each at its
// wait point, is all it takes to play a session again.
class KeyBufferObserver {
 public:
  virtual ~KeyBufferObserver() = default;
  // A key entered the buffer: pressed (held is KeyBuffer::kPressed) or a repeat of the key held
  // as `held`.
  virtual void key_entered(std::string_view key, int held) = 0;
  // A key released took its `count` unread repeats out of the buffer (count > 0).
  virtual void repeats_dropped(int held, std::size_t count) = 0;
};

// The PC's type-ahead buffer: keys wait oldest first, and once it holds its fifteen keys a
// further key is dropped, as on the machine the game was made for. A key held down repeats
// (typematic.h); each repeat remembers the key it repeats, so that a key's unread repeats can
// leave the buffer when it is released.
class KeyBuffer {
 public:
  static constexpr std::size_t kCapacity = 15;
  // What a key pressed, not repeated, is marked with.
  static constexpr int kPressed = -1;

  bool push(std::string_view key) { return push_tagged(key, kPressed); }
  // A repeat of the key held down as `held` (0 or more).
  bool push_repeat(std::string_view key, int held) { return push_tagged(key, held); }
  Text pop() {
    if (count_ == 0) return {};
    Text key = std::move(slots_[head_].key);
    head_ = (head_ + 1) % kCapacity;
    --count_;
    return key;
  }
  // Whether a repeat of the key held as `held` waits unread.
  bool holds_repeat(int held) const {
    for (std::size_t i = 0; i < count_; ++i) {
      if (slots_[(head_ + i) % kCapacity].held == held) return true;
    }
    return false;
  }
  // Drops the unread repeats of the key held as `held`; the keys pressed stay, in order.
  void drop_repeats(int held) {
    std::size_t kept = 0;
    for (std::size_t i = 0; i < count_; ++i) {
      Slot& from = slots_[(head_ + i) % kCapacity];
      if (from.held == held) continue;
      if (kept != i) slots_[(head_ + kept) % kCapacity] = std::move(from);
      ++kept;
    }
    const std::size_t dropped = count_ - kept;
    count_ = kept;
    if (dropped > 0 && observer_) observer_->repeats_dropped(held, dropped);
  }
  bool empty() const { return count_ == 0; }
  std::size_t size() const { return count_; }
  void clear() { head_ = count_ = 0; }
  // Tells `observer` (or nobody, with nullptr) of every key entering and every repeat dropped.
  void observe(KeyBufferObserver* observer) { observer_ = observer; }

 private:
  struct Slot {
    Text key;
    int held = kPressed;
  };
  bool push_tagged(std::string_view key, int held) {
    if (count_ == kCapacity || key.empty()) return false;
    slots_[(head_ + count_) % kCapacity] = Slot{Text(key), held};
    ++count_;
    if (observer_) observer_->key_entered(key, held);
    return true;
  }

  std::array<Slot, kCapacity> slots_;
  std::size_t head_ = 0;
  std::size_t count_ = 0;
  KeyBufferObserver* observer_ = nullptr;
};

}  // namespace kiihdytys::platform
