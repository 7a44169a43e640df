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

// The PC's type-ahead buffer: keys wait oldest first, and once it holds its fifteen keys a
// further key is dropped, as on the machine the game was made for.
class KeyBuffer {
 public:
  static constexpr std::size_t kCapacity = 15;

  bool push(std::string_view key) {
    if (count_ == kCapacity || key.empty()) return false;
    slots_[(head_ + count_) % kCapacity] = Text(key);
    ++count_;
    return true;
  }
  Text pop() {
    if (count_ == 0) return {};
    Text key = std::move(slots_[head_]);
    head_ = (head_ + 1) % kCapacity;
    --count_;
    return key;
  }
  bool empty() const { return count_ == 0; }
  std::size_t size() const { return count_; }
  void clear() { head_ = count_ = 0; }

 private:
  std::array<Text, kCapacity> slots_;
  std::size_t head_ = 0;
  std::size_t count_ = 0;
};

}  // namespace kiihdytys::platform
