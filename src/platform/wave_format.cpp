// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/wave_format.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

namespace kubrano::platform {

namespace {

// Checks WAVE files byte by byte before the sound library sees them, and reports where the samples
// lie. RiffChunks walks the chunks for both readers. read_wave_format() takes an ordinary sound
// held whole in memory and steps over chunks it does not know; read_rendered_tune() sees just the
// start of a file and demands a fixed order of format, sampler and data chunks, with a loop that
// matches the expected pass. open_rendered_tune() opens the file, reads its head, runs that check
// and hands all three on together. Each refusal is a clause starting with "it" or "its", for the
// caller to complete.
constexpr std::uint16_t pcm_tag = 0x0001;
constexpr std::uint16_t extensible_tag = 0xFFFE;
// The PCM subformat of an extensible format chunk, after its first two bytes (the tag).
constexpr std::array<std::uint8_t, 14> pcm_guid_rest{0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                                     0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
constexpr std::size_t riff_header_bytes = 12;
constexpr std::size_t chunk_header_bytes = 8;
constexpr std::size_t plain_format_bytes = 16;
constexpr std::size_t extensible_format_bytes = 40;

// Works from the highest byte down, so 44 AC 00 00 (hex) with width 4 becomes 0xAC44, or 44100.
// The range is not checked here: callers make sure that `at + width` lies within the bytes, and a
// width above 4 would lose the upper bytes.
std::uint32_t little_endian(std::span<const std::uint8_t> bytes, std::size_t at, int width) {
    std::uint32_t value = 0;
    for (int i = width - 1; i >= 0; --i)
        value = (value << 8) | bytes[at + static_cast<std::size_t>(i)];
    return value;
}

// Reads as many bytes as the tag has without a bounds check, so the caller must know that they are
// there.
bool is_tag(std::span<const std::uint8_t> bytes, std::size_t at, std::string_view tag) {
    return std::equal(tag.begin(), tag.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at),
                      [](char a, std::uint8_t b) { return static_cast<std::uint8_t>(a) == b; });
}

// The size test comes first because it guards both tag reads. Once this returns true, the RIFF
// size at bytes 4 to 7 can be read as well.
bool is_riff_wave(std::span<const std::uint8_t> bytes) {
    return bytes.size() >= riff_header_bytes && is_tag(bytes, 0, "RIFF") &&
           is_tag(bytes, 8, "WAVE");
}

Failure why(std::string text) {
    return Failure{std::move(text)};
}

// The chunks of a RIFF file in their order. `head` holds the file's first bytes, as many as
// were read; the chunks end at `end`, which may lie beyond the head, so that a chunk is stepped
// over without its body having been read. A chunk's header lies within both.
class RiffChunks {
  public:
    struct Chunk {
        std::size_t at = 0;  // its header
        // Counted from the start of the file, like `at`, so it can serve directly as a file
        // offset.
        std::size_t body = 0;
        std::size_t size = 0;  // as its header says
        bool fits = false;     // the body ends by the end of the chunks
    };

    RiffChunks(std::span<const std::uint8_t> head, std::size_t end) : head_(head), end_(end) {}

    // The next chunk; none past the end or the head, or after one that does not fit.
    std::optional<Chunk> next() {
        // The position can lie beyond the end: an odd-sized last chunk leaves it one past for the
        // padding byte, and a tiny RIFF size can put the end before byte 12. Since the sizes are
        // unsigned, that case must be ruled out before the subtraction, which would wrap around.
        if (at_ > end_ || end_ - at_ < chunk_header_bytes ||
            head_.size() < at_ + chunk_header_bytes)
            return std::nullopt;
        Chunk chunk{at_, at_ + chunk_header_bytes, little_endian(head_, at_ + 4, 4), false};
        // Compared with the room left rather than by adding, so that a huge size in the header
        // cannot overflow. A chunk of 5 bytes with its header at 12 has its body at 20 and the
        // next header at 26.
        chunk.fits = chunk.size <= end_ - chunk.body;
        // Chunks are padded to an even length.
        at_ = chunk.fits ? chunk.body + chunk.size + chunk.size % 2 : end_;
        return chunk;
    }

    bool is(const Chunk& chunk, std::string_view tag) const { return is_tag(head_, chunk.at, tag); }
    // Only for a chunk that fits and lies within the head.
    std::span<const std::uint8_t> body(const Chunk& chunk) const {
        return head_.subspan(chunk.body, chunk.size);
    }
    // Fitting within the chunks' end is not enough when the head holds less than the file; callers
    // with a partial head ask this before they take body().
    bool in_head(const Chunk& chunk) const {
        return chunk.fits && chunk.body + chunk.size <= head_.size();
    }
    // The tag for a message: its printable characters, the others as "?".
    std::string tag(const Chunk& chunk) const {
        std::string text;
        for (std::size_t i = 0; i < 4; ++i) {
            const std::uint8_t byte = head_[chunk.at + i];
            // Keeps stray bytes of a damaged file out of the message; the range is printable
            // ASCII, space included.
            text += byte >= 0x20 && byte < 0x7F ? static_cast<char>(byte) : '?';
        }
        return text;
    }

  private:
    std::span<const std::uint8_t> head_;
    std::size_t end_;
    std::size_t at_ = riff_header_bytes;
};

// Checks the format chunk `body` and fills the format's fields from it.
std::optional<Failure> read_format_chunk(std::span<const std::uint8_t> body, WaveFormat& format) {
    // All fixed offsets below lie within these 16 bytes; the extensible fields have their own size
    // test.
    if (body.size() < plain_format_bytes) return why("its format chunk is cut short");
    const std::uint16_t tag = static_cast<std::uint16_t>(little_endian(body, 0, 2));
    // An extensible chunk keeps the real format in a 16-byte identifier at offset 24: the tag in
    // two bytes, then the 14 compared here, which end exactly at byte 40.
    const bool pcm = tag == pcm_tag ||
                     (tag == extensible_tag && body.size() >= extensible_format_bytes &&
                      little_endian(body, 24, 2) == pcm_tag &&
                      std::equal(pcm_guid_rest.begin(), pcm_guid_rest.end(), body.begin() + 26));
    if (!pcm)
        return why("its samples are compressed (format " + std::to_string(tag) + "), not PCM");
    // Fields are stored before they are judged, so after a failure `format` is partly filled and
    // callers drop it.
    format.channels = static_cast<int>(little_endian(body, 2, 2));
    const std::uint32_t rate = little_endian(body, 4, 4);
    const std::uint16_t block_align = static_cast<std::uint16_t>(little_endian(body, 12, 2));
    format.bits = static_cast<int>(little_endian(body, 14, 2));
    if (format.channels < 1 || format.channels > 2)
        return why("it has " + std::to_string(format.channels) +
                   " channels; a sound may have 1 or 2");
    if (rate < min_wave_rate || rate > max_wave_rate)
        return why("it is sampled at " + std::to_string(rate) + " Hz; a sound must be sampled at " +
                   std::to_string(min_wave_rate) + " to " + std::to_string(max_wave_rate) + " Hz");
    // Converted after the range test, while the comparison above is still made on the unsigned
    // value from the file.
    format.sample_rate = static_cast<int>(rate);
    if (format.bits != 8 && format.bits != 16)
        return why("it has " + std::to_string(format.bits) +
                   " bits per sample; a sound may have 8 or 16");
    // 16-bit stereo gives 2 * 16 / 8 = 4 bytes per frame, 8-bit mono gives 1. The byte rate at
    // offset 8 is not looked at here; check_tune_format() does that for tunes.
    if (block_align != format.channels * format.bits / 8)
        return why("its frame size of " + std::to_string(block_align) +
                   " bytes does not match its channels and bits");
    return std::nullopt;
}

// Expects a format that read_format_chunk() accepted, which keeps the divisor from being 0, and
// data_bytes already set. Bytes after the last whole frame are not counted.
std::optional<Failure> check_length(const WaveFormat& format) {
    const std::size_t frame_bytes = static_cast<std::size_t>(format.channels * format.bits / 8);
    const std::size_t frames = format.data_bytes / frame_bytes;
    if (frames == 0) return why("it holds no sound");
    const std::size_t rate = static_cast<std::size_t>(format.sample_rate);
    // The seconds in the message are rounded up, so that a sound just over the limit is not
    // reported as lasting exactly the limit: 44101 frames at 44100 Hz count as 2 seconds.
    if (frames > rate * max_wave_seconds)
        return why("it plays for " + std::to_string((frames + rate - 1) / rate) +
                   " seconds; a sound may play for at most " + std::to_string(max_wave_seconds));
    return std::nullopt;
}

}  // namespace

Result<WaveFormat> read_wave_format(std::span<const std::uint8_t> bytes) {
    if (!is_riff_wave(bytes)) return why("it is not a RIFF WAVE file");
    // The chunks end where the RIFF header says, as the sound library reads them; a size of 0,
    // written by some programs that stream, means the end of the file.
    const std::size_t riff_size = little_endian(bytes, 4, 4);
    const std::size_t end =
        riff_size == 0 ? bytes.size() : std::min(bytes.size(), chunk_header_bytes + riff_size);

    WaveFormat format;
    bool have_format = false;
    bool data_before_format = false;
    RiffChunks chunks(bytes, end);
    // Chunks with other tags are passed over. The walk ends at the first data chunk that follows a
    // format, so whatever comes after it is not examined.
    while (const std::optional<RiffChunks::Chunk> chunk = chunks.next()) {
        if (chunks.is(*chunk, "fmt ")) {
            // Must precede body(), which may be called only for a chunk that fits. No in_head()
            // test is needed here, because the head is the whole file.
            if (!chunk->fits) return why("its format chunk is cut short");
            if (auto failure = read_format_chunk(chunks.body(*chunk), format)) return *failure;
            have_format = true;
        } else if (chunks.is(*chunk, "data") && !have_format) {
            // Noted rather than refused at once: a later format followed by another data chunk
            // still makes the file usable, and otherwise the note selects the final message.
            data_before_format = true;
        } else if (chunks.is(*chunk, "data")) {
            if (!chunk->fits) return why("its sound data runs past the end of the file");
            format.data_offset = chunk->body;
            format.data_bytes = chunk->size;
            if (auto failure = check_length(format)) return *failure;
            return format;
        }
    }
    // Reported ahead of the misplaced data, so a file with sound data but no format at all is told
    // that the format is missing.
    if (!have_format) return why("it has no format chunk");
    return why(data_before_format ? "its sound data comes before its format"
                                  : "it holds no sound data");
}

namespace {

// Exactly 16 bytes, so a tune cannot use the extensible format, which needs 40.
constexpr std::size_t tune_format_bytes = 16;
constexpr std::size_t tune_sampler_bytes = 60;
constexpr int tune_channels = 2;
constexpr int tune_bits = 16;
constexpr std::size_t tune_frame_bytes = tune_channels * tune_bits / 8;

// The next chunk, which must be `tag` of `size` bytes (any size when 0) within the file.
Result<RiffChunks::Chunk> expect_chunk(RiffChunks& chunks, std::string_view tag,
                                       std::string_view name, std::size_t size) {
    // Consumes one chunk per call, so the order of the calls is the order the file must have. A
    // chunk with another tag is refused, not skipped as in read_wave_format().
    const std::optional<RiffChunks::Chunk> chunk = chunks.next();
    if (!chunk) return why("it ends before its " + std::string(name));
    if (!chunks.is(*chunk, tag))
        return why("it holds a chunk \"" + chunks.tag(*chunk) +
                   "\" where a rendered tune has its " + std::string(name));
    if (size != 0 && chunk->size != size)
        return why("its " + std::string(name) + " holds " + std::to_string(chunk->size) +
                   " bytes; a rendered tune's holds " + std::to_string(size));
    // Measured against the end of the file, not of the head: a caller that wants the body must
    // still ask in_head().
    if (!chunk->fits) return why("its " + std::string(name) + " runs past the end of the file");
    return *chunk;
}

std::optional<Failure> check_tune_format(std::span<const std::uint8_t> body, int rate,
                                         WaveFormat& format) {
    if (auto failure = read_format_chunk(body, format)) return failure;
    if (format.channels != tune_channels || format.bits != tune_bits)
        return why("it has " + std::to_string(format.channels) +
                   (format.channels == 1 ? " channel" : " channels") + " of " +
                   std::to_string(format.bits) + " bits; a rendered tune has 2 of 16");
    // Unlike an ordinary sound, whose rate may lie anywhere in a range, a tune must have exactly
    // the output's rate.
    if (format.sample_rate != rate)
        return why("it is sampled at " + std::to_string(format.sample_rate) +
                   " Hz; the sound output plays " + std::to_string(rate) + " Hz");
    // Bytes per second: 44100 Hz with frames of 4 bytes must say 176400.
    if (little_endian(body, 8, 4) != static_cast<std::uint32_t>(rate) * tune_frame_bytes)
        return why("its byte rate does not match its rate and frame size");
    return std::nullopt;
}

struct Loop {
    // Frame numbers are unsigned 32-bit values in the file; 64 bits hold them and the `end - start
    // + 1` computed later without overflow.
    std::int64_t start = 0;
    std::int64_t end = 0;  // its last frame
};

// The sampler chunk's one loop; each of its fields is taken as the sound library takes it.
Result<Loop> read_tune_loop(std::span<const std::uint8_t> body) {
    // The chunk has 36 bytes of general fields, then a loop record of 24: type at 40, first frame
    // at 44, last frame at 48, play count at 56. The caller has made sure that all 60 bytes are
    // there.
    const std::uint32_t loops = little_endian(body, 28, 4);
    if (loops != 1)
        return why("its sampler chunk claims " + std::to_string(loops) +
                   " loops; a rendered tune has one");
    if (const std::uint32_t extra = little_endian(body, 32, 4); extra != 0)
        return why("its sampler chunk claims " + std::to_string(extra) +
                   " bytes of sampler data after its loop; a rendered tune has none");
    if (little_endian(body, 40, 4) != 0) return why("its loop does not play forward");
    // In this chunk a play count of 0 stands for an endless loop.
    if (const std::uint32_t plays = little_endian(body, 56, 4); plays != 0)
        return why("its loop plays " + std::to_string(plays) +
                   " times; a rendered tune's loop plays without end");
    const Loop loop{little_endian(body, 44, 4), little_endian(body, 48, 4)};
    // Equal values pass: as the end is itself played, they mean a loop of one frame.
    if (loop.start > loop.end)
        return why("its loop starts at frame " + std::to_string(loop.start) +
                   ", after its end at frame " + std::to_string(loop.end));
    return loop;
}

std::optional<Failure> check_tune_samples(const RiffChunks::Chunk& data, std::size_t file_bytes,
                                          int rate, RenderedTune& tune) {
    // Nothing may follow the samples, not even another chunk. No padding byte is lost by this,
    // since whole frames of 4 bytes have an even size.
    if (data.body + data.size != file_bytes)
        return why("its sound data ends at byte " + std::to_string(data.body + data.size) +
                   " of the file's " + std::to_string(file_bytes));
    if (data.size % tune_frame_bytes != 0)
        return why("its sound data of " + std::to_string(data.size) +
                   " bytes is no whole number of frames");
    tune.format.data_offset = data.body;
    tune.format.data_bytes = data.size;
    // check_tune_loop() compares against this count, so this check has to run before it.
    tune.frames = static_cast<std::int64_t>(data.size / tune_frame_bytes);
    if (tune.frames == 0) return why("it holds no sound");
    if (tune.frames > max_rendered_frames(rate))
        return why("it holds " + std::to_string(tune.frames) + " frames; a rendered tune at " +
                   std::to_string(rate) + " Hz holds at most " +
                   std::to_string(max_rendered_frames(rate)));
    return std::nullopt;
}

// With 1000 frames and a pass of 600, the loop must end at frame 999 and start at 400, since 999 -
// 400 + 1 = 600; the first 400 frames are then played once.
std::optional<Failure> check_tune_loop(const Loop& loop, std::int64_t frames,
                                       std::int64_t pass_frames) {
    if (loop.end != frames - 1)
        return why("its loop ends at frame " + std::to_string(loop.end) +
                   ", not on the last of its " + std::to_string(frames) + " frames");
    if (loop.end - loop.start + 1 != pass_frames)
        return why("its loop lasts " + std::to_string(loop.end - loop.start + 1) +
                   " frames; one pass of the tune lasts " + std::to_string(pass_frames));
    return std::nullopt;
}

}  // namespace

Result<RenderedTune> read_rendered_tune(std::span<const std::uint8_t> head, std::size_t file_bytes,
                                        int rate, std::int64_t pass_frames) {
    // The head may have been read after the size was measured, from a file that grew in between;
    // bytes beyond the measured size are left out of the check.
    head = head.first(std::min(head.size(), file_bytes));
    if (!is_riff_wave(head)) return why("it is not a RIFF WAVE file");
    // The sound library reads chunks up to the end of the file, whatever the RIFF size says: the
    // two agree, and the samples reach the end.
    if (const std::size_t riff_size = little_endian(head, 4, 4); riff_size + 8 != file_bytes)
        return why("its RIFF header gives " + std::to_string(riff_size + 8) +
                   " bytes, and the file holds " + std::to_string(file_bytes));

    // The walk may run to the end of the file although only the head is at hand. To pass, the head
    // must reach through the data chunk's header: 12 + (8 + 16) + (8 + 60) + 8 = 112 bytes.
    RiffChunks chunks(head, file_bytes);
    RenderedTune tune;
    const Result<RiffChunks::Chunk> format =
        expect_chunk(chunks, "fmt ", "format chunk", tune_format_bytes);
    if (!format) return Failure{format.message()};
    if (!chunks.in_head(format.value())) return why("its format chunk is cut short");
    if (auto failure = check_tune_format(chunks.body(format.value()), rate, tune.format))
        return *failure;

    const Result<RiffChunks::Chunk> sampler =
        expect_chunk(chunks, "smpl", "sampler chunk", tune_sampler_bytes);
    if (!sampler) return Failure{sampler.message()};
    // The chunk can lie within the file and still go past a short head; reading its fields would
    // then leave the span.
    if (!chunks.in_head(sampler.value())) return why("its sampler chunk is cut short");
    const Result<Loop> loop = read_tune_loop(chunks.body(sampler.value()));
    if (!loop) return Failure{loop.message()};

    // No in_head() test follows, because the samples themselves are not read: their place and size
    // are all that is checked.
    const Result<RiffChunks::Chunk> data = expect_chunk(chunks, "data", "sound data", 0);
    if (!data) return Failure{data.message()};
    if (auto failure = check_tune_samples(data.value(), file_bytes, rate, tune)) return *failure;
    if (auto failure = check_tune_loop(loop.value(), tune.frames, pass_frames)) return *failure;
    tune.loop_start = loop->start;
    return tune;
}

namespace {

// Up to `count` bytes from the file's start; fewer only when the file is shorter.
Result<Bytes> read_head(int fd, std::size_t count) {
    Bytes head(count);
    std::size_t got = 0;
    while (got < count) {
        // A read may deliver less than was asked, so the loop goes on from `got`. An interrupted
        // call is repeated, and 0 marks the end of the file.
        const ssize_t step = ::pread(fd, head.data() + got, count - got, static_cast<off_t>(got));
        if (step < 0 && errno == EINTR) continue;
        if (step < 0) return why(std::generic_category().message(errno));
        if (step == 0) break;
        got += static_cast<std::size_t>(step);
    }
    // Drops the unread zero bytes, so that the head's size tells how much really came from the
    // file.
    head.resize(got);
    return head;
}

}  // namespace

Result<RenderedTuneFile> open_rendered_tune(const std::string& path, int rate,
                                            std::int64_t pass_frames) {
    Result<CheckedFile> file = open_checked_file(path, file_kind::rendered_tune);
    // Passed on as it stands: the message for a file that could not be opened does not get the
    // prefix that refuse() adds.
    if (!file) return Failure{file.message()};
    const auto refuse = [&](const std::string& reason) {
        return Failure{"\"" + path + "\" is not a tune that the renderer wrote: " + reason + "."};
    };
    Result<Bytes> head = read_head(file->fd(), looped_wave_header_bytes);
    if (!head) return refuse(head.message());
    // The size measured when the file was opened: one that grows or shrinks later shows the
    // sound library no more than was checked (see music_stream.cpp).
    const Result<RenderedTune> tune =
        read_rendered_tune(head.value(), file->size(), rate, pass_frames);
    if (!tune) return refuse(tune.message());
    // The head is moved out last, when read_rendered_tune() has finished with its view of the
    // bytes. The open file goes along, so the samples later come from the file that was checked
    // even if the path then names another.
    return RenderedTuneFile{std::move(file).value(), std::move(head).value(), tune.value()};
}

}  // namespace kubrano::platform
