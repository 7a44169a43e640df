#include "graphics/race_scenes.h"

#include <array>
#include <cmath>
#include <string>
#include <string_view>

#include "career/sponsor_names.h"
#include "graphics/picture.h"

namespace kiihdytys::graphics {

using platform::Color;
namespace {

using career::GameState;

// clang-format off
constexpr auto kLongRaceRoad = std::to_array<PictureRow>({
    step(),  color(kRoadGrey),
        line(200, 0, 200, 400), line(400, 0, 400, 400), line(200, 0, 400, 0),
        line(200, 400, 400, 400),
        fill(250, 30),
});

// The grass and the two lanes; the lines below the screen are clipped.
constexpr auto kDragStripGround = std::to_array<PictureRow>({
    step(),  color(Color::Green), fill(10, 10),
    step(),  color(kRoadGrey),
        line(100, 0, 100, 200), line(200, 0, 200, 200), line(100, 0, 200, 0),
        line(100, 200, 200, 200),
        fill(150, 30),
        line(400, 0, 400, 500), line(500, 0, 500, 500), line(400, 0, 500, 0),
        line(400, 500, 500, 500),
        fill(450, 30),
});

// Covers every pixel of the player's car at or below dy 19.
constexpr auto kPlayerCarBox = std::to_array<PictureRow>({
    step(),  color(kRoadGrey),
        line(248, 19, 282, 19), line(248, 20, 248, 42), line(248, 42, 282, 42),
        line(282, 42, 282, 20),
        fill(260, 30),
});

constexpr auto kRivalCarBox = std::to_array<PictureRow>({
    step(),  color(kRoadGrey),
        line(246, 19, 284, 19), line(246, 20, 246, 42), line(246, 42, 284, 42),
        line(284, 42, 284, 20),
        fill(260, 30),
});
// clang-format on

bool plain(const GameState& g) {
  return g.stake < 4500;
}
bool top_class(const GameState& g) {
  return g.stake > 4500;
}
bool look_over_20(const GameState& g) {
  return g.rivalLook > 20;
}
bool look_over_40(const GameState& g) {
  return g.rivalLook > 40;
}
bool look_over_60(const GameState& g) {
  return g.rivalLook > 60;
}
bool look_over_85(const GameState& g) {
  return g.rivalLook > 85;
}
bool look_over_90(const GameState& g) {
  return g.rivalLook > 90;
}
bool plain_look_over_40(const GameState& g) {
  return plain(g) && look_over_40(g);
}
bool plain_look_over_60(const GameState& g) {
  return plain(g) && look_over_60(g);
}
bool plain_look_over_90(const GameState& g) {
  return plain(g) && look_over_90(g);
}

int rival_body(const GameState& g) {
  return g.rivalColor;
}
// Light-blue glass would vanish on a light-blue car.
int rival_glass(const GameState& g) {
  return g.rivalColor == 9 ? 1 : 9;
}
int rival_front(const GameState& g) {
  return top_class(g) ? g.rivalColor : 0;
}

// A simpler car than the player's: no mirrors, side windows, model details or badge.
// clang-format off
constexpr auto kRivalCar = std::to_array<PictureRow>({
    step(),                       color(rival_body),
        line(250, 20, 280, 20), line(250, 20, 250, 40), line(250, 40, 280, 40),
        line(280, 40, 280, 20),
        fill(270, 30),
    step(look_over_20),           color(Color::Black), line(251, 21, 279, 21), point(250, 20), point(280, 20),
    step(look_over_40),           color(rival_body), line(251, 41, 279, 41),
    step(look_over_60),           color(rival_body), line(255, 42, 275, 42), line(252, 19, 278, 19),
    step(look_over_85),           color(rival_body),
        line(249, 22, 249, 28), line(281, 28, 281, 22), line(249, 34, 249, 39),
        line(281, 39, 281, 34),
    step(look_over_90),           color(rival_body),
        line(248, 24, 248, 26), line(282, 26, 282, 24), line(248, 35, 248, 38),
        line(282, 38, 282, 35),
    step(plain_look_over_90),     color(Color::White),
        line(259, 20, 259, 42), line(271, 20, 271, 42), line(260, 20, 260, 42),
        line(270, 20, 270, 42), line(261, 20, 261, 42), line(269, 20, 269, 42),
    step(),                       color(rival_glass),
        line(255, 23, 275, 23), line(255, 29, 275, 29), line(254, 30, 276, 30),
        line(253, 31, 277, 31),
    step(),                       color(rival_front), line(253, 38, 277, 38), line(253, 39, 277, 39),
    step(),                       color(Color::Yellow),
        circle(253, 38, 3), circle(277, 38, 3), fill(254, 38), fill(278, 38),
    step(top_class),              color(Color::Black), line(257, 38, 257, 33), line(273, 38, 273, 33),
    step(plain_look_over_40),     color(Color::Yellow),
        circle(260, 38, 2), circle(270, 38, 2), fill(260, 38), fill(270, 38),
    step(plain_look_over_60),     color(rival_body), line(252, 37, 278, 37), line(254, 38, 276, 38),
});
// clang-format on

// A billboard over text columns column..column+9 of rows 1..4: a brown top edge, dark-grey
// boards and three cyan lamps on the third row.
void draw_billboard(platform::Machine& m, int column) {
  m.set_color(Color::Brown);
  m.locate(1, column);
  m.print_text(std::string(10, '\xB3'), true);
  m.set_color(Color::DarkGrey);
  for (int row = 2; row <= 4; ++row) {
    m.locate(row, column);
    m.print_text(std::string(10, '\xB1'), true);
  }
  m.set_color(Color::Cyan);
  for (int lamp : {1, 4, 7}) {
    m.locate(3, column + lamp);
    m.print_text("\xB1", true);
  }
}

int random_color(platform::Machine& m) {
  return static_cast<int>(m.random_whole(14)) + 1;
}

// The posts re-enter below the screen: left of the road for posts 1 and 4, right of it for
// posts 2 and 3, staggered in y.
struct PostEntry {
  int index;  // 0-based post number
  std::int16_t xBase;
  float y;
};
constexpr std::array<PostEntry, 4> kPostEntries = {{
    {1, 400, 280},
    {2, 400, 305},
    {0, 1, 330},
    {3, 1, 340},
}};

void draw_posts(const career::RoadsidePosts& p, platform::Machine& m) {
  for (size_t k = 0; k < p.postX.size(); ++k) {
    m.draw_circle(p.postX[k], p.postY[k], 2);
    m.draw_circle(p.postX[k], p.postY[k] - 100.0f, 2);
  }
}

}  // namespace

void draw_long_race_road(GameState& g, platform::Machine& m) {
  m.locate(20);
  draw_picture(kLongRaceRoad, g, m, 0, 0);
}

void draw_drag_strip(GameState& g, platform::Machine& m) {
  m.locate(20);
  draw_picture(kDragStripGround, g, m, 0, 0);

  draw_billboard(m, 1);
  m.set_color(random_color(m));
  if (g.sponsorPay > 0) {
    // A long name runs on into the grass.
    m.locate(2, 1);
    m.print_text(g.sponsorName, true);
  }

  draw_billboard(m, 71);
  g.markerY = static_cast<std::int16_t>(m.random_whole(50) + 1);
  m.set_color(random_color(m));
  if (g.markerY <= static_cast<int>(career::sponsorBillboardNames.size())) {
    g.promoText = career::sponsorBillboardNames[static_cast<size_t>(g.markerY - 1)];
  }
  // Otherwise the board shows what the text held: a sponsor offered in the garage, or the key
  // that closed the last result screen. A name past column 80 wraps as printing does.
  m.locate(2, 71);
  m.print_text(g.promoText, true);

  m.set_color(Color::White);
  g.markerY = 1;
  for (int x : {110, 190, 410, 490}) {
    while (g.markerY <= 300) {
      m.plot_point(x, g.markerY);
      g.markerY = static_cast<std::int16_t>(g.markerY + 3);
    }
    g.markerY = 1;
  }
}

void erase_player_car(GameState& g, platform::Machine& m) {
  draw_picture(kPlayerCarBox, g, m, g.carX, g.carY);
}

void erase_rival_car(GameState& g, platform::Machine& m) {
  draw_picture(kRivalCarBox, g, m, g.rivalX, g.rivalY);
}

void draw_rival_car(GameState& g, platform::Machine& m) {
  draw_picture(kRivalCar, g, m, g.rivalX, g.rivalY);
}

void scenery_step(career::Session& s, float revs, const std::function<void()>& raceClock) {
  platform::Machine& m = s.machine;
  career::RoadsidePosts& p = s.posts;
  m.set_color(Color::Black);
  draw_posts(p, m);
  m.set_color(Color::Green);
  if (raceClock) raceClock();
  if (revs <= 3500) {
    const float speed = s.state.rating + 0.3f - revs * 0.00001f;
    for (float& y : p.postY) y -= speed;
  }
  for (const PostEntry& e : kPostEntries) {
    const auto k = static_cast<size_t>(e.index);
    if (p.postY[k] < 1) {
      p.postY[k] = e.y;
      p.postX[k] = static_cast<std::int16_t>(e.xBase + m.random_whole(200));
    }
  }
  m.set_color(Color::Green);
  draw_posts(p, m);
}

}  // namespace kiihdytys::graphics
