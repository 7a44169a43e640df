/*
 * Passes file operations on to a real folder it owns and breaks the one step chosen at
 * construction. A broken create, sync, rename or read returns the given error without reaching the
 * real folder, while close does its work first. The count of bytes written carries over between
 * calls and decides when the write step starts failing.
 */
#pragma once

// A real folder with one of its steps made to fail, for the writers of careers and settings.

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/careers/folder.h"

namespace kiihdytys::keeping {

// The real folder, with one step made to fail as a full or read-only disk, or a dying one,
// makes it fail.
class FaultyFolder : public Folder {
 public:
  enum class Step {
    none,
    create,
    write,
    shortWrites,
    noProgress,
    sync,
    close,
    renameOld,
    renameNew,
    syncFolder,
    read
  };
  FaultyFolder(std::unique_ptr<Folder> real, Step step, int error)
      : real_(std::move(real)), step_(step), error_(error) {}

  int create(const std::string& name, int& fd) override {
    if (step_ == Step::create) return error_;
    return real_->create(name, fd);
  }
  int write(int fd, const char* data, std::size_t size, std::size_t& written) override {
    if (step_ == Step::shortWrites)
      return real_->write(fd, data, std::min<std::size_t>(size, 7), written);
    // Success with nothing written: a caller looping until its data is out never finishes unless
    // it takes zero for a failure.
    if (step_ == Step::noProgress) {
      written = 0;
      return 0;
    }
    // Half the file goes out, then the disk is full.
    if (step_ == Step::write && writtenSoFar_ > 0) return error_;
    // The cap holds for Step::none too, so callers must loop: 100 bytes go out as 51, 25, 13 and
    // so on.
    const int e = real_->write(fd, data, std::min<std::size_t>(size, size / 2 + 1), written);
    writtenSoFar_ += written;
    return e;
  }
  int sync(int fd) override { return step_ == Step::sync ? error_ : real_->sync(fd); }
  int close(int fd) override {
    // Closed for real even when an error is reported, so the descriptor does not leak.
    const int e = real_->close(fd);
    return step_ == Step::close ? error_ : e;
  }
  int rename(const std::string& from, const std::string& to) override {
    const bool old = to.ends_with(".bak");
    // A backup's temporary name may start with a dot too; passing it here leaves renameNew to the
    // other files.
    if (old && from.find(".bak.tmp") != std::string::npos && step_ == Step::renameNew)
      return real_->rename(from, to);
    if ((step_ == Step::renameOld && old) || (step_ == Step::renameNew && from.starts_with("."))) {
      return error_;
    }
    return real_->rename(from, to);
  }
  int link(const std::string& from, const std::string& to) override {
    // EPERM whatever error was given; a caller that falls back to renaming onto .bak gets the
    // given error there.
    if (step_ == Step::renameOld) return EPERM;
    return real_->link(from, to);
  }
  int remove(const std::string& name) override { return real_->remove(name); }
  int sync_folder() override { return step_ == Step::syncFolder ? error_ : real_->sync_folder(); }
  Kind kind(const std::string& name) override { return real_->kind(name); }
  int read(const std::string& name, std::string& text) override {
    return step_ == Step::read ? error_ : real_->read(name, text);
  }
  int lock(const std::string& name, int& handle) override { return real_->lock(name, handle); }
  void unlock(int handle) override { real_->unlock(handle); }
  std::vector<std::string> names() override { return real_->names(); }
  const std::string& path() const override { return real_->path(); }

 private:
  std::unique_ptr<Folder> real_;
  Step step_;
  int error_;
  std::size_t writtenSoFar_ = 0;
};

}  // namespace kiihdytys::keeping
