/*
 * Encodes the 16-colour screen as an indexed PNG in memory or in a file, and decodes PNG files to
 * RGB. The encoder has libpng append its output to a string, which the file writer then stores in
 * one go. Decoding and the palette lookup both give an RgbImage, so a stored picture can be
 * compared with the screen pixel by pixel.
 */
#include "app/replay/png_image.h"

#include <png.h>

#include <cstdio>
#include <memory>

namespace kiihdytys::replay {
namespace {

struct FileCloser {
  // unique_ptr calls this only for a non-null pointer, so a failed fopen does not reach fclose.
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

void set_error(std::string* error, std::string text) {
  if (error) *error = std::move(text);
}

void append_to_text(png_structp png, png_bytep data, png_size_t size) {
  // The I/O pointer is the string handed to png_set_write_fn, which must live until writing has
  // ended.
  static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), size);
}

// With no flush function given, libpng would use its default, which treats the I/O pointer as a
// FILE.
void flush_nothing(png_structp) {}

}  // namespace

bool write_screen_png(const std::filesystem::path& path, const platform::Framebuffer& pixels,
                      std::string* error) {
  const std::string bytes = screen_png(pixels);
  File file(std::fopen(path.c_str(), "wb"));
  if (!file) {
    set_error(error, "cannot open " + path.string() + " for writing");
    return false;
  }
  // fflush brings out errors in the buffered bytes here, as FileCloser drops the result of fclose.
  if (bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), file.get()) != bytes.size() ||
      std::fflush(file.get()) != 0) {
    set_error(error, "cannot write " + path.string());
    return false;
  }
  return true;
}

std::string screen_png(const platform::Framebuffer& pixels) {
  std::string out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!png || !info) {
    png_destroy_write_struct(&png, &info);
    return {};
  }
  // libpng reports an error by jumping back here; the bytes gathered so far are dropped and the
  // caller gets an empty string.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return {};
  }
  png_set_write_fn(png, &out, append_to_text, flush_nothing);
  // Eight bits a pixel, though 16 colours would fit in four: a framebuffer row, one byte a pixel,
  // can then be passed on without packing.
  png_set_IHDR(png, info, platform::kScreenWidth, platform::kScreenHeight, 8,
               PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_color palette[16];
  for (int i = 0; i < 16; ++i) {
    palette[i] = {platform::kPalette[static_cast<size_t>(i)].r,
                  platform::kPalette[static_cast<size_t>(i)].g,
                  platform::kPalette[static_cast<size_t>(i)].b};
  }
  png_set_PLTE(png, info, palette, 16);
  png_write_info(png, info);
  for (int y = 0; y < platform::kScreenHeight; ++y) {
    png_write_row(png, pixels.data() + static_cast<size_t>(y * platform::kScreenWidth));
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

bool read_png(const std::filesystem::path& path, RgbImage& image, std::string* error) {
  png_image img{};
  img.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&img, path.c_str())) {
    set_error(error, "cannot read " + path.string() + ": " + img.message);
    return false;
  }
  // Set after the header is read, which fills in the file's own format, and before PNG_IMAGE_SIZE,
  // which depends on it. A 2x2 picture now needs 2 * 2 * 3 = 12 bytes.
  img.format = PNG_FORMAT_RGB;
  std::vector<png_byte> buffer(PNG_IMAGE_SIZE(img));
  if (!png_image_finish_read(&img, nullptr, buffer.data(), 0, nullptr)) {
    set_error(error, "cannot decode " + path.string() + ": " + img.message);
    png_image_free(&img);
    return false;
  }
  image.width = static_cast<int>(img.width);
  image.height = static_cast<int>(img.height);
  image.pixels.resize(static_cast<size_t>(image.width) * static_cast<size_t>(image.height));
  for (size_t i = 0; i < image.pixels.size(); ++i) {
    image.pixels[i] = {buffer[3 * i], buffer[3 * i + 1], buffer[3 * i + 2]};
  }
  return true;
}

RgbImage screen_to_rgb(const platform::Framebuffer& pixels) {
  RgbImage image{platform::kScreenWidth, platform::kScreenHeight, {}};
  image.pixels.reserve(pixels.size());
  // The mask keeps the index inside the 16 palette entries: 17 becomes 1.
  for (std::uint8_t p : pixels) image.pixels.push_back(platform::kPalette[p & 15u]);
  return image;
}

}  // namespace kiihdytys::replay
