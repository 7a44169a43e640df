// The player's car picture: every step of the drawing against stored pictures of the whole
// screen, with pixels that the step table's own coordinates fix pinned in each case.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/replay/png_image.h"
#include "graphics/player_car.h"
#include "platform/headless.h"
#include "shops/car_models.h"
#include "support/golden.h"

namespace kiihdytys::graphics {
namespace {

namespace fs = std::filesystem;
using career::GameState;

// KIIHDYTYS_TEST_DIR comes from the build. The same folder is read when comparing and written when
// storing, so both modes work on one set of pictures.
const fs::path kGoldenDir = fs::path(KIIHDYTYS_TEST_DIR) / "golden";

// A pixel at an offset from the anchor, as the step table gives it.
struct Pin {
  // Offsets are added to the case's anchor by Drawing::at: with carX 300 and carY 10, the pin
  // (265, 35) is the screen pixel (565, 45).
  int dx, dy;
  // The exact palette index expected. 0 is black and also the cleared screen, so a pin of 0 tells
  // black paint from no paint only where another step would have coloured that pixel.
  int color;
  const char* why;
};

// The cases fill this struct by position and leave the tail to its defaults. A field added in the
// middle would shift the values of the cases that spell out draws, eraseBox, before, carX and
// carY, so new fields belong at the end.
struct CarCase {
  // Names the test and also its picture file, so it has to be unique and hold only letters, digits
  // and underscores.
  const char* name;
  // A plain function pointer: the lambdas of the table convert to it only while they capture
  // nothing.
  void (*setup)(GameState&);
  std::vector<Pin> pins;
  // More than one draw matters because the fills depend on what is already on the screen: in
  // color9_over_red the body stays red after one draw, and in color9_over_red_twice the second
  // draw fills it.
  int draws = 1;
  bool eraseBox = false;                 // drawn over the races' dark-grey erase box
  // Null leaves the screen as it is before the tested car. An empty lambda is not the same: it
  // draws the plain red car first, which is what the color9_over_red cases rely on.
  void (*before)(GameState&) = nullptr;  // another car drawn first at the same place
  std::int16_t carX = 300;
  // May be negative, as in above_top, to put the car partly over the screen's top edge.
  float carY = 10;
};

// GoogleTest finds this by argument-dependent lookup and uses it in failure messages; without it
// the struct would be printed as raw bytes.
void PrintTo(const CarCase& c, std::ostream* os) {
  *os << c.name;
}

// Resets the name and the colour only. Kits, stripes and other fields set earlier on the same
// state stay as they are, so a `before` that set a body kit would pass it on to the tested car.
void plain_red(GameState& g) {
  g.carName = "Toyota Celica";
  g.carColor = 4;
}

// Headless machine, the car's state and anchor; `setup` runs over a plain red car.
struct Drawing {
  // Has to be declared before m, which is built from it: members are initialised in the order of
  // their declaration.
  platform::HeadlessBackend backend;
  platform::Machine m{backend};
  GameState g;

  // The order makes the picture: first the erase box, then the other car, then the car under test.
  // Each layer is what the next one's fills and outlines meet.
  explicit Drawing(const CarCase& c) {
    g.carX = c.carX;
    g.carY = c.carY;
    if (c.eraseBox) {
      m.set_color(8);
      // Paints 24 full lines, dy 19 to 42, from dx 248 to 282. The box is in colour 8, the same as
      // the car in color8_on_erase_box, so that car's unfilled body still reads as 8.
      for (int dy = 19; dy <= 42; ++dy) {
        const float y = c.carY + static_cast<float>(dy);
        m.draw_line(c.carX + 248, y, c.carX + 282, y);
      }
    }
    if (c.before) {
      plain_red(g);
      c.before(g);
      draw_player_car(g, m);
    }
    // Called again after `before`, so that setup starts from the red Celica's name and colour even
    // if the first car had others.
    plain_red(g);
    c.setup(g);
    for (int i = 0; i < c.draws; ++i) draw_player_car(g, m);
  }
  // Takes the whole part of carY before adding dy: in above_top, carY -35 and dy 40 give row 5. A
  // pin has to land on the screen, so that case pins nothing above dy 35.
  int at(const CarCase& c, int dx, int dy) const {
    return m.screen().pixel(c.carX + dx, static_cast<int>(c.carY) + dy);
  }
};

class CarPicture : public ::testing::TestWithParam<CarCase> {};

// Checks in three stages: the pins, the car's extent, then the whole stored picture. The pins say
// in words which step went wrong, where the picture alone would only say that something differs.
TEST_P(CarPicture, MatchesTheStoredPicture) {
  const CarCase& c = GetParam();
  const Drawing d(c);

  // EXPECT rather than ASSERT, so that one run reports every wrong pin of the case with its
  // reason.
  for (const Pin& p : c.pins) {
    EXPECT_EQ(d.at(c, p.dx, p.dy), p.color) << "(" << p.dx << "," << p.dy << "): " << p.why;
  }
  // Whatever the outfit, nothing lands outside dx 248..282, dy 17..42.
  int outside = 0;
  for (int y = 0; y < platform::kScreenHeight; ++y) {
    for (int x = 0; x < platform::kScreenWidth; ++x) {
      const int dx = x - c.carX, dy = y - static_cast<int>(c.carY);
      // The limits come from the largest outfits: dx 248 is the door mirror and the outer rear
      // flare, dx 282 the outer front flare, dy 17 the top of the rear band and dy 42 the second
      // spoiler line. The erase box lies within them too.
      const bool inside = dx >= 248 && dx <= 282 && dy >= 17 && dy <= 42;
      // The screen starts at colour 0, so only coloured pixels count here; a black one outside the
      // extent looks like the background.
      if (!inside && d.m.screen().pixel(x, y) != 0) ++outside;
    }
  }
  EXPECT_EQ(outside, 0) << "pixels drawn outside the car's extent";

  const fs::path golden = kGoldenDir / ("car_" + std::string(c.name) + ".png");
  // In storing mode the picture is written and the test ends as skipped, so such a run never
  // counts as a comparison passed. The pins and the extent have been checked by then, but their
  // failures do not stop the writing.
  if (testing::storing_goldens()) {
    std::string error;
    ASSERT_TRUE(replay::write_screen_png(golden, d.m.screen().pixels(), &error)) << error;
    GTEST_SKIP() << "stored " << golden;
  }
  // Both sides are compared as RGB: the screen's palette indices are turned into colours first.
  EXPECT_TRUE(testing::matches_golden(replay::screen_to_rgb(d.m.screen().pixels()), golden));
}

// Each group of cases goes up one level at a time and pins both what the level adds and what it
// must not have yet. For example, kit3 pins the rear wing at (252, 19) and a bare (249, 25), where
// the flares of kit4 come.
const CarCase kCars[] = {
    {"plain",
     [](GameState&) {},
     {{265, 35, 4, "body fill"},
      {250, 20, 4, "rear left corner of the outline"},
      {248, 31, 4, "outer door mirror"},
      {247, 31, 0, "nothing beyond the mirror"},
      {265, 30, 9, "windscreen"},
      {265, 23, 9, "rear window"},
      {252, 26, 9, "left side window"},
      {278, 26, 9, "right side window"},
      {265, 38, 0, "black front end, step 18"},
      {253, 38, 14, "left headlight filled"},
      {277, 38, 14, "right headlight filled"},
      {253, 37, 14, "top of the headlight circle"},
      {265, 41, 0, "no spoiler"}}},
    {"kit1",
     [](GameState& g) { g.bodyKit = 1; },
     {{265, 21, 0, "dark rear lip"},
      {251, 21, 4, "the lip starts at dx 252"},
      {250, 20, 0, "rear corner"},
      {280, 20, 0, "rear corner"},
      {265, 41, 0, "no front spoiler yet"}}},
    {"kit2",
     [](GameState& g) { g.bodyKit = 2; },
     {{251, 41, 4, "front spoiler"},
      {265, 41, 4, "front spoiler"},
      {265, 42, 0, "no second spoiler line"},
      {265, 19, 0, "no rear wing"}}},
    {"kit3",
     [](GameState& g) { g.bodyKit = 3; },
     {{255, 42, 4, "second spoiler line"},
      {254, 42, 0, "it starts at dx 255"},
      {252, 19, 4, "rear wing"},
      {265, 21, 0, "rear lip"},
      {249, 25, 0, "no flares yet"}}},
    {"kit4",
     [](GameState& g) { g.bodyKit = 4; },
     {{249, 22, 4, "rear flare"},
      {249, 29, 0, "rear flare ends at dy 28"},
      {281, 36, 4, "front flare"},
      {248, 25, 0, "no outer flare"}}},
    {"kit5",
     [](GameState& g) { g.bodyKit = 5; },
     {{248, 25, 4, "outer rear flare"},
      {248, 27, 0, "outer rear flare ends at dy 26"},
      {282, 38, 4, "outer front flare"},
      {249, 34, 4, "inner front flare"}}},
    {"lips1",
     [](GameState& g) { g.frontLips = 1; },
     {{253, 37, 4, "the brow over the headlight's top"},
      {252, 37, 4, "brow from dx 252"},
      {251, 37, 14, "headlight circle left of the brow"},
      {265, 38, 0, "no second brow"}}},
    {"lips2",
     [](GameState& g) { g.frontLips = 2; },
     {{265, 38, 4, "second brow over the black front end"},
      {254, 38, 4, "second brow from dx 254"},
      {253, 38, 14, "headlight centre left of it"}}},
    {"intakes1",
     [](GameState& g) { g.airIntakes = 1; },
     {{261, 35, 0, "bonnet intake without a body kit"},
      {260, 36, 0, "bonnet intake, lower line"},
      {260, 35, 4, "upper line starts at dx 261"},
      {265, 41, 0, "no spoiler to carry an intake"}}},
    {"intakes1_kit3",
     [](GameState& g) {
       // With kit 3 the intake is cut into the spoiler as well, at dy 41 from dx 258, while
       // intakes1 without a kit shows it on the bonnet alone. Level 1 leaves dx 255 in the body
       // colour.
       g.airIntakes = 1;
       g.bodyKit = 3;
     },
     {{258, 41, 0, "spoiler intake"},
      {257, 41, 4, "spoiler beside the intake"},
      {255, 41, 4, "no fog lights"},
      {265, 35, 0, "bonnet intake"}}},
    {"intakes2_kit3",
     [](GameState& g) {
       // Level 2 differs from level 1 by the fog lights: dx 255, 256, 274 and 275 at dy 41 turn
       // from the spoiler's 4 to 14.
       g.airIntakes = 2;
       g.bodyKit = 3;
     },
     {{255, 41, 14, "fog light"},
      {256, 41, 14, "fog light"},
      {274, 41, 14, "fog light"},
      {275, 41, 14, "fog light"},
      {257, 41, 4, "spoiler between light and intake"},
      {265, 41, 0, "spoiler intake"}}},
    {"tinted",
     [](GameState& g) { g.tintedWindows = 1; },
     {{265, 23, 0, "rear window tinted"},
      {252, 26, 0, "side window tinted"},
      {253, 27, 0, "side window tinted"},
      {265, 30, 9, "the windscreen stays clear"}}},
    {"sunroof",
     [](GameState& g) { g.sunroof = 1; },
     {{259, 25, 9, "roof panel corner"},
      {271, 27, 9, "roof panel corner"},
      {258, 26, 4, "body beside the panel"},
      {265, 28, 4, "body below the panel"}}},
    {"tinted_sunroof",
     [](GameState& g) {
       // Both are needed for this pin: the sunroof alone is drawn in 9, and tinting turns its
       // glass to 0. The windscreen keeps its 9 with or without the tint.
       g.tintedWindows = 1;
       g.sunroof = 1;
     },
     {{265, 26, 0, "roof glass tinted"}, {265, 30, 9, "windscreen clear"}}},
    {"sticker",
     [](GameState& g) { g.windowSticker = 1; },
     {{265, 29, 4, "strip across the windscreen's top line"},
      {255, 29, 4, "strip from dx 255"},
      {265, 30, 9, "the rest of the windscreen"}}},
    {"double_lights",
     [](GameState& g) { g.doubleLights = 1; },
     {{260, 38, 14, "extra light filled yellow"},
      {270, 38, 14, "extra light filled yellow"},
      {260, 37, 14, "top of the extra light"},
      {265, 38, 0, "front end between the lights"}}},
    {"double_lights_jaguar",
     [](GameState& g) {
       // The lights take whatever colour is current. The Jaguar's bonnet lines leave black behind
       // them, so the circle that is 14 at (260, 37) in double_lights is 0 here.
       g.carName = "Jaguar XJR";
       g.doubleLights = 1;
     },
     {{260, 37, 0, "extra light drawn black after step 20"},
      {260, 38, 0, "nothing to fill on the black front end"},
      {257, 35, 0, "bonnet line of step 20"}}},
    {"stripes_kit0",
     [](GameState& g) { g.stripes = 1; },
     {{259, 20, 15, "stripe over the rear edge"},
      {261, 35, 15, "stripe over the bonnet"},
      {259, 40, 15, "stripe over the front edge"},
      {262, 35, 4, "three pixels wide"},
      {260, 41, 0, "ended at the front edge by step 14"},
      {260, 42, 0, "ended by step 15"},
      {260, 30, 9, "the windscreen over the stripe"},
      {260, 38, 0, "the front end over the stripe"}}},
    {"stripes_kit2",
     [](GameState& g) {
       // The stripe's length follows the kit: it ends at dy 40 without one, at dy 41 with the
       // single spoiler line of kit 2 and at dy 42 with kit 3.
       g.stripes = 1;
       g.bodyKit = 2;
     },
     {{260, 41, 15, "stripe over the spoiler"},
      {265, 41, 4, "spoiler between the stripes"},
      {260, 42, 0, "ended at dy 42 by step 15"},
      {260, 21, 15, "stripe over the rear lip"}}},
    {"stripes_kit3",
     [](GameState& g) {
       // Kit 3 adds the line at dy 42 and the rear wing at dy 19. The stripe covers the first but
       // not the second, which pins the order of those steps.
       g.stripes = 1;
       g.bodyKit = 3;
     },
     {{260, 42, 15, "stripe to dy 42"},
      {265, 42, 4, "second spoiler line between the stripes"},
      {260, 19, 4, "rear wing not striped"}}},
    {"sponsor",
     [](GameState& g) {
       // The intakes are set as well to show that the sponsor's badge replaces them: (263, 35)
       // would be black with the intake and is white here.
       g.sponsorPay = 50;
       g.airIntakes = 1;
     },
     {{263, 34, 15, "white badge"},
      {260, 34, 15, "badge outline, radius 5"},
      {265, 34, 0, "black line across the badge"},
      {265, 33, 0, "black line from dy 33"},
      {265, 35, 0, "to dy 35"},
      {263, 35, 15, "no bonnet intake while sponsored"},
      {258, 34, 4, "body beside the badge"}}},
    {"color0_kit1",
     [](GameState& g) {
       // On a black car a black rear lip would not be seen, so the kit draws its line at dy 21 in
       // dark grey there; the same pixel is 0 on the red car of kit1.
       g.carColor = 0;
       g.bodyKit = 1;
     },
     {{265, 21, 8, "dark-grey rear line"},
      {252, 21, 0, "black rear lip end"},
      {252, 22, 8, "dark-grey point"},
      {250, 19, 8, "dark-grey point behind the corner"},
      {265, 35, 0, "black body"}}},
    {"color8_on_erase_box",
     [](GameState& g) { g.carColor = 8; },
     {{250, 30, 8, "the outline is the box's colour"},
      {265, 35, 8, "the box shows through the unfilled body"},
      {240, 30, 0, "nothing filled beyond the box"},
      {265, 30, 9, "windscreen"},
      {252, 26, 9, "side window"},
      {253, 38, 14, "headlight"}},
     1,
     true},
    {"color9",
     [](GameState& g) { g.carColor = 9; },
     {{265, 35, 9, "body filled on a clear screen"},
      {265, 30, 1, "blue glass on a light-blue car"},
      {265, 23, 1, "blue rear window"}}},
    {"color9_over_red",
     [](GameState& g) { g.carColor = 9; },
     {{265, 35, 4, "the fill started on the old light-blue glass and did nothing"},
      {250, 30, 9, "new outline"},
      {265, 30, 1, "new blue glass"}},
     1,
     false,
     [](GameState&) {}},
    {"color9_over_red_twice",
     [](GameState& g) { g.carColor = 9; },
     {{265, 35, 9, "the second fill started on blue glass"}, {265, 30, 1, "blue glass"}},
     2,
     false,
     [](GameState&) {}},
    {"color14",
     [](GameState& g) { g.carColor = 14; },
     {{251, 37, 0, "black rim, radius 4"},
      {253, 36, 0, "top of the rim"},
      {253, 40, 0, "bottom of the rim over the front edge"},
      {253, 38, 14, "headlight inside the rim"},
      {276, 38, 0, "the right headlight's fill starts on the yellow body: it fills nothing"},
      {265, 35, 14, "yellow body"}}},
    {"color15",
     [](GameState& g) { g.carColor = 15; },
     {{253, 36, 0, "top of the rim"},
      {279, 37, 0, "black rim"},
      {276, 38, 14, "right headlight filled"},
      {265, 35, 15, "white body"}}},
    {"vw_golf",
     [](GameState& g) { g.carName = "VW Golf"; },
     {{265, 17, 8, "rear band"},
      {265, 20, 8, "rear band over the rear edge"},
      {250, 18, 8, "rear band from dx 250"},
      {265, 16, 0, "band ends at dy 17"}}},
    {"bmw_e30",
     [](GameState& g) { g.carName = "BMW E30"; },
     {{260, 34, 8, "bonnet crease"},
      {265, 36, 15, "badge"},
      {266, 35, 15, "badge"},
      {266, 36, 1, "badge"},
      {265, 35, 1, "badge"}}},
    {"ford_sierra",
     [](GameState& g) { g.carName = "Ford Sierra"; },
     {{265, 40, 0, "black line over the front edge"},
      {250, 40, 4, "front corner stays"},
      {265, 39, 4, "front end in the body colour"},
      {265, 38, 4, "front end in the body colour"}}},
    {"camaro",
     [](GameState& g) { g.carName = "Cevrolet Camaro"; },
     {{265, 40, 4, "front edge stays"},
      {265, 38, 4, "front end in the body colour"},
      {265, 39, 0, "step 21's black line"},
      {253, 37, 4, "step 21's body line over the headlight"},
      {250, 39, 0, "step 21's black line from dx 250"}}},
    {"jaguar_xjr",
     [](GameState& g) { g.carName = "Jaguar XJR"; },
     {{257, 33, 0, "bonnet line"},
      {273, 36, 0, "bonnet line"},
      {257, 32, 4, "bonnet line ends at dy 33"},
      {250, 39, 4, "no step 21"}}},
    {"nissan_primera",
     [](GameState& g) { g.carName = "Nissan Primera"; },
     {{250, 39, 0, "black line"},
      {280, 39, 0, "black line"},
      {253, 37, 4, "body line over the headlight"},
      {257, 35, 4, "no bonnet lines"}}},
    {"lamborghini",
     [](GameState& g) { g.carName = "Lamborghini Diablo"; },
     {{260, 34, 8, "bonnet crease"},
      {265, 36, 15, "badge"},
      {265, 40, 0, "black front edge"},
      {265, 38, 4, "front end in the body colour"},
      {265, 39, 0, "step 21's black line"},
      {257, 35, 0, "bonnet line"}}},
    {"fiat127_tinted",
     [](GameState& g) {
       // The tint would turn a rear window black at (265, 23). The pin expects the body's 4
       // instead, which shows that this model has no rear window to tint, while its side windows
       // are tinted as usual.
       g.carName = "Fiat 127";
       g.tintedWindows = 1;
     },
     {{265, 23, 4, "no rear window"},
      {252, 26, 0, "side window still tinted"},
      {278, 28, 0, "side window still tinted"},
      {265, 17, 8, "rear band"}}},
    {"above_top",
     [](GameState&) {},
     {{250, 40, 4, "front corner at y 5"},
      {280, 36, 4, "right side at y 1"},
      {265, 36, 0, "body unfilled: the fill started off the screen"},
      {253, 38, 14, "headlight filled, its start is on the screen"},
      {265, 38, 0, "front end"}},
     1,
     false,
     nullptr,
     300,
     -35},
};

// The case's own name becomes the test's suffix, so a single picture can be run or stored again by
// a filter on that name.
INSTANTIATE_TEST_SUITE_P(Cars, CarPicture, ::testing::ValuesIn(kCars),
                         [](const auto& test) { return std::string(test.param.name); });

TEST(CarPicture, ColourIsClampedStoredBackAndTheLastOneLeftCurrent) {
  // One row per way for the drawing to end: the clamp from above, the clamp from below, and two
  // cars of a valid colour whose last drawn step leaves a different colour current.
  struct Case {
    std::int16_t color;
    void (*setup)(GameState&);
    // What carColor holds after the call: 16 becomes 15 and -3 becomes 0, while 4 stays as it is.
    std::int16_t stored;
    int current;  // the colour set last by the steps drawn
  };
  const Case cases[] = {
      {16, [](GameState&) {}, 15, 0},  // rims of a white car, step 26
      {-3, [](GameState&) {}, 0, 14},  // a black car ends on the headlights
      {4, [](GameState& g) { g.frontLips = 2; }, 4, 4},
      {4, [](GameState& g) { g.carName = "Jaguar XJR"; }, 4, 0},
  };
  for (const Case& c : cases) {
    platform::HeadlessBackend backend;
    platform::Machine m(backend);
    GameState g;
    g.carX = 300;
    g.carY = 10;
    g.carColor = c.color;
    c.setup(g);
    draw_player_car(g, m);
    // The drawing writes the clamped colour back into the state, so a caller sees a changed
    // carColor after an out-of-range one.
    EXPECT_EQ(g.carColor, c.stored) << c.color;
    // Later drawing that sets no colour of its own would use this one, so the colour left current
    // is part of the result.
    EXPECT_EQ(m.screen().color(), c.current) << c.color;
    // (565, 45) is the body's fill point, dx 265 and dy 35 from the anchor at 300, 10.
    EXPECT_EQ(m.screen().pixel(565, 45), c.stored) << "body drawn in the clamped colour";
  }
}

// The details go by the whole stored name: check each dealership car against the groups, and
// names that only resemble them.
TEST(CarPicture, ModelDetailsFollowTheWholeStoredName) {
  // The groups overlap: the Lamborghini is in all but this one, and the Ford Mustang has both
  // creases and bonnet lines. Each detail is therefore checked against its own list, not by one
  // type per car.
  const std::vector<std::string> rearBand = {"Fiat 127", "Fiat Fire", "VW Golf"};
  const std::vector<std::string> creases = {"BMW E30", "Ford Mustang", "Lamborghini Diablo"};
  const std::vector<std::string> lowFront = {"Ford Sierra", "Honda Prelude", "Lamborghini Diablo"};
  // The lowFront cars and the Camaro: its front end is in the body colour too, but its front edge
  // at dy 40 stays.
  const std::vector<std::string> bodyFront = {"Ford Sierra", "Honda Prelude", "Lamborghini Diablo",
                                              "Cevrolet Camaro"};
  const std::vector<std::string> bonnetLines = {"Jaguar XJR", "Lamborghini Diablo", "Ford Mustang"};
  const std::vector<std::string> grille = {"Nissan Primera",  "Cevrolet Camaro",    "Lancia Delta",
                                           "Mazda 626",       "Lamborghini Diablo", "Honda Prelude",
                                           "Datsun Bluebird", "Volvo 240"};
  // Whole-string equality: a longer name, another case or a trailing blank puts a car in no group.
  auto in = [](const std::vector<std::string>& group, const std::string& name) {
    return std::find(group.begin(), group.end(), name) != group.end();
  };

  // Near misses: a suffix, small letters, a trailing blank, a bare prefix and no name at all. Each
  // has to come out as the plain car, with none of the details.
  std::vector<std::string> names = {"Fiat 127 1.1", "fiat 127", "VW Golf ", "BMW", ""};
  int matched = 0;
  for (const shops::CarModel& car : shops::carModels) names.push_back(car.name);
  for (const std::string& name : names) {
    // A new machine for each name, since pixels of the car before would otherwise show through and
    // steer the fills.
    platform::HeadlessBackend backend;
    platform::Machine m(backend);
    GameState g;
    g.carX = 300;
    g.carY = 10;
    g.carColor = 4;
    g.carName = name;
    draw_player_car(g, m);
    auto at = [&](int dx, int dy) { return m.screen().pixel(300 + dx, 10 + dy); };
    // Each of the six pins is a pixel that only its own detail changes on a red car without
    // extras, so a wrong one names the group at fault.
    EXPECT_EQ(at(265, 18), in(rearBand, name) ? 8 : 0) << name << ": rear band";
    EXPECT_EQ(at(265, 36), in(creases, name) ? 15 : 4) << name << ": bonnet badge";
    EXPECT_EQ(at(265, 40), in(lowFront, name) ? 0 : 4) << name << ": black front edge";
    EXPECT_EQ(at(265, 38), in(bodyFront, name) ? 4 : 0) << name << ": front end colour";
    EXPECT_EQ(at(257, 35), in(bonnetLines, name) ? 0 : 4) << name << ": bonnet lines";
    EXPECT_EQ(at(250, 39), in(grille, name) ? 0 : 4) << name << ": black grille line";
    // Each true adds 1, so a car counts once for every group it is in. bodyFront is left out of
    // the sum.
    matched += in(rearBand, name) + in(creases, name) + in(lowFront, name) + in(bonnetLines, name) +
               in(grille, name);
  }
  // Every name of the groups is one the dealership stores.
  EXPECT_EQ(matched, 3 + 3 + 3 + 3 + 8);
}

}  // namespace
}  // namespace kiihdytys::graphics
