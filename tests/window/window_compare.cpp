// window_compare [--sharp] SHOT.png REFERENCE.png [SAMPLED.png]
//
// Takes a screenshot of the game's window back to the 640x200 screen: each logical pixel is
// read at the centre of its block inside the letterbox rectangle, the one the window draws
// into. The result must equal the reference picture (640x200, the replay tool's) pixel for
// pixel, and the bars around the rectangle must be black. Exit status 0 when both hold, 1 when
// they do not (with what differed on stdout), 2 when a picture cannot be read.
//
// With --sharp the window's scaling is the sharp one: the screen enlarged by whole numbers with
// nearest pixels, then filtered linearly down to the rectangle. Then every window pixel must be
// that filter's mix of the two (across) by two (down) enlarged pixels around its centre, within
// a few levels for the filter's fixed-point rounding; a pixel among enlarged pixels of one
// screen pixel must be that pixel's colour (to two levels), so blends lie only at the edges of
// columns and rows. The widths of one-pixel strokes (a column of one colour between two of another,
// and the same down) are measured from the blends and printed; they must differ by less than
// one window pixel (nearest pixels make them one or two pixels wide by turns at 1067x800).

#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/letterbox.h"
#include "platform/screen.h"

namespace {

using kiihdytys::platform::kScreenHeight;
using kiihdytys::platform::kScreenWidth;
using kiihdytys::platform::letterbox;
using kiihdytys::platform::Rect;

struct Image {
  int width = 0;
  int height = 0;
  std::vector<unsigned char> rgb;  // three bytes a pixel, rows top down

  const unsigned char* at(int x, int y) const {
    return &rgb[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 3];
  }
};

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

// Any PNG (palette, grey, 16-bit, with alpha) as 8-bit RGB.
std::optional<Image> read_png(const char* path) {
  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path, "rb"));
  if (!file) return std::nullopt;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return std::nullopt;
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    return std::nullopt;
  }
  // What the reader fills in lives on the heap: a longjmp back to setjmp leaves the locals
  // changed after it indeterminate, but not what they point to.
  struct Read {
    Image image;
    std::vector<png_bytep> rows;
  };
  const auto read = std::make_unique<Read>();
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return std::nullopt;
  }
  png_init_io(png, file.get());
  png_read_info(png, info);
  png_set_expand(png);
  png_set_strip_16(png);
  png_set_strip_alpha(png);
  png_set_gray_to_rgb(png);
  png_read_update_info(png, info);
  Image& image = read->image;
  image.width = static_cast<int>(png_get_image_width(png, info));
  image.height = static_cast<int>(png_get_image_height(png, info));
  if (png_get_rowbytes(png, info) != static_cast<size_t>(image.width) * 3) {
    png_destroy_read_struct(&png, &info, nullptr);
    return std::nullopt;
  }
  image.rgb.resize(static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 3);
  read->rows.resize(static_cast<size_t>(image.height));
  for (int y = 0; y < image.height; ++y) {
    read->rows[static_cast<size_t>(y)] =
        &image.rgb[static_cast<size_t>(y) * static_cast<size_t>(image.width) * 3];
  }
  png_read_image(png, read->rows.data());
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  return std::move(image);
}

bool write_png(const char* path, const Image& image) {
  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path, "wb"));
  if (!file) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, info ? &info : nullptr);
    return false;
  }
  png_init_io(png, file.get());
  png_set_IHDR(png, info, static_cast<png_uint_32>(image.width),
               static_cast<png_uint_32>(image.height), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < image.height; ++y) {
    png_write_row(png, image.at(0, y));
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

// The screenshot's pixel that shows logical pixel (x, y): the centre of its block.
Image sample(const Image& shot, const Rect& box) {
  Image out;
  out.width = kScreenWidth;
  out.height = kScreenHeight;
  out.rgb.resize(static_cast<size_t>(kScreenWidth) * kScreenHeight * 3);
  for (int y = 0; y < kScreenHeight; ++y) {
    const int sy = box.y + static_cast<int>((2LL * y + 1) * box.height / (2 * kScreenHeight));
    for (int x = 0; x < kScreenWidth; ++x) {
      const int sx = box.x + static_cast<int>((2LL * x + 1) * box.width / (2 * kScreenWidth));
      const unsigned char* from = shot.at(sx, sy);
      unsigned char* to =
          &out.rgb[(static_cast<size_t>(y) * kScreenWidth + static_cast<size_t>(x)) * 3];
      to[0] = from[0];
      to[1] = from[1];
      to[2] = from[2];
    }
  }
  return out;
}

std::string colour(const unsigned char* p) {
  char text[16];
  std::snprintf(text, sizeof text, "#%02x%02x%02x", p[0], p[1], p[2]);
  return text;
}

// Where the sharp scaling's linear filter reads for window pixel `at` of `size` (0-based inside
// the rectangle): the two enlarged pixels around its centre and the weight of the second, then
// the screen pixels (columns or rows) they belong to.
struct Footprint {
  int first, second;  // screen columns (or rows)
  double weight;      // of the second
};
Footprint footprint(int at, int size, int screenSize, int factor) {
  const int enlarged = screenSize * factor;
  double u = (at + 0.5) * enlarged / size - 0.5;
  if (u < 0) u = 0;
  int i0 = static_cast<int>(u);
  if (i0 > enlarged - 1) i0 = enlarged - 1;
  const int i1 = i0 + 1 < enlarged ? i0 + 1 : i0;
  return {i0 / factor, i1 / factor, u - i0};
}

struct SharpCheck {
  int differing = 0;  // pixels not the filter's mix
  int impure = 0;     // pixels inside one screen pixel that are not its colour
  std::vector<double> columnWidths, rowHeights;
};

// How much of colour `a` a pixel holds, as a mix of `a` and `b`.
double share(const unsigned char* p, const unsigned char* a, const unsigned char* b) {
  double num = 0, den = 0;
  for (int c = 0; c < 3; ++c) {
    num += (static_cast<double>(p[c]) - b[c]) * (static_cast<double>(a[c]) - b[c]);
    den += (static_cast<double>(a[c]) - b[c]) * (static_cast<double>(a[c]) - b[c]);
  }
  const double t = den > 0 ? num / den : 0;
  return t < 0 ? 0 : t > 1 ? 1 : t;
}

SharpCheck check_sharp(const Image& shot, const Image& reference, const Rect& box) {
  constexpr int kTolerance = 12;  // levels of 255
  const kiihdytys::platform::Size f = kiihdytys::platform::sharp_factors(box.width, box.height);
  std::vector<Footprint> across, down;
  for (int x = 0; x < box.width; ++x)
    across.push_back(footprint(x, box.width, kScreenWidth, f.width));
  for (int y = 0; y < box.height; ++y)
    down.push_back(footprint(y, box.height, kScreenHeight, f.height));
  SharpCheck check;
  for (int y = 0; y < box.height; ++y) {
    const Footprint& fy = down[static_cast<size_t>(y)];
    for (int x = 0; x < box.width; ++x) {
      const Footprint& fx = across[static_cast<size_t>(x)];
      const unsigned char* got = shot.at(box.x + x, box.y + y);
      const unsigned char* p00 = reference.at(fx.first, fy.first);
      const unsigned char* p10 = reference.at(fx.second, fy.first);
      const unsigned char* p01 = reference.at(fx.first, fy.second);
      const unsigned char* p11 = reference.at(fx.second, fy.second);
      bool off = false;
      for (int c = 0; c < 3; ++c) {
        const double top = p00[c] + fx.weight * (p10[c] - p00[c]);
        const double bottom = p01[c] + fx.weight * (p11[c] - p01[c]);
        const double want = top + fy.weight * (bottom - top);
        if (std::abs(want - got[c]) > kTolerance) off = true;
      }
      if (off && ++check.differing <= 10) {
        std::printf("  window pixel %d,%d: %s, not the mix of screen %d..%d,%d..%d\n", box.x + x,
                    box.y + y, colour(got).c_str(), fx.first, fx.second, fy.first, fy.second);
      }
      // Two levels: where a window pixel's centre lies a hair from a column's edge, the
      // filter's fixed point may take 1/128 of the next.
      const bool pure = std::abs(got[0] - p00[0]) <= 2 && std::abs(got[1] - p00[1]) <= 2 &&
                        std::abs(got[2] - p00[2]) <= 2;
      if (fx.first == fx.second && fy.first == fy.second && !pure && ++check.impure <= 10) {
        std::printf("  window pixel %d,%d: %s inside screen pixel %d,%d of %s\n", box.x + x,
                    box.y + y, colour(got).c_str(), fx.first, fy.first, colour(p00).c_str());
      }
    }
  }
  const auto same = [](const unsigned char* a, const unsigned char* b) {
    return a[0] == b[0] && a[1] == b[1] && a[2] == b[2];
  };
  // Strokes one column wide, read along a window row that lies inside one screen row.
  for (int y = 0; y < box.height; ++y) {
    const Footprint& fy = down[static_cast<size_t>(y)];
    if (fy.first != fy.second || (y > 0 && down[static_cast<size_t>(y - 1)].first == fy.first &&
                                  down[static_cast<size_t>(y - 1)].second == fy.first)) {
      continue;  // one window row a screen row
    }
    const int r = fy.first;
    for (int c = 1; c + 1 < kScreenWidth; ++c) {
      const unsigned char* a = reference.at(c, r);
      const unsigned char* b = reference.at(c - 1, r);
      if (same(a, b) || !same(b, reference.at(c + 1, r))) continue;
      double width = 0;
      for (int x = 0; x < box.width; ++x) {
        const Footprint& fx = across[static_cast<size_t>(x)];
        if (fx.first < c - 1 || fx.second > c + 1) continue;
        width += share(shot.at(box.x + x, box.y + y), a, b);
      }
      check.columnWidths.push_back(width);
    }
  }
  // The same down: strokes one row high, along a window column inside one screen column.
  for (int x = 0; x < box.width; ++x) {
    const Footprint& fx = across[static_cast<size_t>(x)];
    if (fx.first != fx.second || (x > 0 && across[static_cast<size_t>(x - 1)].first == fx.first &&
                                  across[static_cast<size_t>(x - 1)].second == fx.first)) {
      continue;
    }
    const int c = fx.first;
    for (int r = 1; r + 1 < kScreenHeight; ++r) {
      const unsigned char* a = reference.at(c, r);
      const unsigned char* b = reference.at(c, r - 1);
      if (same(a, b) || !same(b, reference.at(c, r + 1))) continue;
      double height = 0;
      for (int y = 0; y < box.height; ++y) {
        const Footprint& fy = down[static_cast<size_t>(y)];
        if (fy.first < r - 1 || fy.second > r + 1) continue;
        height += share(shot.at(box.x + x, box.y + y), a, b);
      }
      check.rowHeights.push_back(height);
    }
  }
  return check;
}

// Prints the spread of stroke widths; false when they differ by a whole window pixel or more.
bool report_widths(const char* what, const std::vector<double>& widths, double ideal) {
  if (widths.empty()) {
    std::printf("%s: no one-pixel strokes to measure\n", what);
    return true;
  }
  double low = widths[0], high = widths[0];
  for (double w : widths) {
    low = std::min(low, w);
    high = std::max(high, w);
  }
  std::printf("%s: %zu one-pixel strokes, %.2f to %.2f window pixels (ideal %.2f, spread %.2f)\n",
              what, widths.size(), low, high, ideal, high - low);
  return high - low < 1.0;
}

}  // namespace

int main(int argc, char** argv) {
  const bool sharp = argc > 1 && std::string(argv[1]) == "--sharp";
  if (sharp) {
    --argc;
    ++argv;
  }
  if (argc != 3 && argc != 4) {
    std::fprintf(stderr, "usage: %s [--sharp] SHOT.png REFERENCE.png [SAMPLED.png]\n", argv[0]);
    return 2;
  }
  const auto shot = read_png(argv[1]);
  const auto reference = read_png(argv[2]);
  if (!shot || !reference) {
    std::fprintf(stderr, "window_compare: cannot read %s\n", shot ? argv[2] : argv[1]);
    return 2;
  }
  if (reference->width != kScreenWidth || reference->height != kScreenHeight) {
    std::fprintf(stderr, "window_compare: %s is %dx%d, not %dx%d\n", argv[2], reference->width,
                 reference->height, kScreenWidth, kScreenHeight);
    return 2;
  }
  const Rect box = letterbox(shot->width, shot->height);
  if (box.width < kScreenWidth / 2 || box.height < kScreenHeight / 2) {
    std::fprintf(stderr, "window_compare: %s is %dx%d, too small to compare\n", argv[1],
                 shot->width, shot->height);
    return 2;
  }
  std::printf("screenshot %dx%d, picture at %d,%d size %dx%d\n", shot->width, shot->height, box.x,
              box.y, box.width, box.height);

  const Image sampled = sample(*shot, box);
  if (argc == 4 && !write_png(argv[3], sampled)) {
    std::fprintf(stderr, "window_compare: cannot write %s\n", argv[3]);
  }

  int differing = 0;
  bool widthsEven = true;
  if (sharp) {
    const SharpCheck check = check_sharp(*shot, *reference, box);
    widthsEven =
        report_widths("columns", check.columnWidths, static_cast<double>(box.width) / kScreenWidth);
    widthsEven =
        report_widths("rows", check.rowHeights, static_cast<double>(box.height) / kScreenHeight) &&
        widthsEven;
    differing = check.differing + check.impure;
    if (check.impure > 0) {
      std::printf("%d window pixels inside one screen pixel are blended\n", check.impure);
    }
  }
  for (int y = 0; !sharp && y < kScreenHeight; ++y) {
    for (int x = 0; x < kScreenWidth; ++x) {
      const unsigned char* want = reference->at(x, y);
      const unsigned char* got = sampled.at(x, y);
      if (want[0] == got[0] && want[1] == got[1] && want[2] == got[2]) continue;
      if (++differing <= 10) {
        std::printf("  pixel %d,%d: window %s, reference %s\n", x, y, colour(got).c_str(),
                    colour(want).c_str());
      }
    }
  }

  // The bars: everything outside the rectangle.
  int litBars = 0;
  for (int y = 0; y < shot->height; ++y) {
    for (int x = 0; x < shot->width; ++x) {
      if (x >= box.x && x < box.x + box.width && y >= box.y && y < box.y + box.height) continue;
      const unsigned char* p = shot->at(x, y);
      if ((p[0] | p[1] | p[2]) == 0) continue;
      if (++litBars <= 5) {
        std::printf("  bar pixel %d,%d is %s, not black\n", x, y, colour(p).c_str());
      }
    }
  }

  if (differing == 0 && litBars == 0 && widthsEven) {
    std::printf("same picture\n");
    return EXIT_SUCCESS;
  }
  std::printf("%d of %d pixels differ; %d bar pixels are not black\n", differing,
              sharp ? box.width * box.height : kScreenWidth * kScreenHeight, litBars);
  return EXIT_FAILURE;
}
