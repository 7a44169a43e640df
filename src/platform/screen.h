#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

namespace kiihdytys::platform {

inline constexpr int kScreenWidth = 640;
inline constexpr int kScreenHeight = 200;
inline constexpr int kTextRows = 25;
inline constexpr int kTextColumns = 80;
inline constexpr int kCellSize = 8;

// One byte a pixel, the palette index, row by row from the top left.
using Framebuffer = std::array<std::uint8_t, kScreenWidth * kScreenHeight>;

// The 640x200 sixteen-colour screen with its 80x25 text grid. It knows nothing of time: each
// operation reports how many pixels it touched, and the machine charges for them.
class Screen {
 public:
  Screen() { clear(); }

  // Everything colour 0, cursor home.
  void clear();
  void set_color(int color);
  int color() const { return color_; }

  // Rows 1..25 and columns 1..80; out-of-range values are held at the nearest edge.
  void locate(int row, int column);
  int row() const { return row_; }
  // 81 means the row is full: the next character goes on at column 1 of the next row.
  int column() const { return column_; }

  // Writes text at the cursor, one cell a character; returns the number of characters.
  int print(std::string_view text);
  // A line end: the next row, or the scroll of rows 1..24 when the cursor is on row 24 or 25.
  void new_line();
  // Backs the cursor up one cell on its row (the name line's Backspace).
  void cursor_back();

  // Drawing, clipped to the screen; each returns the pixels it set.
  int plot(int x, int y);
  int line(int x1, int y1, int x2, int y2);
  int ellipse(int cx, int cy, int radius);
  int fill(int x, int y);

  std::uint8_t pixel(int x, int y) const;
  const Framebuffer& pixels() const { return pixels_; }
  Framebuffer& pixels() { return pixels_; }
  // Bumped by every change, so a backend can tell whether a frame needs showing. A text
  // printed over the same text in the same colour is no change.
  std::uint64_t version() const { return version_; }
  int scrolls() const { return scrolls_; }

 private:
  // A circle's outline as runs of offsets from its centre, in one quarter: runs along a row
  // (at the row offset, from..to the column offsets) from the pass over columns, and runs
  // along a column from the pass over rows. For a circle wholly on the screen: every pixel's
  // offset in the framebuffer, how many points the two passes plot, and the half height.
  struct EllipseRuns {
    struct Run {
      int at, from, to;
    };
    std::vector<Run> rows;
    std::vector<Run> columns;
    std::vector<int> offsets;
    int plots = 0;
    int halfHeight = 0;
  };
  // A fill's seed: a run of a row known to hold no border pixel from x to xr; the run may go
  // on past either end, which its pop finds with two short searches.
  struct FillSeed {
    int x, xr, y;
  };
  static constexpr int kCachedRadii = 1024;
  static EllipseRuns ellipse_runs(int radius);
  int draw_ellipse(int cx, int cy, const EllipseRuns& runs);
  // Clipped runs of the current colour; each returns the pixels it set.
  int hspan(int y, int x1, int x2);
  int vspan(int x, int y1, int y2);
  // Whether the cell's pixels changed.
  bool draw_glyph(int row, int column, const std::array<std::uint8_t, 8>& glyph);
  void scroll();

  Framebuffer pixels_{};
  int color_ = 15;
  int row_ = 1;
  int column_ = 1;
  std::uint64_t version_ = 0;
  int scrolls_ = 0;
  std::vector<EllipseRuns> ellipseRuns_;  // by radius, worked out when first drawn
  std::vector<FillSeed> fillSeeds_;       // kept from fill to fill, so as not to allocate
  // A row all of the last fill's colour, kept until a fill in another.
  std::array<std::uint8_t, kScreenWidth> solidRow_{};
};

}  // namespace kiihdytys::platform
