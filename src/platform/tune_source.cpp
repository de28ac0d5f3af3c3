// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/tune_source.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <limits>

namespace kubrano::platform {
namespace {

// Presents a checked tune to SDL as a read-only stream. rendered_tune_source() hangs a TuneSource
// on the SDL_RWops, and the callbacks find it again through of(). Reads and seeks share
// `position`, which is kept here because pread() takes an explicit offset and does not move the
// descriptor's own. Closing frees both objects, so the stream must not be used afterwards.
struct TuneSource {
    RenderedTuneFile checked;
    Sint64 position = 0;

    static TuneSource& of(SDL_RWops* ops) {
        return *static_cast<TuneSource*>(ops->hidden.unknown.data1);
    }

    Sint64 size() const { return static_cast<Sint64>(checked.file.size()); }

    // Copies up to `count` bytes from `position` on, within the checked size.
    std::size_t read(std::uint8_t* out, std::size_t count) {
        // A seek may have left the position past the end; the subtraction below would then be
        // negative and turn into a huge unsigned count.
        if (position >= size()) return 0;
        count = std::min(count, static_cast<std::size_t>(size() - position));
        std::size_t done = 0;
        const auto head = static_cast<Sint64>(checked.head.size());
        if (position < head) {
            done = std::min(count, static_cast<std::size_t>(head - position));
            std::copy_n(checked.head.begin() + position, done, out);
        }
        // One read may span the head and the file: with a head of 100 bytes, 50 bytes wanted from
        // position 80 take 20 from memory and 30 from file offset 100. An error or an early end of
        // the file yields what was read so far.
        while (done < count) {
            const ssize_t got = ::pread(checked.file.fd(), out + done, count - done,
                                        static_cast<off_t>(position) + static_cast<off_t>(done));
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0) break;
            done += static_cast<std::size_t>(got);
        }
        position += static_cast<Sint64>(done);
        return done;
    }
};

Sint64 SDLCALL source_size(SDL_RWops* ops) {
    return TuneSource::of(ops).size();
}

Sint64 SDLCALL source_seek(SDL_RWops* ops, Sint64 offset, int whence) {
    TuneSource& source = TuneSource::of(ops);
    const Sint64 base = whence == RW_SEEK_SET   ? 0
                        : whence == RW_SEEK_CUR ? source.position
                                                : source.size();
    // Like a file's, the position may lie past the end, where reads find nothing.
    if (offset < -base || offset > std::numeric_limits<Sint64>::max() - base) return -1;
    source.position = base + offset;
    return source.position;
}

std::size_t SDLCALL source_read(SDL_RWops* ops, void* out, std::size_t size, std::size_t count) {
    if (size == 0 || count > std::numeric_limits<std::size_t>::max() / size) return 0;
    // SDL counts whole objects: 38 bytes read as objects of 4 give 9, though the position moves by
    // all 38.
    return TuneSource::of(ops).read(static_cast<std::uint8_t*>(out), size * count) / size;
}

std::size_t SDLCALL source_write(SDL_RWops*, const void*, std::size_t, std::size_t) {
    return 0;
}

int SDLCALL source_close(SDL_RWops* ops) {
    delete &TuneSource::of(ops);
    delete ops;
    return 0;
}

}  // namespace

SDL_RWops* rendered_tune_source(RenderedTuneFile checked) {
    auto* ops = new SDL_RWops{};
    ops->size = source_size;
    ops->seek = source_seek;
    ops->read = source_read;
    ops->write = source_write;
    ops->close = source_close;
    ops->type = SDL_RWOPS_UNKNOWN;
    ops->hidden.unknown.data1 = new TuneSource{std::move(checked)};
    return ops;
}

}  // namespace kubrano::platform
