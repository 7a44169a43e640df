#include "shops/catalogue.h"

#include "shops/catalogues.h"

namespace kiihdytys::shops {

using platform::Color;
namespace {

void draw_page(const Page& page, const career::GameState& g, platform::Machine& m) {
  m.clear_screen();
  m.set_color(Color::LightCyan);
  m.locate(5, 22);
  m.print_text(page.title, true);
  // The money on the bottom row, without a line end, so nothing scrolls.
  m.set_color(page.color);
  m.locate(25, 30);
  m.print_text("Raha:", false);
  m.print_number(g.money, false);
  m.print_text("mk", false);
  int row = Page::kFirstRow;
  for (const PageItem& item : page.items) {
    m.locate(row++, 28);
    m.print_text(item.text, true);
  }
  m.set_color(page.exitColor);
  m.locate(page.exit_row(), 28);
  m.print_text(page.exitText, true);
  m.locate(g.cursorRow, 25);
  m.print_text("\xAF", false);
}

}  // namespace

career::ScreenId catalogue_screen(career::Session& s) {
  career::GameState& g = s.state;
  platform::Machine& m = s.machine;
  // The department's row picks the page once, on entry; from then on cursorRow is this page's
  // cursor, so the page redraws itself here rather than through the flow.
  const Page* page = page_for_row(g.cursorRow);
  if (page == nullptr) return career::ScreenId::technology_screen;
  for (;;) {
    draw_page(*page, g, m);
    for (bool moved = false; !moved;) {
      const platform::Text key = m.poll_key();
      if (key == platform::kKeyUp && g.cursorRow > Page::kFirstRow) {
        --g.cursorRow;
        m.play_tone(40, 1);
        moved = true;
      } else if (key == platform::kKeyDown && g.cursorRow < page->exit_row()) {
        ++g.cursorRow;
        m.play_tone(40, 1);
        moved = true;
      } else if (key == platform::kKeySpace) {
        // A cursor above the first line (never the page's own) names no item.
        if (g.cursorRow >= Page::kFirstRow && g.cursorRow < page->exit_row()) {
          const PageItem& item = page->items[static_cast<size_t>(g.cursorRow - Page::kFirstRow)];
          if (can_buy(item, g)) {
            buy(item, g);
            m.play_tone(1000, 1);
          }
        }
        return career::ScreenId::technology_screen;
      }
    }
  }
}

}  // namespace kiihdytys::shops
