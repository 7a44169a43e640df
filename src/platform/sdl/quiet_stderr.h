#pragma once

namespace kiihdytys::platform {

// Points stderr at /dev/null while it lives. The audio libraries print several lines when
// there is no sound card, and X libraries may do so when there is no display: the game says
// what matters itself.
class QuietStderr {
 public:
  QuietStderr();
  ~QuietStderr();
  QuietStderr(const QuietStderr&) = delete;
  QuietStderr& operator=(const QuietStderr&) = delete;

 private:
  int saved_ = -1;
};

}  // namespace kiihdytys::platform
