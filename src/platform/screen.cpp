#include "platform/screen.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/font8x8.h"

namespace kiihdytys::platform {
namespace {

constexpr int kScrollRows = 24;  // rows 1..24 scroll; row 25 stays put

bool on_screen(int x, int y) {
  return x >= 0 && x < kScreenWidth && y >= 0 && y < kScreenHeight;
}

}  // namespace

void Screen::clear() {
  pixels_.fill(0);
  row_ = 1;
  column_ = 1;
  ++version_;
}

void Screen::set_color(int color) {
  color_ = std::clamp(color, 0, 15);
}

void Screen::locate(int row, int column) {
  row_ = std::clamp(row, 1, kTextRows);
  column_ = std::clamp(column, 1, kTextColumns);
}

void Screen::draw_glyph(int row, int column, unsigned char ch) {
  const Glyph& glyph = font8x8()[ch];
  const auto fg = static_cast<std::uint8_t>(color_);
  std::uint8_t* cell = &pixels_[static_cast<size_t>((row - 1) * kCellSize * kScreenWidth +
                                                    (column - 1) * kCellSize)];
  for (int gy = 0; gy < kCellSize; ++gy) {
    const std::uint8_t bits = glyph[static_cast<size_t>(gy)];
    for (int gx = 0; gx < kCellSize; ++gx) {
      cell[gx] = (bits & (0x80 >> gx)) ? fg : 0;
    }
    cell += kScreenWidth;
  }
}

int Screen::print(std::string_view text) {
  for (char ch : text) {
    if (column_ > kTextColumns) new_line();
    draw_glyph(row_, column_, static_cast<unsigned char>(ch));
    ++column_;
  }
  if (!text.empty()) ++version_;
  return static_cast<int>(text.size());
}

void Screen::new_line() {
  column_ = 1;
  if (row_ >= kScrollRows) {
    scroll();
    row_ = kScrollRows;
  } else {
    ++row_;
  }
}

void Screen::cursor_back() {
  if (column_ > 1) --column_;
}

void Screen::scroll() {
  constexpr size_t kRowBytes = static_cast<size_t>(kCellSize * kScreenWidth);
  constexpr size_t kScrollBytes = kRowBytes * kScrollRows;
  std::memmove(pixels_.data(), pixels_.data() + kRowBytes, kScrollBytes - kRowBytes);
  std::memset(pixels_.data() + kScrollBytes - kRowBytes, 0, kRowBytes);
  ++scrolls_;
  ++version_;
}

std::uint8_t Screen::pixel(int x, int y) const {
  return on_screen(x, y) ? pixels_[static_cast<size_t>(y * kScreenWidth + x)] : 0;
}

int Screen::plot(int x, int y) {
  if (!on_screen(x, y)) return 0;
  pixels_[static_cast<size_t>(y * kScreenWidth + x)] = static_cast<std::uint8_t>(color_);
  ++version_;
  return 1;
}

int Screen::line(int x1, int y1, int x2, int y2) {
  // Bresenham, both ends drawn; pixels off the screen are skipped one by one.
  const int dx = std::abs(x2 - x1);
  const int dy = -std::abs(y2 - y1);
  const int sx = x1 < x2 ? 1 : -1;
  const int sy = y1 < y2 ? 1 : -1;
  int err = dx + dy;
  int drawn = 0;
  for (;;) {
    drawn += plot(x1, y1);
    if (x1 == x2 && y1 == y2) break;
    const int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x1 += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y1 += sy;
    }
  }
  return drawn;
}

int Screen::ellipse(int cx, int cy, int radius) {
  if (radius < 0) return 0;
  if (radius == 0) return plot(cx, cy);
  // The screen's pixels are 2.4 times as tall as wide; the vertical radius keeps it round.
  const double rx = radius;
  const double ry = radius * 107.0 / 256.0;
  int drawn = 0;
  auto plot4 = [&](int ox, int oy) {
    drawn += plot(cx + ox, cy + oy);
    if (ox != 0) drawn += plot(cx - ox, cy + oy);
    if (oy != 0) {
      drawn += plot(cx + ox, cy - oy);
      if (ox != 0) drawn += plot(cx - ox, cy - oy);
    }
  };
  // One pass by columns and one by rows, so that steep and flat arcs are both without gaps.
  for (int ox = 0; ox <= radius; ++ox) {
    const double t = ox / rx;
    plot4(ox, static_cast<int>(std::nearbyint(ry * std::sqrt(std::max(0.0, 1.0 - t * t)))));
  }
  for (int oy = 0; oy <= static_cast<int>(ry); ++oy) {
    const double t = oy / ry;
    plot4(static_cast<int>(std::nearbyint(rx * std::sqrt(std::max(0.0, 1.0 - t * t)))), oy);
  }
  return drawn;
}

int Screen::fill(int x, int y) {
  if (!on_screen(x, y)) return 0;
  const auto c = static_cast<std::uint8_t>(color_);
  if (pixel(x, y) == c) return 0;

  // Span fill: each seed grows to the run of its row up to the border colour, the run is set
  // with one memset, and the rows above and below are searched for runs still to fill. The
  // border searches use memchr and word-wide compares, so a whole-screen fill costs a few
  // passes over memory.
  const std::uint64_t same = 0x0101010101010101ull * c;
  // A seed is a run of a row known to hold no border pixel from x to xr; the run may go on
  // past either end, which its pop finds with two short searches.
  struct Seed {
    int x, xr, y;
  };
  std::vector<Seed> stack;
  stack.reserve(256);
  stack.push_back({x, x, y});
  // A row of the fill colour: a neighbour run that compares equal to it holds nothing to fill,
  // which is what the row just filled looks like from the next one.
  std::array<std::uint8_t, kScreenWidth> solid;
  solid.fill(c);
  int filled = 0;
  while (!stack.empty()) {
    const Seed s = stack.back();
    stack.pop_back();
    std::uint8_t* row = &pixels_[static_cast<size_t>(s.y * kScreenWidth)];
    // Fills set whole runs, so a run is either untouched or filled already.
    if (row[s.x] == c) continue;
    const void* left = memrchr(row, c, static_cast<size_t>(s.x));
    const int l = left ? static_cast<int>(static_cast<const std::uint8_t*>(left) - row) + 1 : 0;
    const void* right = std::memchr(row + s.xr, c, static_cast<size_t>(kScreenWidth - s.xr));
    const int r = right ? static_cast<int>(static_cast<const std::uint8_t*>(right) - row) - 1
                        : kScreenWidth - 1;
    std::memset(row + l, c, static_cast<size_t>(r - l + 1));
    filled += r - l + 1;
    for (int ny : {s.y - 1, s.y + 1}) {
      if (ny < 0 || ny >= kScreenHeight) continue;
      const std::uint8_t* next = &pixels_[static_cast<size_t>(ny * kScreenWidth)];
      if (std::memcmp(next + l, solid.data(), static_cast<size_t>(r - l + 1)) == 0) continue;
      int i = l;
      while (i <= r) {
        while (i + 8 <= r + 1) {
          std::uint64_t word;
          std::memcpy(&word, next + i, 8);
          if (word != same) break;
          i += 8;
        }
        while (i <= r && next[i] == c) ++i;
        if (i > r) break;
        const void* end = std::memchr(next + i, c, static_cast<size_t>(r - i + 1));
        const int runEnd =
            end ? static_cast<int>(static_cast<const std::uint8_t*>(end) - next) : r + 1;
        stack.push_back({i, runEnd - 1, ny});
        i = runEnd;
      }
    }
  }
  ++version_;
  return filled;
}

}  // namespace kiihdytys::platform
