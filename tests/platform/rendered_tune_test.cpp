// SPDX-License-Identifier: GPL-3.0-or-later
// A rendered tune in the cache folder is outside input: the sound library's streaming reader
// crashed on a loop count beyond its chunk and on 0 channels, and converted minutes of sound in
// memory for a rate of 1 Hz. Only the renderer's own layout reaches it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "platform/music_loop.h"
#include "platform/sdl_library.h"
#include "platform/sound_device.h"
#include "platform/sound_fixtures.h"
#include "platform/tune_source.h"
#include "platform/wave_format.h"

namespace kubrano::platform {
namespace {

namespace fs = std::filesystem;

// Feeds valid, forged and changed WAVE files to the check that a rendered tune must pass before
// SDL_mixer reads it. rendered_tune builds a valid file, put and insert_chunk alter details of it,
// and check asks read_rendered_tune for its verdict. Later tests go through open_rendered_tune on
// real files, then through rendered_tune_source, the stream that SDL_mixer reads. Many expected
// numbers follow from the default tune: 50 lead-in frames and a pass of 100 make 150 frames of 4
// bytes, and those 600 bytes after a header of 112 give a file of 712.
constexpr int rate = 44'100;
constexpr std::int64_t pass = 100;

// Where the renderer's header keeps each field.
constexpr std::size_t riff_size_at = 4;
// The format chunk starts at byte 12, and its tag and size take eight bytes, so its fields begin
// here.
constexpr std::size_t format_tag_at = 20;
constexpr std::size_t channels_at = 22;
constexpr std::size_t rate_at = 24;
constexpr std::size_t byte_rate_at = 28;
constexpr std::size_t block_align_at = 32;
constexpr std::size_t bits_at = 34;
constexpr std::size_t format_size_at = 16;
// The sampler chunk starts at byte 36 and its fields at 44. Its size of 60 covers 36 bytes of
// fixed fields and one loop record of 24.
constexpr std::size_t sampler_size_at = 40;
constexpr std::size_t loops_at = 72;
constexpr std::size_t sampler_data_at = 76;
// The loop's record starts at byte 80, which is 44 + 36, and its identifier takes the four bytes
// before this field.
constexpr std::size_t loop_type_at = 84;
constexpr std::size_t loop_start_at = 88;
constexpr std::size_t loop_end_at = 92;
constexpr std::size_t play_count_at = 100;
// 36 + 8 + 60: the data chunk's tag comes right after the sampler chunk, and the samples start at
// 112.
constexpr std::size_t data_chunk_at = 104;
constexpr std::size_t data_size_at = 108;

// A tune as the renderer writes it: `lead` frames before its loop of one pass.
Bytes rendered_tune(std::int64_t lead = 50, int tune_rate = rate) {
    LoopedTune tune;
    tune.loop_start = lead;
    tune.loop_frames = pass;
    // There are two values to a frame, so this square wave holds each level for 16 frames.
    for (std::int64_t i = 0; i < 2 * (lead + pass); ++i)
        tune.samples.push_back(static_cast<std::int16_t>(i % 64 < 32 ? 900 : -900));
    Bytes bytes = looped_wave_header(tune, tune_rate);
    const Bytes samples = wave_data(tune.samples);
    bytes.insert(bytes.end(), samples.begin(), samples.end());
    return bytes;
}

// Overwrites a field in place, lowest byte first: 0x7FFF'FFFF becomes FF FF FF 7F. A field of 16
// bits needs a width of 2, or its neighbour is overwritten too. The bytes must already exist, as
// the index is not checked.
void put(Bytes& bytes, std::size_t at, std::uint32_t value, int width = 4) {
    for (int i = 0; i < width; ++i)
        bytes[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
}

// Makes the header agree with the file's new length, so that a case is refused for its own reason
// and not for a wrong file size. A file of 712 bytes gets 704, as the RIFF tag and the size field
// do not count.
void fix_riff_size(Bytes& bytes) {
    put(bytes, riff_size_at, static_cast<std::uint32_t>(bytes.size() - 8));
}

// A chunk of `size` bytes of text inserted at `at`, the RIFF size following.
void insert_chunk(Bytes& bytes, std::size_t at, const char* tag, std::uint32_t size) {
    Bytes chunk(tag, tag + 4);
    for (int i = 0; i < 4; ++i) chunk.push_back(static_cast<std::uint8_t>(size >> (8 * i)));
    chunk.insert(chunk.end(), size, 'x');
    // Everything from `at` on moves back by size + 8 bytes, so the offsets above no longer hold
    // for what follows the new chunk. An odd size gets no pad byte.
    bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(at), chunk.begin(), chunk.end());
    fix_riff_size(bytes);
}

// Passes the whole file as the head, with the rate and pass that rendered_tune uses by default.
Result<RenderedTune> check(const Bytes& bytes) {
    return read_rendered_tune(bytes, bytes.size(), rate, pass);
}

TEST(RenderedTune, TheRenderersOwnLayoutPasses) {
    struct Case {
        const char* name;
        std::int64_t lead;
        int rate;
    };
    const Case cases[] = {
        {"a loop after a lead-in", 50, 44'100},
        {"a loop from the first frame", 0, 44'100},
        {"at 48 kHz", 7, 48'000},
    };
    for (const Case& c : cases) {
        const Bytes bytes = rendered_tune(c.lead, c.rate);
        // The case's rate is also given as the output's rate, because a tune at any other rate is
        // refused.
        const Result<RenderedTune> tune = read_rendered_tune(bytes, bytes.size(), c.rate, pass);
        ASSERT_TRUE(tune) << c.name << ": " << tune.message();
        EXPECT_EQ(tune->frames, c.lead + pass) << c.name;
        EXPECT_EQ(tune->loop_start, c.lead) << c.name;
        EXPECT_EQ(tune->format.data_offset, looped_wave_header_bytes) << c.name;
        EXPECT_EQ(tune->format.sample_rate, c.rate) << c.name;
        // The samples are not needed: the head and the size say everything.
        const Result<RenderedTune> from_head = read_rendered_tune(
            std::span(bytes).first(looped_wave_header_bytes), bytes.size(), c.rate, pass);
        EXPECT_TRUE(from_head) << c.name << ": " << from_head.message();
    }
}

TEST(RenderedTune, EveryForgedHeadIsRefusedWithItsReason) {
    struct Case {
        const char* name;
        std::function<void(Bytes&)> forge;
        const char* reason;
    };
    // Cases that only put a value keep the file at 712 bytes. Those that add or remove bytes also
    // mend the RIFF size, except where the mismatch is itself the reason, and for the empty file,
    // which has no header. Sound data of 604 bytes, for example, claims one frame more than the
    // 600 present and would end at byte 716.
    const Case cases[] = {
        {"a loop count of 2^31-1", [](Bytes& b) { put(b, loops_at, 0x7FFF'FFFF); },
         "its sampler chunk claims 2147483647 loops; a rendered tune has one"},
        {"the largest loop count", [](Bytes& b) { put(b, loops_at, 0xFFFF'FFFF); },
         "claims 4294967295 loops"},
        {"no loop", [](Bytes& b) { put(b, loops_at, 0); }, "claims 0 loops"},
        {"no channel", [](Bytes& b) { put(b, channels_at, 0, 2); }, "it has 0 channels"},
        {"one channel",
         [](Bytes& b) {
             // One channel of 16 bits makes a frame of 2 bytes, so the frame size is changed along
             // with it; otherwise the two would disagree and that could be reported instead.
             put(b, channels_at, 1, 2);
             put(b, block_align_at, 2, 2);
         },
         "it has 1 channel of 16 bits; a rendered tune has 2 of 16"},
        {"1 Hz", [](Bytes& b) { put(b, rate_at, 1); }, "it is sampled at 1 Hz"},
        {"0 Hz", [](Bytes& b) { put(b, rate_at, 0); }, "it is sampled at 0 Hz"},
        {"a rate other than the output's", [](Bytes& b) { put(b, rate_at, 48'000); },
         "it is sampled at 48000 Hz; the sound output plays 44100 Hz"},
        {"0 bits", [](Bytes& b) { put(b, bits_at, 0, 2); }, "it has 0 bits per sample"},
        {"24 bits", [](Bytes& b) { put(b, bits_at, 24, 2); }, "it has 24 bits per sample"},
        {"32 bits", [](Bytes& b) { put(b, bits_at, 32, 2); }, "it has 32 bits per sample"},
        {"8 bits", [](Bytes& b) { put(b, bits_at, 8, 2); }, "frame size of 4 bytes"},
        {"a frame size that does not match", [](Bytes& b) { put(b, block_align_at, 6, 2); },
         "its frame size of 6 bytes does not match"},
        {"a byte rate that does not match", [](Bytes& b) { put(b, byte_rate_at, 1); },
         "its byte rate does not match"},
        {"floating point samples", [](Bytes& b) { put(b, format_tag_at, 3, 2); },
         "compressed (format 3), not PCM"},
        {"the loop's start after its end",
         [](Bytes& b) {
             // Both frames lie within the tune's 150, but 110 is not the last frame either, so the
             // wrong order has to be reported ahead of the misplaced end.
             put(b, loop_start_at, 120);
             put(b, loop_end_at, 110);
         },
         "its loop starts at frame 120, after its end at frame 110"},
        {"the loop's end past the data", [](Bytes& b) { put(b, loop_end_at, 0x7FFF'FFFF); },
         "its loop ends at frame 2147483647, not on the last of its 150 frames"},
        {"the loop's end before the last frame", [](Bytes& b) { put(b, loop_end_at, 148); },
         "ends at frame 148"},
        {"a loop of another length than a pass",
         [](Bytes& b) {
             // The end is inclusive, so 0 to 149 is 150 frames. It still falls on the last frame,
             // which leaves the length as the only thing wrong.
             put(b, loop_start_at, 0);
             put(b, loop_end_at, 149);
         },
         "its loop lasts 150 frames; one pass of the tune lasts 100"},
        {"a loop that plays three times", [](Bytes& b) { put(b, play_count_at, 3); },
         "its loop plays 3 times"},
        {"a loop that plays back and forth", [](Bytes& b) { put(b, loop_type_at, 1); },
         "its loop does not play forward"},
        {"sampler data after the loop", [](Bytes& b) { put(b, sampler_data_at, 24); },
         "claims 24 bytes of sampler data"},
        {"a sampler chunk cut short", [](Bytes& b) { put(b, sampler_size_at, 36); },
         "its sampler chunk holds 36 bytes; a rendered tune's holds 60"},
        {"a sampler chunk past the end", [](Bytes& b) { put(b, sampler_size_at, 0xFFFF'FFF0); },
         "its sampler chunk holds 4294967280 bytes"},
        {"two sampler chunks", [](Bytes& b) { insert_chunk(b, data_chunk_at, "smpl", 60); },
         "it holds a chunk \"smpl\" where a rendered tune has its sound data"},
        {"a LIST chunk", [](Bytes& b) { insert_chunk(b, data_chunk_at, "LIST", 4); },
         "it holds a chunk \"LIST\" where a rendered tune has its sound data"},
        {"an unprintable tag", [](Bytes& b) { put(b, data_chunk_at, 0x0A00'FF7F); },
         "it holds a chunk \"????\""},
        {"no sampler chunk",
         [](Bytes& b) {
             // Takes out the sampler chunk whole, 68 bytes with its tag and size, so the data
             // chunk moves up to byte 36.
             b.erase(b.begin() + 36, b.begin() + data_chunk_at);
             fix_riff_size(b);
         },
         "it holds a chunk \"data\" where a rendered tune has its sampler chunk"},
        {"an odd format chunk", [](Bytes& b) { insert_chunk(b, 12, "fmt ", 17); },
         "its format chunk holds 17 bytes; a rendered tune's holds 16"},
        {"sound data past the end", [](Bytes& b) { put(b, data_size_at, 604); },
         "its sound data runs past the end of the file"},
        {"a chunk after the sound data", [](Bytes& b) { insert_chunk(b, b.size(), "smpl", 60); },
         "its sound data ends at byte 712 of the file's 780"},
        {"an odd size of sound data",
         [](Bytes& b) {
             // Both sizes are brought into line with the missing byte, so only the broken frame is
             // left to find: 599 / 4 is 149.75.
             b.pop_back();
             put(b, data_size_at, 599);
             fix_riff_size(b);
         },
         "its sound data of 599 bytes is no whole number of frames"},
        {"no sound data",
         [](Bytes& b) {
             // Cuts right after the sampler chunk, so not even the data chunk's tag remains.
             b.resize(data_chunk_at);
             fix_riff_size(b);
         },
         "it ends before its sound data"},
        {"no frame",
         [](Bytes& b) {
             // Keeps the data chunk's tag and size, 112 bytes in all, and lets it truthfully claim
             // nothing.
             b.resize(data_chunk_at + 8);
             put(b, data_size_at, 0);
             fix_riff_size(b);
         },
         "it holds no sound"},
        {"a RIFF size of 0", [](Bytes& b) { put(b, riff_size_at, 0); },
         "its RIFF header gives 8 bytes, and the file holds 712"},
        {"a file grown since", [](Bytes& b) { b.resize(b.size() + 4, 0); },
         "its RIFF header gives 712 bytes, and the file holds 716"},
        {"a file cut in its samples", [](Bytes& b) { b.resize(400); },
         "its RIFF header gives 712 bytes, and the file holds 400"},
        {"a file cut in its head",
         [](Bytes& b) {
             // The sampler chunk's fields start at 44 and claim 60 bytes, up to 104, but the file
             // now ends at 60.
             b.resize(60);
             fix_riff_size(b);
         },
         "its sampler chunk runs past the end of the file"},
        {"no WAVE", [](Bytes& b) { put(b, 8, 0x2049'5641); }, "it is not a RIFF WAVE file"},
        {"an empty file", [](Bytes& b) { b.clear(); }, "it is not a RIFF WAVE file"},
    };
    for (const Case& c : cases) {
        // Each case starts from a fresh valid tune, so changes do not add up.
        Bytes bytes = rendered_tune();
        c.forge(bytes);
        const Result<RenderedTune> tune = check(bytes);
        ASSERT_FALSE(tune) << c.name;
        // The reason may be just part of the message, which lets some cases name only the words
        // that matter to them.
        EXPECT_NE(tune.message().find(c.reason), std::string::npos)
            << c.name << ": " << tune.message();
    }
}

// Ten minutes at the output's rate, within the largest file a rendered tune may be; the check
// reads the size from the data chunk and the file, not the samples.
TEST(RenderedTune, ItsLengthIsBoundedByTenMinutesAndTheLargestFile) {
    struct Case {
        int rate;
        std::int64_t most;
    };
    // At 48 kHz ten minutes are 28,800,000 frames or 115,200,000 bytes, so time is the limit. At
    // 192 kHz they would need 460,800,000 bytes, so the file size decides: (268,435,456 - 112) / 4
    // gives 67,108,836 frames.
    const Case cases[] = {
        {48'000, 48'000 * 600},
        {44'100, 44'100 * 600},
        // 256 MB hold less than ten minutes at this rate.
        {192'000, static_cast<std::int64_t>((256u << 20) - looped_wave_header_bytes) / 4},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(max_rendered_frames(c.rate), c.most) << c.rate;
        // Tries both sides of the limit: the greatest length must pass and one frame more must
        // not.
        for (const std::int64_t frames : {c.most, c.most + 1}) {
            // The samples stay empty to spare hundreds of megabytes, so the data and RIFF sizes
            // are put into the head by hand below.
            LoopedTune tune;
            // The loop is the last pass of the tune, because a loop that does not end on the last
            // frame would be refused for that instead.
            tune.loop_start = frames - pass;
            tune.loop_frames = pass;
            Bytes head = looped_wave_header(tune, c.rate);
            put(head, data_size_at, static_cast<std::uint32_t>(frames * 4));
            const std::size_t size =
                looped_wave_header_bytes + static_cast<std::size_t>(frames) * 4;
            put(head, riff_size_at, static_cast<std::uint32_t>(size - 8));
            // Only the head is handed over, while `size` states how long the whole file would be.
            const Result<RenderedTune> read = read_rendered_tune(head, size, c.rate, pass);
            EXPECT_EQ(read.ok(), frames == c.most) << c.rate << " Hz, " << frames << " frames";
            if (!read) {
                EXPECT_NE(read.message().find("holds at most " + std::to_string(c.most)),
                          std::string::npos)
                    << read.message();
            }
        }
    }
}

// Each test runs on its own fixture object, and so with its own SoundFolder.
class RenderedTuneFileTest : public ::testing::Test {
  protected:
    test::SoundFolder folder;
};

TEST_F(RenderedTuneFileTest, ARenderedFileOpensWithTheHeadThatWasChecked) {
    const Bytes bytes = rendered_tune();
    Result<RenderedTuneFile> opened = open_rendered_tune(folder.write("t.wav", bytes), rate, pass);
    ASSERT_TRUE(opened) << opened.message();
    EXPECT_EQ(opened->file.size(), bytes.size());
    EXPECT_EQ(opened->head, Bytes(bytes.begin(), bytes.begin() + looped_wave_header_bytes));
    EXPECT_EQ(opened->tune.frames, 150);
}

// A named pipe would block the first read for ever; none of these may reach the sound library.
TEST_F(RenderedTuneFileTest, AnythingButARenderedFileIsRefusedAtOnceNamingTheFile) {
    struct Case {
        const char* name;
        // Puts the thing to be refused at the given path, or leaves the path empty for the case of
        // a missing file.
        std::function<void(const std::string&)> make;
        const char* reason;
    };
    const Case cases[] = {
        {"a named pipe", [](const std::string& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); },
         "it is a named pipe, not a file"},
        {"a folder", [](const std::string& p) { fs::create_directory(p); }, "it is a folder"},
        {"an empty file", [](const std::string& p) { std::ofstream{p}; },
         "is not a tune that the renderer wrote: it is not a RIFF WAVE file."},
        {"nothing", [](const std::string&) {}, "it does not exist"},
        {"a forged loop",
         [&](const std::string& p) {
             // A complete file with one wrong field, so it gets past the checks on the kind of
             // file and is refused for what its head says.
             Bytes bytes = rendered_tune();
             put(bytes, loops_at, 0x7FFF'FFFF);
             std::ofstream(p, std::ios::binary)
                 .write(reinterpret_cast<const char*>(bytes.data()),
                        static_cast<std::streamsize>(bytes.size()));
         },
         "claims 2147483647 loops"},
    };
    // Every case gets a path of its own, so the missing file really is missing and mkfifo finds
    // nothing in its way.
    int index = 0;
    for (const Case& c : cases) {
        const std::string path = folder.path("tune" + std::to_string(index++) + ".wav");
        // A failed ASSERT inside make leaves only make itself; the case then fails below, on the
        // reason it expects.
        c.make(path);
        const Result<RenderedTuneFile> opened = open_rendered_tune(path, rate, pass);
        ASSERT_FALSE(opened) << c.name;
        EXPECT_NE(opened.message().find(path), std::string::npos) << opened.message();
        EXPECT_NE(opened.message().find(c.reason), std::string::npos)
            << c.name << ": " << opened.message();
    }
}

// The stream is a temporary that closes at the end of the statement, so the bytes are in the file
// when this returns.
void write_in_place(const std::string& path, const Bytes& bytes) {
    // Truncated and written again, the file keeps its inode: what is open sees the change.
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
}

// Rewinds first, so it can be called again on the same source, and returns only as many bytes as
// the read delivered.
Bytes read_all(SDL_RWops* source) {
    // Larger than the 5,000 bytes of the grown file, so a source that reads too far is caught by
    // the length of the result.
    Bytes seen(8192);
    EXPECT_EQ(source->seek(source, 0, RW_SEEK_SET), 0);
    seen.resize(source->read(source, seen.data(), 1, seen.size()));
    return seen;
}

// The file is checked once and then streamed for minutes, while another program may rewrite,
// grow or cut it: the sound library still sees the head that was checked, and no byte past the
// size that was.
TEST_F(RenderedTuneFileTest, AFileChangedAfterItsCheckShowsTheSoundLibraryOnlyWhatWasChecked) {
    const Bytes bytes = rendered_tune();
    const std::string path = folder.write("t.wav", bytes);
    Result<RenderedTuneFile> opened = open_rendered_tune(path, rate, pass);
    ASSERT_TRUE(opened) << opened.message();
    // The opened file is moved into the source, so `opened` must not be used after this.
    SDL_RWops* source = rendered_tune_source(std::move(opened).value());

    // The new file differs in its head and in its length of 5,000 bytes, so either one reaching
    // the reader would show.
    Bytes forged = rendered_tune();
    put(forged, loops_at, 0x7FFF'FFFF);
    put(forged, channels_at, 0, 2);
    forged.resize(5000, 0x55);
    write_in_place(path, forged);
    // The size stays at the 712 bytes that were checked, although the file now holds 5,000.
    EXPECT_EQ(source->size(source), static_cast<Sint64>(bytes.size()));
    const Bytes grown = read_all(source);
    ASSERT_EQ(grown.size(), bytes.size()) << "read past the size that was checked";
    EXPECT_TRUE(std::equal(bytes.begin(), bytes.begin() + looped_wave_header_bytes, grown.begin()))
        << "the forged head reached the reader";
    EXPECT_TRUE(std::equal(grown.begin() + looped_wave_header_bytes, grown.end(),
                           forged.begin() + looped_wave_header_bytes))
        << "the samples come from the file as it is now";

    // 200 bytes are the head of 112 and 88 bytes of samples, or 22 frames. The source must stop
    // there instead of filling up to 712.
    ASSERT_EQ(::truncate(path.c_str(), 200), 0);
    EXPECT_EQ(read_all(source).size(), 200u) << "a file cut short ends early";

    // The sound library loads what it sees as the file that was checked.
    SoundDevice device;
    // SDL_mixer needs an open output before it loads music.
    ASSERT_TRUE(device.is_open());
    // Brings back the long file with the forged head after the cut, so the load below succeeds
    // only if the source still hides that head.
    write_in_place(path, forged);
    // The last read left the source at its end, and the loader reads from wherever the source
    // stands.
    ASSERT_EQ(source->seek(source, 0, RW_SEEK_SET), 0);
    // SDL_TRUE hands the source over to SDL_mixer, which closes it with the music, so the test
    // must not close it again.
    _Mix_Music* music = sdl().Mix_LoadMUSType_RW(source, MUS_WAV, SDL_TRUE);
    ASSERT_NE(music, nullptr) << sdl().SDL_GetError();
    // The music goes before `device` leaves its scope, while the output it was loaded for is still
    // open.
    sdl().Mix_FreeMusic(music);
}

}  // namespace
}  // namespace kubrano::platform
