/*
 * Paints the notice line and the pause box straight into a 32-bit frame, turning colour numbers
 * into pixels through the caller's table. draw_notices works out sizes and places, then has Canvas
 * draw each box before its text, since glyphs set only their own ink. Nothing is kept between
 * calls, so a notice has to be drawn again on each fresh frame.
 */
#include "platform/notice.h"

#include <algorithm>
#include <cstdint>

#include "platform/font8x8.h"

namespace kiihdytys::platform {
namespace {

constexpr std::uint8_t kInk = 15;   // white
constexpr std::uint8_t kPaper = 0;  // black
constexpr std::uint8_t kFrame = 7;  // light grey
constexpr int kPad = 3;             // between the frame and the text

// A 640x200 frame of 32-bit pixels, clipped at its edges.
class Canvas {
 public:
  Canvas(const PixelLut& lut, void* pixels, int pitchBytes)
      : lut_(lut), bytes_(static_cast<std::uint8_t*>(pixels)), pitch_(pitchBytes) {}

  // Clips here because put checks nothing; a zero or negative size draws nothing.
  void fill(int x0, int y0, int width, int height, std::uint8_t color) {
    for (int y = std::max(y0, 0); y < std::min(y0 + height, kScreenHeight); ++y) {
      for (int x = std::max(x0, 0); x < std::min(x0 + width, kScreenWidth); ++x) put(x, y, color);
    }
  }

  // A box of paper inside a one-pixel frame.
  void box(int x0, int y0, int width, int height) {
    fill(x0, y0, width, height, kFrame);
    fill(x0 + 1, y0 + 1, width - 2, height - 2, kPaper);
  }

  // Text at (x, y), each font pixel `scale` pixels square.
  void text(const Text& cp437, int x, int y, int scale) {
    for (const char c : cp437) {
      // Without the cast, code page bytes from 0x80 up would index below zero where char is
      // signed.
      const Glyph& glyph = font8x8()[static_cast<unsigned char>(c)];
      for (int gy = 0; gy < 8; ++gy) {
        for (int gx = 0; gx < 8; ++gx) {
          // Bit 7 is the leftmost pixel of the glyph row.
          if ((glyph[static_cast<std::size_t>(gy)] & (0x80 >> gx)) != 0) {
            fill(x + gx * scale, y + gy * scale, scale, scale, kInk);
          }
        }
      }
      x += 8 * scale;
    }
  }

 private:
  void put(int x, int y, std::uint8_t color) {
    // The pitch counts bytes, so the row is found before the cast to 32-bit pixels.
    auto* row = reinterpret_cast<std::uint32_t*>(bytes_ + static_cast<std::ptrdiff_t>(y) * pitch_);
    row[x] = lut_[color];
  }

  // Held by reference: the table must outlive the canvas.
  const PixelLut& lut_;
  std::uint8_t* bytes_;
  int pitch_;
};

int width_of(const Text& text, int scale) {
  return static_cast<int>(text.size()) * 8 * scale;
}

}  // namespace

Text capitals(const Text& cp437) {
  Text out = cp437;
  for (char& c : out) {
    const auto b = static_cast<unsigned char>(c);
    if (b >= 'a' && b <= 'z') c = static_cast<char>(b - 'a' + 'A');
    if (b == 0x84) c = static_cast<char>(0x8E);  // a with diaeresis
    if (b == 0x94) c = static_cast<char>(0x99);  // o with diaeresis
    if (b == 0x86) c = static_cast<char>(0x8F);  // a with ring
  }
  return out;
}

void draw_notices(const Notices& notices, const PixelLut& lut, void* pixels, int pitchBytes) {
  Canvas canvas(lut, pixels, pitchBytes);
  if (!notices.line.empty()) {
    Text line = notices.line;
    const auto most = static_cast<std::size_t>(kNoticeColumns);
    // With 80 characters the last 75 stay, from index 5, and the dots bring the line back to 78.
    // Its box is then 78 * 8 + 8 = 632 pixels wide, inside the 640 of the frame.
    if (line.size() > most) line = "..." + line.substr(line.size() - (most - 3));
    canvas.box(0, 0, width_of(line, 1) + 2 * (kPad + 1), 8 + 2 * (kPad + 1));
    canvas.text(line, kPad + 1, kPad + 1, 1);
  }
  if (!notices.pauseMark.empty()) {
    // The mark counts at double scale, so the box fits whichever text is wider.
    const int inner = std::max(width_of(notices.pauseMark, 2), width_of(notices.pauseHint, 1));
    const int width = inner + 4 * (kPad + 1);
    // 16 for the mark, 8 for the hint, 9 between them and 4 at top and bottom: 41 rows. The hint's
    // offset below must change along with this sum.
    const int height = 16 + 8 + 3 * kPad + 2 * (kPad + 1);
    const int x0 = (kScreenWidth - width) / 2;
    const int y0 = (kScreenHeight - height) / 2;
    canvas.box(x0, y0, width, height);
    const int top = y0 + kPad + 1;
    canvas.text(notices.pauseMark, (kScreenWidth - width_of(notices.pauseMark, 2)) / 2, top, 2);
    canvas.text(notices.pauseHint, (kScreenWidth - width_of(notices.pauseHint, 1)) / 2,
                top + 16 + 3 * kPad, 1);
  }
}

}  // namespace kiihdytys::platform
