/*
 * Gives the kept careers their file operations on a real POSIX folder. The folder is opened once,
 * and its descriptor then anchors every later call, so names are resolved in that same folder even
 * if its path is renamed meanwhile. Two functions make such a folder: one takes a path as the
 * system resolves it, the other walks down from a base one part at a time. Both hand the open
 * descriptor to the object they return, or give a null pointer and a reason.
 */
#include "app/careers/folder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "app/careers/safe_files.h"

namespace kiihdytys::keeping {
namespace {

// Owns dir_ from construction and closes it at the end. Locks and files opened through it have
// descriptors of their own, which the caller must give back.
class PosixFolder : public Folder {
 public:
  PosixFolder(int dir, std::string path) : dir_(dir), path_(std::move(path)) {}
  ~PosixFolder() override { ::close(dir_); }
  PosixFolder(const PosixFolder&) = delete;
  PosixFolder& operator=(const PosixFolder&) = delete;

  int create(const std::string& name, int& fd) override {
    // O_EXCL makes this fail with EEXIST when anything has the name already, a link included, so
    // an existing file is never opened or cut short. Mode 0600 leaves it to its owner.
    fd = ::openat(dir_, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    return fd < 0 ? errno : 0;
  }
  int write(int fd, const char* data, std::size_t size, std::size_t& written) override {
    // On an error written is left as it was, so a caller may use it only after a return of 0.
    const ssize_t n = ::write(fd, data, size);
    if (n < 0) return errno;
    written = static_cast<std::size_t>(n);
    return 0;
  }
  int sync(int fd) override { return ::fsync(fd) != 0 ? errno : 0; }
  int close(int fd) override { return ::close(fd) != 0 ? errno : 0; }
  int rename(const std::string& from, const std::string& to) override {
    return ::renameat(dir_, from.c_str(), dir_, to.c_str()) != 0 ? errno : 0;
  }
  int link(const std::string& from, const std::string& to) override {
    return ::linkat(dir_, from.c_str(), dir_, to.c_str(), 0) != 0 ? errno : 0;
  }
  int remove(const std::string& name) override {
    return ::unlinkat(dir_, name.c_str(), 0) != 0 ? errno : 0;
  }
  // Syncing a file does not cover its name; after a rename or link the folder itself has to be
  // flushed for the change to last through a power cut.
  int sync_folder() override { return ::fsync(dir_) != 0 ? errno : 0; }
  Kind kind(const std::string& name) override {
    struct stat st {};
    // The link itself is examined, so a link to a regular file is Kind::other and not Kind::file.
    if (::fstatat(dir_, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return Kind::missing;
    return S_ISREG(st.st_mode) ? Kind::file : Kind::other;
  }
  int read(const std::string& name, std::string& text) override {
    return read_bounded(dir_, name, kCareerFileCap, true, text);
  }
  int lock(const std::string& name, int& handle) override {
    // O_CLOEXEC matters for the lock too: a program started by the game would otherwise inherit
    // the descriptor and keep the lock alive after the game had closed its own.
    handle =
        ::openat(dir_, name.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0600);
    if (handle < 0) return errno;
    // LOCK_NB makes a held lock an immediate EWOULDBLOCK instead of a wait. The errno is saved
    // because close may change it.
    if (::flock(handle, LOCK_EX | LOCK_NB) != 0) {
      const int e = errno;
      ::close(handle);
      handle = -1;
      return e;
    }
    return 0;
  }
  void unlock(int handle) override {
    // The lock file itself stays in the folder, and its presence alone does not mean that a career
    // is held.
    if (handle >= 0) ::close(handle);  // the lock goes with its descriptor
  }
  std::vector<std::string> names() override {
    std::vector<std::string> out;
    // A fresh descriptor is needed because fdopendir takes it over and closedir closes it; passing
    // dir_ would close the folder for every later call. It also starts each listing from the first
    // entry.
    const int fd = ::openat(dir_, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return out;
    DIR* d = ::fdopendir(fd);
    if (!d) {
      ::close(fd);
      return out;
    }
    while (const dirent* e = ::readdir(d)) {
      const std::string name = e->d_name;
      if (name != "." && name != "..") out.push_back(name);
    }
    ::closedir(d);
    return out;
  }
  const std::string& path() const override { return path_; }

 private:
  int dir_;
  std::string path_;
};

// mkdir -p, each new folder readable by its owner only.
int make_folders(const std::string& path) {
  // Starting at 1 skips the slash of an absolute path: "/a/b" makes "/a" at i = 2 and "/a/b" at i
  // = 4, the end.
  for (std::size_t i = 1; i <= path.size(); ++i) {
    if (i != path.size() && path[i] != '/') continue;
    const std::string part = path.substr(0, i);
    // EEXIST is the usual answer for the upper folders. It also comes when a plain file has the
    // name, which the caller's open with O_DIRECTORY then turns down.
    if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return errno;
  }
  return 0;
}

}  // namespace

std::unique_ptr<Folder> open_folder(const std::string& path, std::string& why) {
  if (const int e = make_folders(path); e != 0) {
    why = "cannot create " + path + ": " + std::strerror(e);
    return nullptr;
  }
  const int dir = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) {
    why = "cannot open " + path + ": " + std::strerror(errno);
    return nullptr;
  }
  return std::make_unique<PosixFolder>(dir, path);
}

std::unique_ptr<Folder> open_folder_inside(const std::string& base, const std::string& inside,
                                           std::string& why) {
  const std::string start = base.empty() ? "." : base;
  if (const int e = make_folders(start); e != 0) {
    why = "cannot create " + start + ": " + std::strerror(e);
    return nullptr;
  }
  // Links in the base are followed, as in open_folder; only the parts below it are held to the
  // stricter rule.
  int dir = ::open(start.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) {
    why = "cannot open " + start + ": " + std::strerror(errno);
    return nullptr;
  }
  std::string path = start;
  for (std::size_t from = 0; from < inside.size();) {
    std::size_t to = inside.find('/', from);
    if (to == std::string::npos) to = inside.size();
    const std::string part = inside.substr(from, to - from);
    from = to + 1;
    // Doubled slashes and "." add nothing: "a//./b" is walked as "a", then "b".
    if (part.empty() || part == ".") continue;
    path += "/" + part;
    // ".." is refused before anything is created for it, since it would lead back out of the base.
    if (part == ".." || (::mkdirat(dir, part.c_str(), 0700) != 0 && errno != EEXIST)) {
      why =
          "cannot create " + path + (part == ".." ? "" : std::string(": ") + std::strerror(errno));
      ::close(dir);
      return nullptr;
    }
    // Opened relative to the folder just reached, so a change to the parts already walked cannot
    // redirect the rest. At most one descriptor of the walk stays open from one step to the next.
    const int next = ::openat(dir, part.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    // Saved before the close below, which may overwrite errno.
    const int e = errno;
    ::close(dir);
    if (next < 0) {
      why = "cannot open " + path + ": " + (e == ELOOP ? "a link" : std::strerror(e));
      return nullptr;
    }
    dir = next;
  }
  return std::make_unique<PosixFolder>(dir, path);
}

}  // namespace kiihdytys::keeping
