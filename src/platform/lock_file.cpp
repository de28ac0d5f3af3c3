// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/lock_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <thread>

namespace kubrano::platform {

namespace {

constexpr std::chrono::milliseconds retry_step{10};

bool lock_whole(int fd) {
    struct flock whole {};
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;
    return fcntl(fd, F_OFD_SETLK, &whole) == 0;
}

// The lock is on the file that was open when it was taken; a holder that left removed that file
// meanwhile, so the lock must be taken again on the one the path names now.
bool still_named(int fd, const std::string& path) {
    struct stat open {};
    struct stat named {};
    return fstat(fd, &open) == 0 && stat(path.c_str(), &named) == 0 &&
           open.st_dev == named.st_dev && open.st_ino == named.st_ino;
}

void write_holder(int fd) {
    const std::string text = std::to_string(getpid()) + "\n";
    if (ftruncate(fd, 0) != 0) return;
    [[maybe_unused]] const ssize_t written = pwrite(fd, text.data(), text.size(), 0);
}

}  // namespace

LockFile::~LockFile() {
    unlock();
}

LockFile::Outcome LockFile::lock(std::chrono::milliseconds wait) {
    if (fd_ >= 0) return Outcome::locked;
    const auto give_up = std::chrono::steady_clock::now() + wait;
    for (;;) {
        const int fd = open(path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
        if (fd < 0) return Outcome::unavailable;
        if (lock_whole(fd)) {
            if (still_named(fd, path_)) {
                fd_ = fd;
                write_holder(fd_);
                return Outcome::locked;
            }
            close(fd);
            continue;
        }
        const int error = errno;
        close(fd);
        if (error != EAGAIN && error != EACCES) return Outcome::unavailable;
        if (std::chrono::steady_clock::now() >= give_up) return Outcome::held_elsewhere;
        std::this_thread::sleep_for(retry_step);
    }
}

long LockFile::holder() const {
    const int fd = open(path_.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) return 0;
    char text[32] = {};
    const ssize_t count = read(fd, text, sizeof text - 1);
    close(fd);
    return count > 0 ? std::strtol(text, nullptr, 10) : 0;
}

void LockFile::unlock() {
    if (fd_ < 0) return;
    // Removed while still held: a process that opens it meanwhile finds, once it has the lock,
    // that the path names another file, and takes the lock again there.
    unlink(path_.c_str());
    close(fd_);
    fd_ = -1;
}

}  // namespace kubrano::platform
