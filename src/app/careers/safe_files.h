#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "app/careers/folder.h"
#include "app/messages.h"

namespace kiihdytys::keeping {

// How much the port reads of a file from outside, at most.
inline constexpr std::size_t kCareerFileCap = std::size_t{1} << 20;
inline constexpr std::size_t kScriptFileCap = std::size_t{1} << 20;
inline constexpr std::size_t kSettingsFileCap = std::size_t{64} << 10;

// Faults of read_bounded besides the system's own errno values.
inline constexpr int kNotRegular = EINVAL;
inline constexpr int kTooLarge = EFBIG;

// Every file the port reads is opened this way: without waiting (a FIFO never holds the game),
// only a regular file is read (not a folder, a device or a FIFO), and no more than cap bytes.
// The name is taken from the folder dir (AT_FDCWD for the current one); with noLinks a link at
// the name is not followed. Returns 0 or an errno (kNotRegular, kTooLarge, ENOENT, EACCES, ...).
int read_bounded(int dir, const std::string& name, std::size_t cap, bool noLinks,
                 std::string& text);

// What a fault of read_bounded means, in a few words: "not a regular file", "larger than
// 1 MiB" (in the language given), or the system's text.
std::string read_fault_text(int error, std::size_t cap,
                            app::Language language = app::Language::english);

// Whether a fault of read_bounded is the file's own (it is not a regular file, or too large),
// rather than one of the moment (permissions, a failing disk, too many open files).
bool fault_is_the_files(int error);

// The one durable write: the whole text to a new file of the folder, flushed to the disk and
// closed. Returns 0 or an errno, with the step that failed in step; on a fault the new file is
// gone.
int write_whole(Folder& folder, const std::string& name, std::string_view text, app::Message& step);

// A file replaced so that it is either the old one or the new one whole, whatever happens
// midway: written whole under a temporary name (write_whole), renamed over the old, the folder
// flushed. Returns 0 or an errno, with the step in step.
int replace_whole(Folder& folder, const std::string& name, std::string_view text,
                  app::Message& step);

// A value from outside, fit to be quoted in a one-line message: at most the first 40
// characters (whole UTF-8 sequences), with "…" when it was longer.
std::string cut_for_message(std::string_view value, std::size_t most = 40);

}  // namespace kiihdytys::keeping
