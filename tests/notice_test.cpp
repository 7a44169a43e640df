// The port's notices over the shown picture: where they are drawn and what they leave alone.

#include "platform/notice.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/screen.h"

namespace kiihdytys::platform {
namespace {

struct Frame {
  PixelLut lut = make_pixel_lut(kArgb8888);
  std::vector<std::uint32_t> pixels =
      std::vector<std::uint32_t>(kScreenWidth * kScreenHeight, lut[1]);

  void draw(const Notices& n) { draw_notices(n, lut, pixels.data(), kScreenWidth * 4); }
  std::uint32_t at(int x, int y) const {
    return pixels[static_cast<std::size_t>(y * kScreenWidth + x)];
  }
  // The smallest rectangle holding every pixel the notices changed: x0, y0, x1, y1 inclusive.
  std::array<int, 4> changed() const {
    std::array<int, 4> box{kScreenWidth, kScreenHeight, -1, -1};
    for (int y = 0; y < kScreenHeight; ++y) {
      for (int x = 0; x < kScreenWidth; ++x) {
        if (at(x, y) == lut[1]) continue;
        box = {std::min(box[0], x), std::min(box[1], y), std::max(box[2], x), std::max(box[3], y)};
      }
    }
    return box;
  }
};

TEST(Notices, ALineGoesInABoxAtTheTopLeftAndNowhereElse) {
  Frame f;
  f.draw({"sound off", {}, {}});
  // Nine characters of 8 pixels, 3 of padding and the frame on each side; 8 + 8 rows.
  EXPECT_EQ(f.changed(), (std::array<int, 4>{0, 0, 9 * 8 + 8 - 1, 15}));
  EXPECT_EQ(f.at(0, 0), f.lut[7]) << "the frame";
  EXPECT_EQ(f.at(1, 1), f.lut[0]) << "the paper";
  // The 's' at x 4: its glyph's top row is blank, the next rows hold white.
  int ink = 0;
  for (int y = 4; y < 12; ++y) {
    for (int x = 4; x < 12; ++x) ink += f.at(x, y) == f.lut[15] ? 1 : 0;
  }
  EXPECT_GT(ink, 8);
}

TEST(Notices, ALongLineKeepsItsEnd) {
  Frame f;
  const Text path = "picture saved: /home/someone/" + Text(100, 'p') + "/kiihdytys.png";
  f.draw({path, {}, {}});
  // Cut to the longest line, so the box ends inside the picture.
  EXPECT_EQ(f.changed()[2], kNoticeColumns * 8 + 8 - 1);
  Frame cut;
  cut.draw({"..." + path.substr(path.size() - (kNoticeColumns - 3)), {}, {}});
  EXPECT_EQ(f.pixels, cut.pixels);
}

TEST(Notices, ThePauseMarkIsCentredAndTwiceAsLarge) {
  Frame f;
  f.draw({{}, capitals("tauko"), "any key goes on"});
  const auto box = f.changed();
  // The hint's 15 characters (120 pixels) are wider than the mark's 5 at 16 pixels.
  const int width = 15 * 8 + 16;
  EXPECT_EQ(box, (std::array<int, 4>{(kScreenWidth - width) / 2, 79,
                                     (kScreenWidth - width) / 2 + width - 1, 119}));
  EXPECT_EQ(capitals("tauko \x84\x94\x86"), "TAUKO \x8E\x99\x8F");
  // A line and the mark together, each in its place.
  Frame both;
  both.draw({"sound on", capitals("tauko"), "any key goes on"});
  EXPECT_EQ(both.changed()[1], 0);
  EXPECT_EQ(both.changed()[3], 119);
}

TEST(Notices, NoneDrawNothing) {
  Frame f;
  const auto before = f.pixels;
  EXPECT_FALSE((Notices{}).shown());
  f.draw({});
  EXPECT_EQ(f.pixels, before);
}

}  // namespace
}  // namespace kiihdytys::platform
