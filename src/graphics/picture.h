#pragma once

#include <span>

#include "career/game_state.h"
#include "platform/machine.h"

namespace kiihdytys::graphics {

// A picture is an ordered table of steps, each a condition followed by the colours and elements
// it draws at offsets from the picture's anchor. The table is flat: a step row opens a step,
// and the rows after it, up to the next step row, belong to it. Later steps overdraw earlier
// ones, and the current colour carries over from step to step, as on the screen itself.
//
//   step(has_sponsor), color(Color::White), circle(265, 34, 5), fill(265, 34),
//                      color(Color::Black), line(265, 33, 265, 35),
using Condition = bool (*)(const career::GameState&);
using ColorOf = int (*)(const career::GameState&);

struct PictureRow {
  enum class Kind { Step, Color, Line, Point, Circle, Fill };
  Kind kind;
  int a = 0, b = 0, c = 0, d = 0;  // offsets; a circle's radius is c; a colour's number is a
  Condition when = nullptr;        // Step: nullptr draws always
  ColorOf colorOf = nullptr;       // Color: nullptr means the fixed colour a
};

constexpr PictureRow step(Condition when = nullptr) {
  return {PictureRow::Kind::Step, 0, 0, 0, 0, when, nullptr};
}
constexpr PictureRow color(platform::Color fixed) {
  return {PictureRow::Kind::Color, platform::index(fixed), 0, 0, 0, nullptr, nullptr};
}
constexpr PictureRow color(ColorOf of) {
  return {PictureRow::Kind::Color, 0, 0, 0, 0, nullptr, of};
}
constexpr PictureRow line(int x1, int y1, int x2, int y2) {
  return {PictureRow::Kind::Line, x1, y1, x2, y2, nullptr, nullptr};
}
constexpr PictureRow point(int x, int y) {
  return {PictureRow::Kind::Point, x, y, 0, 0, nullptr, nullptr};
}
constexpr PictureRow circle(int x, int y, int radius) {
  return {PictureRow::Kind::Circle, x, y, radius, 0, nullptr, nullptr};
}
constexpr PictureRow fill(int x, int y) {
  return {PictureRow::Kind::Fill, x, y, 0, 0, nullptr, nullptr};
}

// Draws the picture with its anchor at (x, y): every offset is added to the anchor in single
// precision and the sum rounded to the nearest pixel, ties to even. Fills use the current colour
// as fill and border.
void draw_picture(std::span<const PictureRow> rows, const career::GameState& g,
                  platform::Machine& m, float x, float y);

}  // namespace kiihdytys::graphics
