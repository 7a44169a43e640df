#pragma once

#include <cstdint>
#include <vector>

#include "platform/frame_convert.h"
#include "platform/screen.h"

namespace kiihdytys::platform {

// The sharp scaling in one pass, for where it is done on the processor: the look of enlarging
// the screen by whole numbers with nearest pixels (sharp_factors) and filtering that linearly
// down to the picture's rectangle, worked out straight from the 640x200 picture. Each window
// column reads two screen columns with a weight worked out once per size, and so does each
// window row; inside one screen pixel both are the same pixel, so whole-pixel blocks come out
// in the pixel's own colour and blends lie only at their edges.
class SharpScale {
 public:
  // Weights for a picture of width x height window pixels (each at least 1).
  void resize(int width, int height);
  int width() const { return static_cast<int>(across_.size()); }
  int height() const { return static_cast<int>(down_.size()); }

  // The window rows that show any of the screen's rows in `screenRows`.
  RowSpan window_rows(RowSpan screenRows) const;
  // Writes the window rows `rows` of the picture from `screen` (640x200, 32 bits a pixel, rows
  // 640 pixels apart) into `pixels`, whose first row is window row rows.first and whose rows
  // are pitchBytes apart.
  void scale_rows(const std::uint32_t* screen, RowSpan rows, void* pixels, int pitchBytes) const;

  // Where one window column (or row) reads: two screen columns and the second's weight, 0..256.
  struct Tap {
    int first = 0;
    int second = 0;
    std::uint32_t weight = 0;
    friend bool operator==(const Tap&, const Tap&) = default;
  };
  // For window pixel `at` of `size`, over `screenSize` screen pixels enlarged `factor` times.
  static Tap tap(int at, int size, int screenSize, int factor);

 private:
  std::vector<Tap> across_;
  std::vector<Tap> down_;
};

}  // namespace kiihdytys::platform
