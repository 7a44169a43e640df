/*
 * Runs a picture table in one pass: a step row's condition switches drawing on or off, and the
 * rows after it become machine calls at the anchor plus their offsets.
 */
#include "graphics/picture.h"

namespace kiihdytys::graphics {

void draw_picture(std::span<const PictureRow> rows, const career::GameState& g,
                  platform::Machine& m, float x, float y) {
  // Single-precision sums, as the picture's anchor is a real of the record.
  auto px = [x](int dx) { return static_cast<double>(x + static_cast<float>(dx)); };
  auto py = [y](int dy) { return static_cast<double>(y + static_cast<float>(dy)); };
  // Rows ahead of the first step row are drawn.
  bool drawing = true;
  for (const PictureRow& r : rows) {
    using Kind = PictureRow::Kind;
    if (r.kind == Kind::Step) {
      drawing = r.when == nullptr || r.when(g);
      continue;
    }
    // A skipped step's colour rows are skipped too, so the last colour actually set stays current
    // for the next drawn step.
    if (!drawing) continue;
    switch (r.kind) {
      case Kind::Color:
        m.set_color(r.colorOf ? r.colorOf(g) : r.a);
        break;
      case Kind::Line:
        m.draw_line(px(r.a), py(r.b), px(r.c), py(r.d));
        break;
      case Kind::Point:
        m.plot_point(px(r.a), py(r.b));
        break;
      case Kind::Circle:
        m.draw_circle(px(r.a), py(r.b), r.c);
        break;
      case Kind::Fill:
        m.flood_fill(px(r.a), py(r.b));
        break;
      case Kind::Step:
        break;
    }
  }
}

}  // namespace kiihdytys::graphics
