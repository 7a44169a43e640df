#pragma once

#include <optional>
#include <string>
#include <vector>

namespace kiihdytys::platform {

// What the game keeps in the page and tells it, besides the screen, the sound and the keys.

// The tab's localStorage: texts by key. set is false when the store is full or refused. A value
// longer than 1 MiB comes back cut a little past that, so that it is never copied whole.
std::optional<std::string> page_storage_get(const std::string& key);
bool page_storage_set(const std::string& key, const std::string& value);
void page_storage_remove(const std::string& key);
std::vector<std::string> page_storage_keys();

// The page was opened to take up the kept career ("Jatka uraa").
bool page_asks_to_continue();
// Shows the page's "Jatka uraa" button, or hides it.
void page_show_continue(bool shown);
// A race is under way: the page asks before the tab is closed.
void page_race_underway(bool underway);
// One line for the player under the screen, in place of the key help.
void page_warning(const std::string& line);
// Holds a lock shared by the tabs of the page (navigator.locks) while this tab lives; false
// when another tab holds it. True where the browser has no locks.
bool page_hold(const std::string& name);
// The page's words are Finnish (the browser prefers Finnish).
bool page_finnish();
// The game's screen now running, by its id (the page's guide shows that screen's part).
void page_screen(const std::string& id);

// Hands the page the session's recording as it grows: it keeps it for "Tallenna ajo".
void page_recording_append(const std::string& text);
// A recording dropped on the page or picked with its file button, to play: its name and text.
struct PageRecording {
  std::string name;
  std::string text;
};
std::optional<PageRecording> page_recording_to_play();
// The recording has played (fault empty) or stopped at a fault, which the page shows.
void page_playback_ended(const std::string& fault);

}  // namespace kiihdytys::platform
