// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/checked_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <new>
#include <system_error>

namespace kubrano::platform {

namespace {

// Each read asks for at most this much, so that a file which claims no size (as those under
// /proc do) costs no more memory than it holds.
constexpr std::size_t read_step = 64 * 1024;

std::string error_text(int error) {
    if (error == ENOENT) return "it does not exist";
    std::string text = std::generic_category().message(error);
    // The system's sentence goes after a colon: "Permission denied" reads "permission denied".
    if (text.size() > 1 && std::isupper(static_cast<unsigned char>(text[0])) &&
        std::islower(static_cast<unsigned char>(text[1])))
        text[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(text[0])));
    return text;
}

std::string size_text(std::size_t bytes) {
    if (bytes >= megabytes && bytes % megabytes == 0)
        return std::to_string(bytes / megabytes) + " MB";
    return std::to_string(bytes) + " bytes";
}

// Why a file of this type cannot be read as a file; empty for a regular file.
std::string refused_type(mode_t mode) {
    if (S_ISREG(mode)) return {};
    if (S_ISDIR(mode)) return "it is a folder";
    if (S_ISFIFO(mode)) return "it is a named pipe, not a file";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "it is a device, not a file";
    if (S_ISSOCK(mode)) return "it is a socket, not a file";
    return "it is not a regular file";
}

Failure unreadable(const std::string& path, const FileKind& kind, std::string_view reason) {
    return Failure{"Unable to read the " + std::string(kind.name) + " \"" + path +
                   "\": " + std::string(reason) + "."};
}

std::string too_large(const FileKind& kind) {
    return "it holds more than " + size_text(kind.max_bytes) + ", too much for a " +
           std::string(kind.name);
}

Result<CheckedFile> open_regular_file(const std::string& path, const FileKind& kind) {
    const auto refuse = [&](std::string_view reason) { return unreadable(path, kind, reason); };
    // Looked at before opening, since merely opening some devices does something.
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return refuse(error_text(errno));
    if (const std::string why = refused_type(info.st_mode); !why.empty()) return refuse(why);

    CheckedFile file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC), 0);
    if (file.fd() < 0) return refuse(error_text(errno));
    // Whatever was opened may have replaced the file since the look above.
    if (::fstat(file.fd(), &info) != 0) return refuse(error_text(errno));
    if (const std::string why = refused_type(info.st_mode); !why.empty()) return refuse(why);
    if (static_cast<std::uintmax_t>(info.st_size) > kind.max_bytes) return refuse(too_large(kind));
    return CheckedFile(file.release(), static_cast<std::size_t>(info.st_size));
}

Result<Bytes> read_regular_file(const std::string& path, const FileKind& kind) {
    Result<CheckedFile> file = open_regular_file(path, kind);
    if (!file) return Failure{file.message()};
    Bytes bytes;
    bytes.reserve(file->size());
    std::vector<std::uint8_t> chunk(read_step);
    for (;;) {
        const ssize_t got = ::read(file->fd(), chunk.data(), chunk.size());
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return unreadable(path, kind, error_text(errno));
        if (got == 0) break;
        if (bytes.size() + static_cast<std::size_t>(got) > kind.max_bytes)
            return unreadable(path, kind, too_large(kind));
        bytes.insert(bytes.end(), chunk.begin(), chunk.begin() + got);
    }
    return bytes;
}

}  // namespace

CheckedFile::CheckedFile(CheckedFile&& other) noexcept : fd_(other.release()), size_(other.size_) {}

CheckedFile& CheckedFile::operator=(CheckedFile&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        size_ = other.size_;
        fd_ = other.release();
    }
    return *this;
}

CheckedFile::~CheckedFile() {
    if (fd_ >= 0) ::close(fd_);
}

int CheckedFile::release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
}

Result<CheckedFile> open_checked_file(const std::string& path, const FileKind& kind) {
    if (path.empty()) return Failure{"No " + std::string(kind.name) + " is named."};
    return open_regular_file(path, kind);
}

Result<Bytes> read_checked_file(const std::string& path, const FileKind& kind) {
    if (path.empty()) return Failure{"No " + std::string(kind.name) + " is named."};
    // Nothing may leave a reader by an exception: the limits keep the memory asked for small,
    // but the system may still refuse it.
    try {
        return read_regular_file(path, kind);
    } catch (const std::bad_alloc&) {
        return unreadable(path, kind, "there is not enough memory to hold it");
    }
}

}  // namespace kubrano::platform
