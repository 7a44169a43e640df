/*
 * Builds a whole PNG file in memory from palette indices, and scales the screen up into such
 * indices. encode_palette_png packs the pixels into filtered rows, wraps them with zlib_stored and
 * appends the chunks in the order the format demands: header, palette, data, end. Every chunk
 * passes through chunk, which adds the length and checksum.
 */
#include "platform/png_encode.h"

#include <algorithm>
#include <array>
#include <cstddef>

#include "platform/screen.h"

namespace kiihdytys::platform {
namespace {

std::array<std::uint32_t, 256> crc_table() {
  std::array<std::uint32_t, 256> table{};
  for (std::uint32_t n = 0; n < 256; ++n) {
    std::uint32_t c = n;
    // The reflected CRC-32 polynomial: bits leave at the low end, so the shift goes right.
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[n] = c;
  }
  return table;
}

std::uint32_t crc32(const std::string& bytes, std::size_t from) {
  static const std::array<std::uint32_t, 256> table = crc_table();
  std::uint32_t c = 0xFFFFFFFFu;
  for (std::size_t i = from; i < bytes.size(); ++i) {
    c = table[(c ^ static_cast<unsigned char>(bytes[i])) & 0xFF] ^ (c >> 8);
  }
  return c ^ 0xFFFFFFFFu;
}

// High byte first, as PNG and the Adler-32 trailer both require.
void put32(std::string& out, std::uint32_t v) {
  out += static_cast<char>(v >> 24);
  out += static_cast<char>(v >> 16);
  out += static_cast<char>(v >> 8);
  out += static_cast<char>(v);
}

void chunk(std::string& png, const char* type, const std::string& data) {
  put32(png, static_cast<std::uint32_t>(data.size()));
  // The checksum covers the type and the data but not the length, so it starts after the length is
  // written.
  const std::size_t crcFrom = png.size();
  png += type;
  png += data;
  put32(png, crc32(png, crcFrom));
}

// The zlib stream of `raw` in stored blocks of at most 65535 bytes, with its Adler-32.
std::string zlib_stored(const std::string& raw) {
  std::string z = "\x78\x01";
  std::uint32_t a = 1, b = 0;
  std::size_t at = 0;
  // The body runs once even for empty input, as the stream needs a final block. 615360 bytes, a
  // 1280x960 picture's rows, make nine full blocks and a last one of 25545.
  do {
    const std::size_t n = std::min<std::size_t>(raw.size() - at, 65535);
    const bool last = at + n == raw.size();
    // Bit 0 marks the final block; the zero bits above it mean stored. The length follows low byte
    // first, then its complement.
    z += static_cast<char>(last ? 1 : 0);
    z += static_cast<char>(n & 0xFF);
    z += static_cast<char>(n >> 8);
    z += static_cast<char>(~n & 0xFF);
    z += static_cast<char>((~n >> 8) & 0xFF);
    z.append(raw, at, n);
    at += n;
  } while (at < raw.size());
  for (const char ch : raw) {
    // Reducing at each step keeps both sums below 65521, so each fits its 16-bit half of the
    // trailer.
    a = (a + static_cast<unsigned char>(ch)) % 65521;
    b = (b + a) % 65521;
  }
  put32(z, b << 16 | a);
  return z;
}

}  // namespace

std::string encode_palette_png(int width, int height, const std::vector<std::uint8_t>& indices,
                               const std::array<Rgb, 16>& palette) {
  // The signs are tested first, as a negative size would turn huge in the cast.
  if (width <= 0 || height <= 0 ||
      indices.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height)) {
    return {};
  }
  std::string png = "\x89PNG\r\n\x1a\n";
  std::string header;
  put32(header, static_cast<std::uint32_t>(width));
  put32(header, static_cast<std::uint32_t>(height));
  // The explicit length keeps the zero bytes, at which a plain C string would end.
  header += std::string("\x04\x03\x00\x00\x00", 5);  // 4 bits, palette, deflate, no interlace
  chunk(png, "IHDR", header);
  std::string plte;
  for (const Rgb& c : palette) {
    plte += static_cast<char>(c.r);
    plte += static_cast<char>(c.g);
    plte += static_cast<char>(c.b);
  }
  chunk(png, "PLTE", plte);
  // Each row: filter type 0, then two pixels a byte, the left one in the high nibble.
  const std::size_t rowBytes = (static_cast<std::size_t>(width) + 1) / 2;
  std::string raw;
  raw.reserve(static_cast<std::size_t>(height) * (rowBytes + 1));
  for (int y = 0; y < height; ++y) {
    raw += '\0';
    const std::uint8_t* row =
        &indices[static_cast<std::size_t>(y) * static_cast<std::size_t>(width)];
    for (int x = 0; x < width; x += 2) {
      const int hi = row[x] & 0x0F;
      // An odd width leaves the last low nibble zero: 5 pixels take 3 bytes.
      const int lo = x + 1 < width ? row[x + 1] & 0x0F : 0;
      raw += static_cast<char>(hi << 4 | lo);
    }
  }
  chunk(png, "IDAT", zlib_stored(raw));
  chunk(png, "IEND", {});
  return png;
}

std::vector<std::uint8_t> screenshot_indices(const std::uint8_t* screen) {
  std::vector<std::uint8_t> out(static_cast<std::size_t>(kScreenshotWidth) * kScreenshotHeight);
  // Rows 0 to 4 take screen row 0, row 5 gives 11 * 200 / 1920 = 1, and row 959 gives 199, so the
  // source row stays on the screen.
  for (int y = 0; y < kScreenshotHeight; ++y) {
    // The nearest screen row to the centre of this picture row.
    const int sy = static_cast<int>((2LL * y + 1) * kScreenHeight / (2 * kScreenshotHeight));
    const std::uint8_t* src = screen + static_cast<std::ptrdiff_t>(sy) * kScreenWidth;
    std::uint8_t* dst = &out[static_cast<std::size_t>(y) * kScreenshotWidth];
    for (int x = 0; x < kScreenshotWidth; ++x) dst[x] = src[x / 2] & 0x0F;
  }
  return out;
}

}  // namespace kiihdytys::platform
