#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/careers/folder.h"

namespace kiihdytys::keeping {

// A store of texts by key, such as a browser's localStorage.
class KeyValues {
 public:
  virtual ~KeyValues() = default;
  virtual std::optional<std::string> get(const std::string& key) = 0;
  // False when the store is full or refuses.
  virtual bool set(const std::string& key, const std::string& value) = 0;
  virtual void remove(const std::string& key) = 0;
  virtual std::vector<std::string> keys() = 0;
  // Holds the key's lock for as long as this store lives, shared with other stores over the same
  // entries (the page's other tabs); false when another holds it.
  virtual bool lock(const std::string&) { return true; }
};

// A folder whose files are the store's entries under a prefix: the careers' files in a browser.
// A file is written whole when it is closed, as one entry; a rename copies and removes. An
// entry is read as a file of at most 1 MiB; a lock is the store's.
std::unique_ptr<Folder> key_value_folder(KeyValues& store, std::string prefix);

}  // namespace kiihdytys::keeping
