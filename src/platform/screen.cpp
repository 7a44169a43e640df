#include "platform/screen.h"

#include <algorithm>
#include <array>
#include <bit>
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

// Each glyph row's eight bits as eight bytes of 0 or 1 in screen order, the leftmost pixel
// first, so that a row of a cell is one multiply and one 8-byte store.
constexpr std::array<std::uint64_t, 256> kRowMasks = [] {
  std::array<std::uint64_t, 256> masks{};
  for (int bits = 0; bits < 256; ++bits) {
    for (int gx = 0; gx < kCellSize; ++gx) {
      const int byte = std::endian::native == std::endian::little ? gx : kCellSize - 1 - gx;
      if (bits & (0x80 >> gx)) masks[static_cast<size_t>(bits)] |= std::uint64_t{1} << (8 * byte);
    }
  }
  return masks;
}();

bool Screen::draw_glyph(int row, int column, const Glyph& glyph) {
  // Cells always lie whole on the screen: locate and the line ends keep the cursor inside.
  const std::uint64_t fg = static_cast<std::uint64_t>(color_);
  std::uint8_t* cell = &pixels_[static_cast<size_t>((row - 1) * kCellSize * kScreenWidth +
                                                    (column - 1) * kCellSize)];
  bool changed = false;
  for (std::uint8_t bits : glyph) {
    const std::uint64_t word = kRowMasks[bits] * fg;
    std::uint64_t old = 0;
    std::memcpy(&old, cell, sizeof old);
    if (old != word) {
      std::memcpy(cell, &word, sizeof word);
      changed = true;
    }
    cell += kScreenWidth;
  }
  return changed;
}

int Screen::print(std::string_view text) {
  const auto& font = font8x8();
  // A text printed over itself changes nothing, and the picture stays as it was.
  bool changed = false;
  for (char ch : text) {
    if (column_ > kTextColumns) new_line();
    changed |= draw_glyph(row_, column_, font[static_cast<unsigned char>(ch)]);
    ++column_;
  }
  if (changed) ++version_;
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
  // Bresenham, both ends drawn; pixels off the screen are skipped one by one. A line with both
  // ends on the screen lies wholly on it, and is drawn without looking.
  const int dx = std::abs(x2 - x1);
  const int dy = -std::abs(y2 - y1);
  const int sx = x1 < x2 ? 1 : -1;
  const int sy = y1 < y2 ? 1 : -1;
  int err = dx + dy;
  if (on_screen(x1, y1) && on_screen(x2, y2)) {
    ++version_;
    if (y1 == y2) return hspan(y1, std::min(x1, x2), std::max(x1, x2));
    const auto c = static_cast<std::uint8_t>(color_);
    std::uint8_t* p = &pixels_[static_cast<size_t>(y1 * kScreenWidth + x1)];
    const int step = sy * kScreenWidth;
    int drawn = 1;
    *p = c;
    while (x1 != x2 || y1 != y2) {
      const int e2 = 2 * err;
      if (e2 >= dy) {
        err += dy;
        x1 += sx;
        p += sx;
      }
      if (e2 <= dx) {
        err += dx;
        y1 += sy;
        p += step;
      }
      *p = c;
      ++drawn;
    }
    return drawn;
  }
  // Partly off the screen: the same walk, setting only the pixels on it.
  if (std::max(x1, x2) < 0 || std::min(x1, x2) >= kScreenWidth || std::max(y1, y2) < 0 ||
      std::min(y1, y2) >= kScreenHeight) {
    return 0;
  }
  const auto c = static_cast<std::uint8_t>(color_);
  std::uint8_t* const pixels = pixels_.data();
  int drawn = 0;
  for (;;) {
    if (static_cast<unsigned>(x1) < kScreenWidth && static_cast<unsigned>(y1) < kScreenHeight) {
      pixels[y1 * kScreenWidth + x1] = c;
      ++drawn;
    }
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
  if (drawn > 0) ++version_;
  return drawn;
}

int Screen::hspan(int y, int x1, int x2) {
  if (y < 0 || y >= kScreenHeight) return 0;
  x1 = std::max(x1, 0);
  x2 = std::min(x2, kScreenWidth - 1);
  if (x1 > x2) return 0;
  std::memset(&pixels_[static_cast<size_t>(y * kScreenWidth + x1)], color_,
              static_cast<size_t>(x2 - x1 + 1));
  return x2 - x1 + 1;
}

int Screen::vspan(int x, int y1, int y2) {
  if (x < 0 || x >= kScreenWidth) return 0;
  y1 = std::max(y1, 0);
  y2 = std::min(y2, kScreenHeight - 1);
  const auto c = static_cast<std::uint8_t>(color_);
  for (int y = y1; y <= y2; ++y) pixels_[static_cast<size_t>(y * kScreenWidth + x)] = c;
  return std::max(0, y2 - y1 + 1);
}

Screen::EllipseRuns Screen::ellipse_runs(int radius) {
  // The screen's pixels are 2.4 times as tall as wide; the vertical radius keeps it round.
  const double rx = radius;
  const double ry = radius * 107.0 / 256.0;
  EllipseRuns runs;
  auto add = [](std::vector<EllipseRuns::Run>& to, int at, int offset) {
    if (!to.empty() && to.back().at == at && to.back().to == offset - 1) {
      to.back().to = offset;
    } else {
      to.push_back({at, offset, offset});
    }
  };
  // One pass by columns and one by rows, so that steep and flat arcs are both without gaps.
  for (int ox = 0; ox <= radius; ++ox) {
    const double t = ox / rx;
    add(runs.rows, static_cast<int>(std::nearbyint(ry * std::sqrt(std::max(0.0, 1.0 - t * t)))),
        ox);
  }
  for (int oy = 0; oy <= static_cast<int>(ry); ++oy) {
    const double t = oy / ry;
    add(runs.columns, static_cast<int>(std::nearbyint(rx * std::sqrt(std::max(0.0, 1.0 - t * t)))),
        oy);
  }
  // The same points mirrored into the four quarters, as framebuffer offsets.
  auto point = [&](int ox, int oy) {
    runs.offsets.push_back(oy * kScreenWidth + ox);
    ++runs.plots;
    runs.halfHeight = std::max(runs.halfHeight, std::abs(oy));
  };
  auto mirror = [&](int ox, int oy) {
    point(ox, oy);
    if (ox != 0) point(-ox, oy);
    if (oy != 0) {
      point(ox, -oy);
      if (ox != 0) point(-ox, -oy);
    }
  };
  for (const EllipseRuns::Run& r : runs.rows) {
    for (int ox = r.from; ox <= r.to; ++ox) mirror(ox, r.at);
  }
  for (const EllipseRuns::Run& r : runs.columns) {
    for (int oy = r.from; oy <= r.to; ++oy) mirror(r.at, oy);
  }
  std::sort(runs.offsets.begin(), runs.offsets.end());
  runs.offsets.erase(std::unique(runs.offsets.begin(), runs.offsets.end()), runs.offsets.end());
  return runs;
}

int Screen::ellipse(int cx, int cy, int radius) {
  if (radius < 0) return 0;
  if (radius == 0) return plot(cx, cy);
  const auto index = static_cast<size_t>(radius);
  if (index < ellipseRuns_.size() && !ellipseRuns_[index].rows.empty()) {
    return draw_ellipse(cx, cy, ellipseRuns_[index]);
  }
  if (radius >= kCachedRadii) return draw_ellipse(cx, cy, ellipse_runs(radius));
  // The outline of a radius is worked out once; the game draws few sizes, many times.
  if (ellipseRuns_.size() <= static_cast<size_t>(radius)) {
    ellipseRuns_.resize(static_cast<size_t>(radius) + 1);
  }
  EllipseRuns& runs = ellipseRuns_[static_cast<size_t>(radius)];
  if (runs.rows.empty()) runs = ellipse_runs(radius);
  return draw_ellipse(cx, cy, runs);
}

int Screen::draw_ellipse(int cx, int cy, const EllipseRuns& runs) {
  const int radius = runs.rows.back().to;
  const int left = cx - radius, right = cx + radius;
  const int top = cy - runs.halfHeight, bottom = cy + runs.halfHeight;
  if (right < 0 || left >= kScreenWidth || bottom < 0 || top >= kScreenHeight) return 0;
  if (left >= 0 && right < kScreenWidth && top >= 0 && bottom < kScreenHeight) {
    // Wholly on the screen: every point plotted is a pixel set.
    std::uint8_t* centre = &pixels_[static_cast<size_t>(cy * kScreenWidth + cx)];
    const auto c = static_cast<std::uint8_t>(color_);
    for (int offset : runs.offsets) centre[offset] = c;
    ++version_;
    return runs.plots;
  }
  // Each point of a run is mirrored into the other quarters, except onto itself across an axis
  // it lies on; a point set twice counts twice, as the pixels charged are the points plotted.
  int drawn = 0;
  for (const EllipseRuns::Run& r : runs.rows) {
    const int mirrorFrom = std::max(r.from, 1);
    for (int y : {cy + r.at, cy - r.at}) {
      drawn += hspan(y, cx + r.from, cx + r.to);
      if (mirrorFrom <= r.to) drawn += hspan(y, cx - r.to, cx - mirrorFrom);
      if (r.at == 0) break;
    }
  }
  for (const EllipseRuns::Run& r : runs.columns) {
    const int mirrorFrom = std::max(r.from, 1);
    for (int x : {cx + r.at, cx - r.at}) {
      drawn += vspan(x, cy + r.from, cy + r.to);
      if (mirrorFrom <= r.to) drawn += vspan(x, cy - r.to, cy - mirrorFrom);
      if (r.at == 0) break;
    }
  }
  if (drawn > 0) ++version_;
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
  std::vector<FillSeed>& stack = fillSeeds_;
  stack.clear();
  stack.push_back({x, x, y});
  // A row of the fill colour: a neighbour run that compares equal to it holds nothing to fill,
  // which is what the row just filled looks like from the next one.
  if (solidRow_[0] != c) solidRow_.fill(c);
  const auto& solid = solidRow_;
  int filled = 0;
  while (!stack.empty()) {
    const FillSeed s = stack.back();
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
