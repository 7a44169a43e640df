#pragma once

// What the game calls on the page: web_library.js, over the page's scripts in web/js.

extern "C" {
// Connects the page's canvas, keys and sound; key_names are the key values the game knows by
// name, one a line.
void web_open(const char* key_names);
// Nobody is looking, or the Pause key holds the game.
int web_hidden();
// The port's notice line (0), the pause mark (1) or its hint (2) into buffer as UTF-8; empty
// when there is none.
void web_notice(int which, char* buffer, int size);
// The oldest waiting key event: its key value into buffer, and as the result its modifiers,
// what it was (shifted by 4) and its source's number (shifted by 8); -1 when none waits.
int web_take_key(char* buffer, int size);
void web_drop_keys();
// Looks at the game pads; what changed waits with the keys.
void web_look_at_pads();
// The stick's two edges, as fractions of its travel.
void web_pad_dead_zone(double push, double back);
// The game starts (1) or ends (0) reading a line.
void web_reading_line(int reading);
// Hands the page control for ms milliseconds (Asyncify); with wake_on_key a key ends it early.
void web_sleep(int ms, int wake_on_key);
// A picture at rgba (640x200, four bytes a pixel) whose rows first_row..end_row-1 changed.
void web_frame(const void* rgba, int first_row, int end_row);
void web_waiting();
void web_tone(double ahead_ms, double start_ms, double freq_hz, double length_ms);
void web_ended(int won);
// Strings handed back are the caller's to free; a null one means none.
char* web_storage_get(const char* key);
int web_storage_set(const char* key, const char* value);
void web_storage_remove(const char* key);
char* web_storage_keys();
int web_asks_to_continue();
void web_show_continue(int shown);
void web_race_underway(int underway);
// One line for the player under the screen (a career set aside, the storage full).
void web_warning(const char* line);
// Holds the named lock for as long as the tab lives: 1, or 0 when another tab holds it.
// (Asynchronous: listed in ASYNCIFY_IMPORTS.)
int web_hold(const char* name);
// The page speaks Finnish.
int web_finnish();
// The session's recording: what was recorded since the last call.
void web_recording_append(const char* text);
// A recording the page was given to play, as "NAME\nTEXT" (the caller frees it), or null.
char* web_recording_to_play();
// The recording has played to its end; fault is empty or what stopped it.
void web_playback_ended(const char* fault);
// The game's screen now running, by its id: the page's guide follows it.
void web_screen(const char* id);
}
