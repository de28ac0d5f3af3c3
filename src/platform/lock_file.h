// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A lock on a file beside the settings, held by one running process at a time: the game's copy
// that uses the folder, or the copy that is saving. The system releases it when its process
// ends, however it ends, so a copy that crashed or was killed never leaves a lock behind that
// others must judge stale. The file holds the process id of its holder, for the message that
// names it.
//
// The path is the file system's own bytes, whatever their encoding: a folder whose name is not
// valid UTF-8 is locked where it is. Plain POSIX (open file description locks, Linux).

#include <chrono>
#include <string>

namespace kubrano::platform {

class LockFile {
  public:
    explicit LockFile(std::string path) : path_(std::move(path)) {}
    // Releases the lock; the file goes with the last holder.
    ~LockFile();
    LockFile(const LockFile&) = delete;
    LockFile& operator=(const LockFile&) = delete;

    enum class Outcome { locked, held_elsewhere, unavailable };
    // Takes the lock when no other process holds it, at once or within `wait`. `unavailable`:
    // the folder allows no lock file (no rights, no folder).
    Outcome lock(std::chrono::milliseconds wait = std::chrono::milliseconds{0});
    bool locked() const { return fd_ >= 0; }
    // The process id its holder wrote, 0 when there is none to read.
    long holder() const;
    void unlock();

  private:
    std::string path_;
    int fd_ = -1;
};

}  // namespace kubrano::platform
