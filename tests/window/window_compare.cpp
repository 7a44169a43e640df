// window_compare SHOT.png REFERENCE.png [SAMPLED.png]
//
// Takes a screenshot of the game's window back to the 640x200 screen: each logical pixel is
// read at the centre of its block inside the letterbox rectangle, the one the window draws
// into. The result must equal the reference picture (640x200, the replay tool's) pixel for
// pixel, and the bars around the rectangle must be black. Exit status 0 when both hold, 1 when
// they do not (with what differed on stdout), 2 when a picture cannot be read.

#include <png.h>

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

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 && argc != 4) {
    std::fprintf(stderr, "usage: %s SHOT.png REFERENCE.png [SAMPLED.png]\n", argv[0]);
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
  for (int y = 0; y < kScreenHeight; ++y) {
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

  if (differing == 0 && litBars == 0) {
    std::printf("same picture\n");
    return EXIT_SUCCESS;
  }
  std::printf("%d of %d pixels differ; %d bar pixels are not black\n", differing,
              kScreenWidth * kScreenHeight, litBars);
  return EXIT_FAILURE;
}
