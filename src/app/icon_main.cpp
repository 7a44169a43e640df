// kiihdytys-icon SCREEN.png X Y WIDTH HEIGHT SIZE OUT.png [maskable RRGGBB]: the desktop icon,
// cut from a screenshot of the game (the replay tool's) and scaled to SIZE x SIZE; with
// `maskable`, the page's icon that a phone may cut to any shape, on that background colour.
// A build-time tool.
#include <png.h>

#include <charconv>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/icon/car_icon.h"
#include "app/replay/png_image.h"

namespace {

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

bool write_rgba_png(const char* path, const kiihdytys::icon::RgbaImage& image) {
  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path, "wb"));
  if (!file) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!png || !info) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  // The rows live outside the function's locals, which a longjmp back to setjmp may leave
  // indeterminate.
  const auto rows = std::make_unique<std::vector<png_const_bytep>>();
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, file.get());
  png_set_IHDR(png, info, static_cast<png_uint_32>(image.width),
               static_cast<png_uint_32>(image.height), 8, PNG_COLOR_TYPE_RGB_ALPHA,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < image.height; ++y) {
    rows->push_back(
        image.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width)].data());
  }
  for (png_const_bytep row : *rows) png_write_row(png, row);
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return std::fflush(file.get()) == 0;
}

bool parse_int(std::string_view text, int& value) {
  const auto r = std::from_chars(text.data(), text.data() + text.size(), value);
  return r.ec == std::errc() && r.ptr == text.data() + text.size();
}

// Six hex digits, as a web page writes a colour without its '#'.
bool parse_color(std::string_view text, kiihdytys::platform::Rgb& color) {
  std::uint8_t channels[3] = {};
  if (text.size() != 6) return false;
  for (int i = 0; i < 3; ++i) {
    const char* from = text.data() + 2 * i;
    const auto r = std::from_chars(from, from + 2, channels[i], 16);
    if (r.ec != std::errc() || r.ptr != from + 2) return false;
  }
  color = {channels[0], channels[1], channels[2]};
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  int numbers[5] = {};
  kiihdytys::icon::IconBackground background;
  bool ok = argc == 8 || argc == 10;
  for (int i = 0; ok && i < 5; ++i) ok = parse_int(argv[2 + i], numbers[i]);
  if (ok && argc == 10) {
    background.maskable = true;
    ok = std::string_view(argv[8]) == "maskable" && parse_color(argv[9], background.color);
  }
  if (!ok) {
    std::fprintf(stderr,
                 "usage: kiihdytys-icon SCREEN.png X Y WIDTH HEIGHT SIZE OUT.png "
                 "[maskable RRGGBB]\n");
    return 2;
  }
  kiihdytys::replay::RgbImage screen;
  std::string error;
  if (!kiihdytys::replay::read_png(argv[1], screen, &error)) {
    std::fprintf(stderr, "kiihdytys-icon: %s\n", error.c_str());
    return 1;
  }
  const kiihdytys::platform::Rect crop{numbers[0], numbers[1], numbers[2], numbers[3]};
  const auto icon = kiihdytys::icon::car_icon(screen, crop, numbers[4], background);
  if (!icon) {
    std::fprintf(stderr, "kiihdytys-icon: the crop lies outside %s\n", argv[1]);
    return 1;
  }
  // A screenshot that missed the car (a script gone wrong) must not become a blank icon.
  bool drawn = false;
  const auto& first = icon->pixels.front();
  for (const auto& p : icon->pixels) drawn = drawn || p != first;
  if (!drawn) {
    std::fprintf(stderr, "kiihdytys-icon: nothing but background inside the crop\n");
    return 1;
  }
  if (!write_rgba_png(argv[7], *icon)) {
    std::fprintf(stderr, "kiihdytys-icon: cannot write %s\n", argv[7]);
    return 1;
  }
  return 0;
}
