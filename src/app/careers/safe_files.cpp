/*
 * Reads files from outside within limits and writes files so that they are flushed before they
 * count as done. read_bounded goes straight to the system, while the writers work through a Folder
 * and so need no real disk. replace_whole builds on write_whole: a temporary file, a rename, then
 * a flush of the folder. Faults travel as errno numbers, and the writers also name the step that
 * failed.
 */
#include "app/careers/safe_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace kiihdytys::keeping {

int read_bounded(int dir, const std::string& name, std::size_t cap, bool noLinks,
                 std::string& text) {
  const int flags = O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY | (noLinks ? O_NOFOLLOW : 0);
  const int fd = ::openat(dir, name.c_str(), flags);
  // With O_NOFOLLOW a link at the name itself fails with ELOOP, which is reported as not a regular
  // file.
  if (fd < 0) return errno == ELOOP && noLinks ? kNotRegular : errno;
  // The checks ask the open descriptor, not the name, so they hold for the very file that is read
  // even if the name is changed meanwhile.
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return kNotRegular;
  }
  if (static_cast<std::size_t>(st.st_size) > cap) {
    ::close(fd);
    return kTooLarge;
  }
  text.clear();
  char buf[8192];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      // Saved first, because close may change errno.
      const int e = errno;
      ::close(fd);
      return e;
    }
    if (n == 0) break;
    text.append(buf, static_cast<std::size_t>(n));
    // It may grow while it is read.
    if (text.size() > cap) {
      ::close(fd);
      return kTooLarge;
    }
  }
  ::close(fd);
  return 0;
}

std::string read_fault_text(int error, std::size_t cap, app::Language language) {
  const app::Messages words(language);
  if (error == kNotRegular) return words.say(app::Message::notRegularFile);
  if (error == kTooLarge) {
    // Whole mebibytes are shown as such, the rest in kibibytes: 1048576 gives "1 MiB", 65536 gives
    // "64 KiB".
    const std::string size = cap >= (std::size_t{1} << 20) && cap % (std::size_t{1} << 20) == 0
                                 ? std::to_string(cap >> 20) + " MiB"
                                 : std::to_string(cap >> 10) + " KiB";
    return words.say(app::Message::largerThan, {size});
  }
  return std::strerror(error);
}

bool fault_is_the_files(int error) {
  return error == kNotRegular || error == kTooLarge;
}

int write_whole(Folder& folder, const std::string& name, std::string_view text,
                app::Message& step) {
  // The result is ignored, as the name is usually not there.
  folder.remove(name);  // left by a run that was cut short
  int fd = -1;
  if (const int e = folder.create(name, fd); e != 0) {
    step = app::Message::stepCreating;
    return e;
  }
  int error = 0;
  std::size_t done = 0;
  // A folder may take fewer bytes than it is offered, so done moves on by what it took.
  while (error == 0 && done < text.size()) {
    std::size_t written = 0;
    error = folder.write(fd, text.data() + done, text.size() - done, written);
    if (error == EINTR) error = 0;
    if (error == 0 && written == 0) error = ENOSPC;
    done += written;
  }
  if (error == 0) error = folder.sync(fd);
  // Closed after a fault too, so the descriptor is not lost. The first fault is the one returned,
  // but a failing close alone also fails the write, since some folders store the text only then.
  const int closed = folder.close(fd);
  if (error == 0) error = closed;
  if (error != 0) {
    folder.remove(name);
    step = app::Message::stepWriting;
  }
  return error;
}

int replace_whole(Folder& folder, const std::string& name, std::string_view text,
                  app::Message& step) {
  // The process number keeps two running copies from sharing a temporary file: "a.json" in process
  // 1234 goes through ".a.json.tmp-1234".
  const std::string temporary = "." + name + ".tmp-" + std::to_string(::getpid());
  if (const int e = write_whole(folder, temporary, text, step); e != 0) return e;
  if (const int e = folder.rename(temporary, name); e != 0) {
    folder.remove(temporary);
    step = app::Message::stepRenaming;
    return e;
  }
  // The new file is already in place here; a fault means only that the rename may not have reached
  // the disk.
  if (const int e = folder.sync_folder(); e != 0) {
    step = app::Message::stepFlushing;
    return e;
  }
  return 0;
}

std::string cut_for_message(std::string_view value, std::size_t most) {
  std::size_t end = 0;
  std::size_t characters = 0;
  while (end < value.size() && characters < most) {
    // A character's bytes, at most four (what is not UTF-8 goes by the byte).
    const std::size_t start = end++;
    // A byte from 0xC0 up begins a longer sequence and takes up to three following bytes of the
    // form 10xxxxxx with it. With most at 2, "äbc" is cut to "äb…".
    const bool lead = static_cast<unsigned char>(value[start]) >= 0xC0;
    while (lead && end < value.size() && end - start < 4 &&
           (static_cast<unsigned char>(value[end]) & 0xC0) == 0x80) {
      ++end;
    }
    ++characters;
  }
  // A value of exactly most characters ends here whole, without the "…".
  if (end >= value.size()) return std::string(value);
  return std::string(value.substr(0, end)) + "…";
}

}  // namespace kiihdytys::keeping
