#pragma once

namespace kiihdytys::platform {

struct Rect {
  int x, y, width, height;
  friend bool operator==(const Rect&, const Rect&) = default;
};

struct Size {
  int width, height;
  friend bool operator==(const Size&, const Size&) = default;
};

// The 640x200 screen is shown at 4:3, as on the monitor it was made for: each pixel 2.4 times as
// tall as it is wide. This is the largest 4:3 rectangle that fits in a drawable of the given size
// (in pixels), centred; the bars around it stay black. The window test samples its screenshots
// through the same rectangle.
constexpr Rect letterbox(int drawableWidth, int drawableHeight) {
  if (drawableWidth <= 0 || drawableHeight <= 0) return {0, 0, 0, 0};
  const long long w = drawableWidth;
  const long long h = drawableHeight;
  long long width = w;
  long long height = h;
  if (w * 3 >= h * 4) {
    width = (h * 4 + 1) / 3;  // 4h/3 rounded to the nearest
  } else {
    height = (w * 3 + 2) / 4;  // 3w/4 rounded to the nearest, halves up
  }
  return {static_cast<int>((w - width) / 2), static_cast<int>((h - height) / 2),
          static_cast<int>(width), static_cast<int>(height)};
}

// The window's size at start-up for a desktop whose usable area is given (in screen
// coordinates): the largest whole vertical scale whose height stays within 85 % of the usable
// height (and whose width within 95 % of the usable width), at least 1, with the width that
// makes it 4:3.
constexpr Size default_window_size(int usableWidth, int usableHeight) {
  auto width_for = [](long long scale) { return static_cast<int>((800 * scale + 1) / 3); };
  long long scale = static_cast<long long>(usableHeight) * 85 / (100 * 200);
  while (scale > 1 && static_cast<long long>(width_for(scale)) * 100 >
                          static_cast<long long>(usableWidth) * 95) {
    --scale;
  }
  if (scale < 1) scale = 1;
  return {width_for(scale), static_cast<int>(200 * scale)};
}

// The window's size for the size asked for (0 for the display's default): at most the usable
// area (a window larger than the display opens off-screen and takes memory for nothing), at
// least the smallest the picture is shown in.
constexpr Size fitted_window_size(Size asked, int usableWidth, int usableHeight, Size smallest) {
  if (asked.width <= 0 || asked.height <= 0) return default_window_size(usableWidth, usableHeight);
  const auto fit = [](int want, int most, int least) {
    return want > most ? (most > least ? most : least) : (want < least ? least : want);
  };
  return {fit(asked.width, usableWidth, smallest.width),
          fit(asked.height, usableHeight, smallest.height)};
}

// The whole numbers by which the sharp scaling enlarges the 640x200 screen across and down
// before it is filtered linearly down to the picture's rectangle (in pixels): the smallest that
// make it at least as large as the rectangle.
constexpr Size sharp_factors(int pictureWidth, int pictureHeight) {
  const auto up = [](int a, int b) { return a <= b ? 1 : (a + b - 1) / b; };
  return {up(pictureWidth, 640), up(pictureHeight, 200)};
}

}  // namespace kiihdytys::platform
