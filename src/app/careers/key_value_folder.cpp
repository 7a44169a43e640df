/*
 * Presents a store of texts by key as a Folder, so that code written for files can work on it.
 * create hands out a number, write gathers the text in memory under that number, and close puts
 * the whole text into the store as one entry. Names get the prefix on their way to the store and
 * lose it again in names().
 */
#include "app/careers/key_value_folder.h"

#include <cerrno>

#include "app/careers/safe_files.h"

namespace kiihdytys::keeping {
namespace {

// A new file is in the store only once it is closed; until then kind() reports it missing and
// read() returns ENOENT.
class KeyValueFolder : public Folder {
 public:
  KeyValueFolder(KeyValues& store, std::string prefix)
      : store_(store), prefix_(std::move(prefix)) {}

  int create(const std::string& name, int& fd) override {
    if (store_.get(prefix_ + name)) return EEXIST;
    fd = next_++;
    open_[fd] = {name, {}};
    return 0;
  }
  int write(int fd, const char* data, std::size_t size, std::size_t& written) override {
    const auto it = open_.find(fd);
    if (it == open_.end()) return EBADF;
    it->second.text.append(data, size);
    // The text is always taken whole, so a caller that loops over short writes is done after one
    // call.
    written = size;
    return 0;
  }
  // There is nothing to flush yet. A full store shows only when close returns ENOSPC, so callers
  // must check the result of close.
  int sync(int fd) override { return open_.count(fd) ? 0 : EBADF; }
  int close(int fd) override {
    const auto it = open_.find(fd);
    if (it == open_.end()) return EBADF;
    const bool stored = store_.set(prefix_ + it->second.name, it->second.text);
    // The number is given up even when the store refused the text; a second close returns EBADF.
    open_.erase(it);
    return stored ? 0 : ENOSPC;
  }
  int rename(const std::string& from, const std::string& to) override {
    const auto text = store_.get(prefix_ + from);
    if (!text) return ENOENT;
    // The copy comes before the removal, so a store that refuses it leaves the old entry in place.
    if (!store_.set(prefix_ + to, *text)) return ENOSPC;
    store_.remove(prefix_ + from);
    return 0;
  }
  int link(const std::string&, const std::string&) override { return EPERM; }
  int remove(const std::string& name) override {
    if (!store_.get(prefix_ + name)) return ENOENT;
    store_.remove(prefix_ + name);
    return 0;
  }
  int sync_folder() override { return 0; }
  Kind kind(const std::string& name) override {
    return store_.get(prefix_ + name) ? Kind::file : Kind::missing;
  }
  int read(const std::string& name, std::string& text) override {
    const auto t = store_.get(prefix_ + name);
    if (!t) return ENOENT;
    if (t->size() > kCareerFileCap) return kTooLarge;
    text = *t;
    return 0;
  }
  int lock(const std::string& name, int& handle) override {
    handle = 0;
    return store_.lock(prefix_ + name) ? 0 : EWOULDBLOCK;
  }
  // Nothing to release: the store holds its lock for as long as it lives.
  void unlock(int) override {}
  std::vector<std::string> names() override {
    std::vector<std::string> out;
    for (const std::string& k : store_.keys()) {
      // A key equal to the prefix would give an empty name and is left out. With the prefix "a/",
      // the key "a/x" is listed as "x".
      if (k.size() > prefix_.size() && k.starts_with(prefix_))
        out.push_back(k.substr(prefix_.size()));
    }
    return out;
  }
  const std::string& path() const override { return prefix_; }

 private:
  struct OpenFile {
    std::string name;
    std::string text;
  };
  KeyValues& store_;
  std::string prefix_;
  std::map<int, OpenFile> open_;
  int next_ = 3;
};

}  // namespace

std::unique_ptr<Folder> key_value_folder(KeyValues& store, std::string prefix) {
  return std::make_unique<KeyValueFolder>(store, std::move(prefix));
}

}  // namespace kiihdytys::keeping
