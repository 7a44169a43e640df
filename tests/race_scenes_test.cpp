// The race scenes: the drag strip with its billboards and lane marks, the long race's road and
// roadside posts, the erase boxes, the rival's car, the trophy and the spectator.
#include "graphics/race_scenes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "graphics/spectator.h"
#include "graphics/trophy.h"
#include "support/fixture.h"

namespace kiihdytys::graphics {
namespace {

using career::GameState;
using testing::Rig;

// Draws the race pictures on a headless machine and checks them by reading back single pixels,
// counts of a colour in a box and text cells. Each test sets the positions, looks and stakes in
// the game state, calls one drawing routine and compares the result at offsets from those
// positions. Random choices are made predictable by copying the generator and drawing from the
// copy first, which works only while the order of draws stays as it is. The scenery tests also
// follow the posts kept in the session: a step erases them, runs the clock callback, moves them
// and draws them again.
constexpr int kGrey = platform::index(kRoadGrey);

// How many pixels of a colour lie in a box.
int count_in(const Rig& rig, int x0, int y0, int x1, int y1, int color) {
  // Both corners belong to the box, so x0 == x1 and y0 == y1 counts one pixel. Coordinates must
  // lie on the screen.
  int n = 0;
  for (int y = y0; y <= y1; ++y) {
    for (int x = x0; x <= x1; ++x) n += rig.pixel(x, y) == color;
  }
  return n;
}

// The colour a text cell was printed in: its first lit pixel.
int cell_color(const Rig& rig, int row, int column) {
  // A blank cell gives 0, the same as a glyph in black.
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) {
      if (const int c = rig.pixel(8 * (column - 1) + x, 8 * (row - 1) + y)) return c;
    }
  }
  return 0;
}

// Moves the generator on until the strip's second draw (its sponsor number) gives `number`.
void advance_to_sponsor(platform::Machine& m, int number) {
  for (;;) {
    // A copy, so looking ahead leaves the machine's own generator where it is.
    platform::Random probe = m.random();
    // The strip's first draw picks the left board's colour and has to be skipped to reach the
    // sponsor number.
    probe.next();
    // A draw u in [0, 1) becomes a number from 1 to 50; 27, for instance, needs u from 0.52 up to,
    // but not including, 0.54. On return the machine still has both draws ahead of it.
    if (static_cast<int>(std::floor(probe.next() * 50.0f)) + 1 == number) return;
    m.random_unit();
  }
}

TEST(DragStrip, GrassLanesBillboardsAndLaneMarks) {
  Rig rig;
  // Any value other than 1 would do; it lets the check below see that the strip has written the
  // field.
  rig.g.markerY = 135;
  rig.machine.set_screen();
  draw_drag_strip(rig.g, rig.machine);
  EXPECT_EQ(rig.pixel(300, 100), 2) << "grass between the lanes";
  EXPECT_EQ(rig.pixel(50, 100), 2);
  EXPECT_EQ(rig.pixel(600, 199), 2);
  // The lanes are x 100..200 and 400..500 with both edges included; the next loop finds grass one
  // pixel outside each.
  for (int x : {100, 150, 200, 400, 450, 500}) EXPECT_EQ(rig.pixel(x, 100), kGrey) << x;
  for (int x : {99, 201, 399, 501}) EXPECT_EQ(rig.pixel(x, 100), 2) << x;
  // Lane marks every third pixel from y 1, at x 110, 190, 410 and 490.
  for (int x : {110, 190, 410, 490}) {
    EXPECT_EQ(rig.pixel(x, 1), 15) << x;
    EXPECT_EQ(rig.pixel(x, 2), kGrey) << x;
    EXPECT_EQ(rig.pixel(x, 3), kGrey) << x;
    EXPECT_EQ(rig.pixel(x, 199), 15) << x;
    // Marks at y 1, 4, 7 and so on to 199: (199 - 1) / 3 + 1 = 67.
    EXPECT_EQ(count_in(rig, x, 0, x, 199, 15), 67) << x;
  }
  EXPECT_EQ(rig.g.markerY, 1) << "the marks count in markerY and leave it at 1";
  // The billboards: a brown top edge, dark-grey boards, three cyan lamps on the third row.
  for (int column : {1, 71}) {
    EXPECT_EQ(rig.row_text(1).substr(static_cast<size_t>(column - 1), 10), std::string(10, '\xB3'));
    EXPECT_EQ(cell_color(rig, 1, column), 6);
    EXPECT_EQ(rig.row_text(4).substr(static_cast<size_t>(column - 1), 10), std::string(10, '\xB1'));
    EXPECT_EQ(cell_color(rig, 4, column + 9), kGrey);
    for (int lamp : {1, 4, 7}) EXPECT_EQ(cell_color(rig, 3, column + lamp), 3) << column + lamp;
    EXPECT_EQ(cell_color(rig, 3, column + 2), kGrey);
  }
  // advance_to_sponsor depends on this order. A draw added ahead of the sponsor number would make
  // it aim at the wrong one.
  EXPECT_EQ(rig.machine.random().draws(), 3u) << "left colour, sponsor number, right colour";
  EXPECT_EQ(rig.machine.screen().scrolls(), 0);
}

TEST(DragStrip, BillboardNames) {
  // The length is given because the string starts with a zero byte; without it the constructor
  // would stop there and yield an empty string.
  const std::string upKey("\0H", 2);  // the key that closed the last result screen
  struct Case {
    std::int16_t sponsorPay;
    int sponsorNumber;  // what the strip draws for the right board
    std::string promoBefore, promoAfter;
    std::string left;     // row 2 from column 1
    std::string right;    // row 2 from column 71
    std::string wrapped;  // what ran on to row 3, column 1
  };
  // A board is ten cells wide and the right one ends at column 80, so an eleven-letter name such
  // as "BridgeStone" puts its last letter in row 3, column 1. Sponsor pay above 0 puts the
  // sponsor's name on the left board. Numbers 14, 17 and 19 replace the promo text, while 20 and
  // 27 leave it, and an empty text leaves the board's pattern showing.
  const Case cases[] = {
      {52, 27, "Shell", "Shell", "BridgeStone", "Shell", "\xB1"},
      {0, 27, upKey, upKey, "\xB1\xB1", " H", "\xB1"},
      {0, 14, "Shell", "+ Battery +", "\xB1\xB1", "+ Battery", "+"},
      {0, 17, "", "BridgeStone", "\xB1\xB1", "BridgeSton", "e"},
      {0, 19, "", "Castrol", "\xB1\xB1", "Castrol", "\xB1"},
      {0, 20, "", "", "\xB1\xB1", "\xB1\xB1", "\xB1"},
  };
  for (const Case& c : cases) {
    Rig rig;
    rig.g.sponsorPay = c.sponsorPay;
    // Set in all cases, so a left board without a name is due to the pay being 0.
    rig.g.sponsorName = "BridgeStone";
    rig.g.promoText = c.promoBefore;
    rig.machine.set_screen();
    // Nothing may draw from the generator between this call and the strip, or another sponsor
    // number would come up.
    advance_to_sponsor(rig.machine, c.sponsorNumber);
    draw_drag_strip(rig.g, rig.machine);
    const std::string what = "sponsor number " + std::to_string(c.sponsorNumber);
    EXPECT_EQ(rig.g.promoText, c.promoAfter) << what;
    EXPECT_EQ(rig.row_text(2).substr(0, c.left.size()), c.left) << what;
    // Offset 70 is column 71, where the right board begins.
    EXPECT_EQ(rig.row_text(2).substr(70, c.right.size()), c.right) << what;
    EXPECT_EQ(rig.row_text(3).substr(0, 1), c.wrapped) << what;
  }
}

TEST(LongRaceRoad, ADarkGreyBandOnBlackAndTheCursorOnRow20) {
  Rig rig;
  rig.machine.set_screen();
  draw_long_race_road(rig.g, rig.machine);
  EXPECT_EQ(rig.pixel(199, 100), 0);
  // The band runs from x 200 to x 400, both included; 199 and 401 are still black.
  EXPECT_EQ(rig.pixel(200, 100), kGrey);
  EXPECT_EQ(rig.pixel(300, 0), kGrey);
  EXPECT_EQ(rig.pixel(300, 199), kGrey);
  EXPECT_EQ(rig.pixel(400, 150), kGrey);
  EXPECT_EQ(rig.pixel(401, 150), 0);
  // The cursor's row is part of the result: whatever prints next without a locate continues from
  // row 20.
  EXPECT_EQ(rig.machine.screen().row(), 20);
}

TEST(EraseBoxes, CoverThePictureFromDy19ToDy42) {
  struct Case {
    void (*erase)(GameState&, platform::Machine&);
    int left, right;
  };
  // The rival's box is two pixels wider on each side than the player's, 39 columns against 35.
  for (const Case& c : {Case{erase_player_car, 248, 282}, Case{erase_rival_car, 246, 284}}) {
    Rig rig;
    rig.g.carX = 100;
    // The fractions check the rounding: 50.25 + 19 = 69.25 lands on 69 and 50.25 + 42 on 92, while
    // a rival at 100.4 gets the same columns as one at 100.
    rig.g.carY = 50.25f;
    rig.g.rivalX = 100.4f;
    rig.g.rivalY = 50;
    c.erase(rig.g, rig.machine);
    const int x0 = 100 + c.left, x1 = 100 + c.right;
    // Rows 69 to 92 are 24, so the player's box holds 35 x 24 = 840 grey pixels and the rival's 39
    // x 24 = 936.
    EXPECT_EQ(count_in(rig, x0, 69, x1, 92, kGrey), (x1 - x0 + 1) * 24) << c.left;
    // The same count over the whole screen means that no grey pixel lies elsewhere.
    EXPECT_EQ(count_in(rig, 0, 0, 639, 199, kGrey), (x1 - x0 + 1) * 24) << "nothing outside";
  }
}

TEST(RivalCar, ExtrasFollowTheLookAndTheStake) {
  struct Case {
    std::int16_t look, stake;
    int dx, dy;
    int color;  // 5 is the rival's body
    const char* what;
  };
  // The look thresholds are strict: 20, 40 and 85 add nothing yet, and 21, 41 and 86 do. A stake
  // of 50 stands for a plain car and 5000 for the top class. 4500 matches neither, so it gets the
  // black front without the bonnet lines.
  const Case cases[] = {
      {0, 50, 265, 25, 5, "the body, filled"},
      {0, 50, 265, 23, 9, "rear window"},
      {0, 50, 254, 30, 9, "windscreen"},
      {0, 50, 249, 31, 0, "no mirrors"},
      {20, 50, 265, 21, 5, "no rear lip at 20"},
      {21, 50, 265, 21, 0, "rear lip above 20"},
      {40, 50, 265, 41, 0, "no spoiler at 40"},
      {41, 50, 265, 41, 5, "front spoiler above 40"},
      {41, 50, 260, 38, 14, "extra lights on a plain car"},
      {41, 5000, 260, 38, 5, "a top-class car's front is body-coloured"},
      {61, 50, 265, 42, 5, "second spoiler line above 60"},
      {61, 50, 265, 19, 5, "rear wing"},
      {61, 50, 265, 37, 5, "brows on a plain car"},
      {85, 50, 249, 25, 0, "no flares at 85"},
      {86, 50, 249, 25, 5, "flares above 85"},
      {91, 50, 248, 25, 5, "outer flares above 90"},
      {91, 50, 260, 25, 15, "stripes on a plain car"},
      {91, 5000, 260, 25, 5, "no stripes on a top-class car"},
      {0, 50, 265, 39, 0, "a plain car's front is black"},
      {0, 5000, 265, 39, 5, "a top-class car's front"},
      {0, 5000, 257, 35, 0, "bonnet lines of the top class"},
      {0, 50, 257, 35, 5, "no bonnet lines on a plain car"},
      {0, 4500, 265, 39, 0, "4500 is neither: the front stays black"},
      {0, 4500, 257, 35, 5, "4500 is neither: no bonnet lines"},
      {0, 50, 253, 38, 14, "headlight"},
  };
  for (const Case& c : cases) {
    // A new machine for each case, because parts drawn for one look would stay on the screen for
    // the next.
    Rig rig;
    rig.g.rivalX = 100;
    rig.g.rivalY = 50;
    rig.g.rivalColor = 5;
    rig.g.rivalLook = c.look;
    rig.g.stake = c.stake;
    draw_rival_car(rig.g, rig.machine);
    // The background is black, so 0 can mean black paint or a pixel left untouched. For example dx
    // 265, dy 25 is read at (365, 75).
    EXPECT_EQ(rig.pixel(100 + c.dx, 50 + c.dy), c.color) << c.what;
  }
}

TEST(RivalCar, LightBlueCarsGetBlueGlass) {
  Rig rig;
  // The glass is normally colour 9, as in the cases above, and would vanish on a body of the same
  // colour.
  rig.g.rivalColor = 9;
  rig.g.stake = 50;
  draw_rival_car(rig.g, rig.machine);
  // The rival's position is not set, so the offsets are read directly as screen coordinates.
  EXPECT_EQ(rig.pixel(265, 29), 1);
  EXPECT_EQ(rig.pixel(265, 25), 9);
}

TEST(Trophy, ACupOf43PointsInTheCurrentColour) {
  Rig rig;
  rig.g.figureX = 30;
  rig.g.figureY = 10;
  rig.machine.set_color(14);
  draw_trophy(rig.g, rig.machine);
  EXPECT_EQ(count_in(rig, 0, 0, 639, 199, 14), 43);
  // Seven columns by three rows, at dx 8..14 and dy 7..9 from the figure's position.
  EXPECT_EQ(count_in(rig, 38, 17, 44, 19, 14), 21) << "bowl, three full rows";
  EXPECT_EQ(rig.pixel(37, 17), 0);
  EXPECT_EQ(rig.pixel(45, 19), 0);
  EXPECT_EQ(rig.pixel(41, 23), 14) << "stem";
  EXPECT_EQ(rig.pixel(40, 23), 0);
  EXPECT_EQ(count_in(rig, 39, 25, 43, 25, 14), 5) << "foot";
  // The trophy brings no colour of its own: the caller sets one beforehand and finds it unchanged
  // afterwards.
  EXPECT_EQ(rig.machine.screen().color(), 14);
}

TEST(Spectator, A34PointBlackFigureWhateverTheColour) {
  Rig rig;
  rig.machine.set_color(2);
  // Black on a black screen could not be counted, so the whole screen is filled with green first.
  rig.machine.flood_fill(0, 0);
  rig.g.figureX = -99;  // the left band's first place: partly off the screen
  rig.g.figureY = 10;
  draw_spectator(rig.g, rig.machine);
  EXPECT_EQ(count_in(rig, 0, 29, 5, 40, 0), 34) << "all of it within x 0..5, y 29..40";
  EXPECT_EQ(rig.pixel(2, 29), 0) << "the head";
  EXPECT_EQ(rig.pixel(1, 29), 2);
  EXPECT_EQ(rig.pixel(5, 35), 0) << "an arm";
  // Equal to the count in the small box, so no black point falls outside it.
  EXPECT_EQ(count_in(rig, 0, 0, 639, 199, 0), 34);
  // Black stays the current colour after the call; a caller that goes on drawing has to set its
  // own.
  EXPECT_EQ(rig.machine.screen().color(), 0);
}

TEST(Spectator, ClippedAtTheScreenEdge) {
  Rig rig;
  rig.g.figureX = -102;  // dx 99..104 lands on x -3..2
  rig.g.figureY = 10;
  rig.machine.set_color(2);
  rig.machine.flood_fill(0, 0);
  draw_spectator(rig.g, rig.machine);
  // With figureX -102 the points at dx 99 to 101 fall left of the screen. The 13 that remain of 34
  // must not reappear at the opposite edge.
  EXPECT_EQ(count_in(rig, 0, 0, 639, 199, 0), 9 + 3 + 1) << "the points with dx 102, 103, 104";
}

// A roadside post: two small circles 100 pixels apart; those on the screen show its colour at
// their left and right ends.
bool post_drawn(const Rig& rig, int x, float y, int color) {
  bool seen = false;
  // The circle at y - 100 may be visible while the one at y is still below the screen: a post at
  // 280 shows at 180.
  for (float cy : {y, y - 100}) {
    // Rounds a fractional height to the nearest row, as the machine does when it draws: 99.2 is
    // looked up at 99.
    const int yy = static_cast<int>(std::nearbyint(cy));
    if (yy < 0 || yy > 199) continue;
    // A circle is squashed vertically only, so a radius of 2 still reaches x - 2 and x + 2 on its
    // centre row.
    if (rig.pixel(x - 2, yy) != color || rig.pixel(x + 2, yy) != color) return false;
    seen = true;
  }
  // False when both circles are off the screen, so a post at 330, with circles at 330 and 230,
  // does not count as drawn.
  return seen;
}

TEST(Scenery, PostsEnterBelowTheScreenInOrderTwoThreeOneFour) {
  Rig rig;
  rig.g.rating = 0.5f;
  // The copy is drawn from in the order the posts enter, two, three, one, four; another order
  // would give the values to the wrong posts. Posts 2 and 3 get x 400..599, posts 1 and 4 get
  // 1..200.
  platform::Random probe = rig.machine.random();
  const int x2 = 400 + static_cast<int>(std::floor(probe.next() * 200.0f));
  const int x3 = 400 + static_cast<int>(std::floor(probe.next() * 200.0f));
  const int x1 = 1 + static_cast<int>(std::floor(probe.next() * 200.0f));
  const int x4 = 1 + static_cast<int>(std::floor(probe.next() * 200.0f));
  // At 3600 the car stands, so the heights checked below are pure entry heights. The clock
  // callback may be null.
  scenery_step(rig.session, 3600, nullptr);
  const auto& p = rig.session.posts;
  EXPECT_EQ(p.postX[0], x1);
  EXPECT_EQ(p.postX[1], x2);
  EXPECT_EQ(p.postX[2], x3);
  EXPECT_EQ(p.postX[3], x4);
  EXPECT_EQ(p.postY[0], 330);
  EXPECT_EQ(p.postY[1], 280);
  EXPECT_EQ(p.postY[2], 305);
  EXPECT_EQ(p.postY[3], 340);
  // The only circle in view: the other posts' upper circles are at 230, 205 and 240, below row
  // 199.
  EXPECT_TRUE(post_drawn(rig, x2, 280, 2)) << "the upper circle of post 2 at y 180";
  EXPECT_EQ(rig.machine.random().draws(), 4u);
}

TEST(Scenery, PostsMoveOnlyWhileTheCarMovesAndTheClockRunsBetween) {
  struct Case {
    float revs;
    float y;  // post 1's y after the step, from 100
  };
  // The posts stand above 3500 and move from 3500 down. With a rating of 0.5 the step is 0.765 at
  // 3500, which puts the post at 99.235, and 0.8 at 0, which puts it at 99.2.
  for (const Case& c : {Case{3600, 100}, Case{3501, 100}, Case{3500, 100 - (0.5f + 0.3f - 0.035f)},
                        Case{0, 100 - 0.8f}}) {
    Rig rig;
    rig.g.rating = 0.5f;
    auto& p = rig.session.posts;
    p.postX = {100, 450, 500, 150};
    // All heights stay above 1 after the step, so no post re-enters and no random number is drawn.
    p.postY = {100, 120, 140, 160};
    // The posts are drawn by hand first, in the posts' colour, so that the callback has something
    // to find erased.
    rig.machine.set_color(2);
    for (size_t k = 0; k < 4; ++k) {
      rig.machine.draw_circle(p.postX[k], p.postY[k], 2);
      rig.machine.draw_circle(p.postX[k], p.postY[k] - 100, 2);
    }
    bool clockRan = false;
    scenery_step(rig.session, c.revs, [&] {
      clockRan = true;
      EXPECT_FALSE(post_drawn(rig, 100, 100, 2)) << "the clock runs after the posts are erased";
      EXPECT_EQ(p.postY[0], 100) << "and before they move";
      // Whatever the clock prints without setting a colour comes out in the posts' green.
      EXPECT_EQ(rig.machine.screen().color(), 2);
    });
    EXPECT_TRUE(clockRan);
    EXPECT_EQ(p.postY[0], c.y) << c.revs;
    // Standing posts are erased and drawn again too, at the same place.
    EXPECT_TRUE(post_drawn(rig, 100, c.y, 2)) << c.revs;
    EXPECT_EQ(rig.machine.random().draws(), 0u) << "no post left the top";
  }
}

TEST(Scenery, APostReentersOnlyBelowY1EvenWhileStanding) {
  Rig rig;
  auto& p = rig.session.posts;
  p.postX = {100, 450, 500, 150};
  // The first two heights lie on either side of the limit, the other two well clear of it.
  p.postY = {1, 0.5f, 140, 160};
  scenery_step(rig.session, 3600, nullptr);
  EXPECT_EQ(p.postY[0], 1) << "exactly 1 stays";
  EXPECT_EQ(p.postY[1], 280) << "below 1 re-enters although the car stands";
  EXPECT_GE(p.postX[1], 400);
  EXPECT_LE(p.postX[1], 599);
  // A post that stays takes no random number; the single draw is the new x of post 2.
  EXPECT_EQ(rig.machine.random().draws(), 1u);
}

}  // namespace
}  // namespace kiihdytys::graphics
