#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kiihdytys::keeping {

// One folder of files, reached only by names inside it (never a path, never through a link):
// what the kept careers need of the file system, so that a test can make any step fail.
// Every operation returns 0 or a positive errno.
class Folder {
 public:
  enum class Kind { missing, file, other };

  virtual ~Folder() = default;
  // A new file, created here and never through a link; the descriptor in fd.
  virtual int create(const std::string& name, int& fd) = 0;
  // Writes some of the bytes: how many in written (a short write is not an error).
  virtual int write(int fd, const char* data, std::size_t size, std::size_t& written) = 0;
  virtual int sync(int fd) = 0;
  virtual int close(int fd) = 0;
  // Renames within the folder, replacing what is at to (a link there is replaced, not followed).
  virtual int rename(const std::string& from, const std::string& to) = 0;
  // A second name for a file (a link at from is not followed).
  virtual int link(const std::string& from, const std::string& to) = 0;
  virtual int remove(const std::string& name) = 0;
  virtual int sync_folder() = 0;
  // What is at the name, without following a link.
  virtual Kind kind(const std::string& name) = 0;
  // A whole regular file of at most 1 MiB (read_bounded); a link is not followed.
  virtual int read(const std::string& name, std::string& text) = 0;
  // An advisory lock held by this game alone until unlock (or the game's end): taken on a file
  // of that name, created when missing. EWOULDBLOCK when another game holds it.
  virtual int lock(const std::string& name, int& handle) = 0;
  virtual void unlock(int handle) = 0;
  virtual std::vector<std::string> names() = 0;
  // The folder's path, for messages.
  virtual const std::string& path() const = 0;
};

// The real folder, created (with its parents) when missing. On failure returns nothing and says
// why.
std::unique_ptr<Folder> open_folder(const std::string& path, std::string& why);

// A folder inside base (created, as open_folder does, when missing), reached by the relative
// path inside: each of its folders opened or created in turn and never through a link. Inside
// must be relative and free of "..". On failure returns nothing and says why.
std::unique_ptr<Folder> open_folder_inside(const std::string& base, const std::string& inside,
                                           std::string& why);

}  // namespace kiihdytys::keeping
