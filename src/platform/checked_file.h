// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The one way the program reads a file it is given: the settings file, a theme, the theme
// picture, sounds, music, the simulator's field files. Names in these files and in the settings
// come from the player or from a download, so any of them may turn out to be a folder, a device
// that never ends (/dev/zero), a named pipe that blocks the first read forever, or a file far
// larger than its kind can be. The read refuses all of these with one message that names the
// file and the reason, and it throws nothing.
//
// Plain C++ and POSIX: the command-line tools use it without the toolkit.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/result.h"

namespace kubrano::platform {

// What a file is for, as the player calls it in a message, and the most it may hold. The limits
// are generous for what such a file holds in practice and keep a mistaken or hostile name from
// filling the memory.
struct FileKind {
    std::string_view name;
    std::size_t max_bytes;
};

inline constexpr std::size_t megabytes = std::size_t{1} << 20;

namespace file_kind {
inline constexpr FileKind settings{"settings file", 8 * megabytes};
inline constexpr FileKind theme{"theme", 1 * megabytes};
inline constexpr FileKind picture{"picture file", 64 * megabytes};
inline constexpr FileKind sound{"sound file", 16 * megabytes};
inline constexpr FileKind midi{"MIDI file", 8 * megabytes};
inline constexpr FileKind field{"field file", 1 * megabytes};
// A tune rendered to a wave file for streaming: some minutes of CD-quality sound at most.
inline constexpr FileKind rendered_tune{"rendered tune", 256 * megabytes};
}  // namespace file_kind

using Bytes = std::vector<std::uint8_t>;

// The whole file, or why not. `path` is in the file system's own encoding. Refused: no name, a
// missing file, anything that is not a regular file once links are followed (a folder, a named
// pipe, a device, a socket), a file larger than the kind allows (files that claim a size of 0,
// as those under /proc do, are read up to the limit and refused beyond it), and a file whose
// read fails. The file is opened without blocking and checked again once open, so a named pipe
// put in its place in between cannot stop the program. Every message reads "Unable to read the
// <kind> "<path>": <reason>.", or "No <kind> is named." for an empty path.
Result<Bytes> read_checked_file(const std::string& path, const FileKind& kind);

// An open file that passed the same checks, for one that is streamed rather than held whole.
// Closed when dropped, unless released.
class CheckedFile {
  public:
    CheckedFile(int fd, std::size_t size) : fd_(fd), size_(size) {}
    CheckedFile(CheckedFile&& other) noexcept;
    CheckedFile& operator=(CheckedFile&& other) noexcept;
    ~CheckedFile();

    int fd() const { return fd_; }
    std::size_t size() const { return size_; }
    // The descriptor becomes the caller's.
    int release();

  private:
    int fd_;
    std::size_t size_;
};

// The file open for reading, or why not, in read_checked_file's words. The descriptor is still
// non-blocking, which a regular file ignores.
Result<CheckedFile> open_checked_file(const std::string& path, const FileKind& kind);

}  // namespace kubrano::platform
