// SPDX-License-Identifier: GPL-3.0-or-later
// The music rendered once by the real renderer, kept in a cache folder, and streamed in a loop.
#include "platform/music_cache.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "platform/midi_bytes.h"
#include "platform/music_loop.h"
#include "platform/music_player.h"
#include "platform/sound_device.h"
#include "platform/sound_fixtures.h"

namespace kubrano::platform {
namespace {

using namespace kubrano::test;
namespace fs = std::filesystem;

constexpr int rate = 44'100;

// One note of a quarter at 300 bpm, a 200 ms tune; the note tells tunes apart.
Bytes tune(std::uint8_t note) {
    return midi_file(
        {midi_header(0, 1, 480),
         midi_track({tempo(0, 200'000), event(0, {0xC0, 0}), event(0, {0x90, note, 90}),
                     event(480, {0x80, note, 0}), end_of_track(0)})});
}

bool run_until(const std::function<bool()>& done, int deadline_ms = 30'000) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < deadline_ms) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    }
    return done();
}

std::vector<char> file_bytes(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A rendered wave's samples begin after its 44-byte head, its sampler chunk (68 bytes) and the
// data chunk's head; the loop's frames are in the sampler chunk.
constexpr std::size_t wave_data_at = 12 + 8 + 16 + 8 + 60 + 8;

std::uint32_t number_at(const std::vector<char>& bytes, std::size_t at) {
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i) value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

// The first stereo frame at or after `from` that is not silence.
std::size_t first_sound(const std::vector<char>& bytes, std::size_t from) {
    std::size_t at = from;
    while (at + 4 <= bytes.size() &&
           (bytes[at] | bytes[at + 1] | bytes[at + 2] | bytes[at + 3]) == 0) {
        at += 4;
    }
    return at;
}

std::int16_t sample_at(const std::vector<char>& bytes, std::size_t at) {
    return static_cast<std::int16_t>(static_cast<unsigned char>(bytes[at]) |
                                     static_cast<unsigned char>(bytes[at + 1]) << 8);
}

class MusicCacheTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!fs::is_regular_file(installed_soundfont)) GTEST_SKIP() << "no General MIDI soundfont";
    }
    MusicCacheSettings settings(std::size_t keep = 4) const {
        return {folder.path("cache"), KUBRANO_RENDERER, {installed_soundfont}, keep};
    }
    std::size_t files_in_cache() const {
        std::size_t count = 0;
        std::error_code error;
        for (const auto& entry : fs::directory_iterator(folder.path("cache"), error)) {
            count += entry.is_regular_file() ? 1 : 0;
        }
        return count;
    }
    // The finished files: the renderer writes under another name and renames.
    std::vector<std::string> rendered_files() const {
        std::vector<std::string> files;
        std::error_code error;
        for (const auto& entry : fs::directory_iterator(folder.path("cache"), error)) {
            if (entry.path().extension() == ".wav") files.push_back(entry.path().string());
        }
        return files;
    }
    void render(MusicCache& cache, const std::string& key) {
        ASSERT_TRUE(run_until([&] { return !cache.rendering(key); })) << "still rendering";
        ASSERT_FALSE(cache.rendered(key).empty()) << "the renderer failed";
    }

    SoundFolder folder;
};

TEST_F(MusicCacheTest, TheKeyChangesWithEverythingThatShapesTheSound) {
    const std::string font = folder.write("font.sf2", Bytes(100, 7));
    const MusicCacheSettings base{folder.path("cache"), KUBRANO_RENDERER, {font}, 4};
    const std::string base_key = MusicCache(base, rate).key(tune(60));
    ASSERT_EQ(base_key.size(), 32u);
    EXPECT_EQ(MusicCache(base, rate).key(tune(60)), base_key) << "the same tune, the same key";
    EXPECT_NE(MusicCache(base, rate).key(tune(61)), base_key);
    EXPECT_NE(MusicCache(base, 48'000).key(tune(60)), base_key);

    fs::last_write_time(font, fs::last_write_time(font) + std::chrono::seconds(5));
    const std::string touched = MusicCache(base, rate).key(tune(60));
    EXPECT_NE(touched, base_key) << "a soundfont changed in place";
    folder.write("font.sf2", Bytes(101, 7));
    fs::last_write_time(font, fs::last_write_time(font) + std::chrono::seconds(5));
    EXPECT_NE(MusicCache(base, rate).key(tune(60)), touched) << "a soundfont of another size";

    // Nothing can be rendered: no key, so no file is looked for.
    for (MusicCacheSettings none : {base, base, base, base}) {
        static int which = 0;
        switch (which++) {
            case 0:
                none.folder.clear();
                break;
            case 1:
                none.renderer.clear();
                break;
            case 2:
                none.soundfonts.clear();
                break;
            case 3:
                none.soundfonts = {folder.path("missing.sf2")};
                break;
        }
        EXPECT_EQ(MusicCache(none, rate).key(tune(60)), "") << which;
    }
}

TEST_F(MusicCacheTest, ATuneIsRenderedOnceInTheBackgroundAndFoundAgainAtTheNextStart) {
    std::string key;
    {
        MusicCache cache(settings(), rate);
        key = cache.prepare(tune(60));
        ASSERT_FALSE(key.empty());
        EXPECT_TRUE(cache.rendering(key)) << "prepare must not wait for the renderer";
        EXPECT_EQ(cache.rendered(key), "");
        render(cache, key);
        const std::vector<char> wave = file_bytes(cache.file_of(key));
        ASSERT_GT(wave.size(), 44u);
        EXPECT_EQ(std::string(wave.begin(), wave.begin() + 4), "RIFF");
        cache.prepare(tune(60));
        EXPECT_FALSE(cache.rendering(key)) << "rendered again";
    }
    MusicCache next_start(settings(), rate);
    EXPECT_EQ(next_start.rendered(key), next_start.file_of(key));
    EXPECT_EQ(files_in_cache(), 1u) << "the renderer left files behind";
}

TEST_F(MusicCacheTest, TheFolderKeepsTheTunesUsedLast) {
    MusicCache cache(settings(2), rate);
    const std::string first = cache.prepare(tune(60));
    render(cache, first);
    const std::string second = cache.prepare(tune(62));
    render(cache, second);
    // Played again now: the first is the one used last but one.
    ASSERT_FALSE(cache.rendered(first).empty());
    const std::string third = cache.prepare(tune(64));
    render(cache, third);
    EXPECT_EQ(files_in_cache(), 2u);
    EXPECT_FALSE(cache.rendered(first).empty());
    EXPECT_EQ(cache.rendered(second), "");
}

TEST_F(MusicCacheTest, AFolderOrRendererThatFailsLeavesNoFileAndNoError) {
    const std::string file = folder.write("plain-file", Bytes(3, 0));
    struct Case {
        const char* name;
        std::string folder;
        std::string renderer;
    };
    const Case cases[] = {
        {"a folder that cannot be made", file + "/cache", KUBRANO_RENDERER},
        {"a renderer that fails", folder.path("cache"), "/bin/false"},
        {"a renderer that is not there", folder.path("cache"), folder.path("no-renderer")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MusicCache cache({c.folder, c.renderer, {installed_soundfont}, 4}, rate);
        const std::string key = cache.prepare(tune(60));
        ASSERT_FALSE(key.empty());
        EXPECT_TRUE(run_until([&] { return !cache.rendering(key); }));
        EXPECT_EQ(cache.rendered(key), "");
    }
}

std::string write_script(const SoundFolder& folder, const std::string& name,
                         const std::string& body) {
    const std::string file = folder.path(name);
    std::ofstream(file) << "#!/bin/sh\n" << body;
    fs::permissions(file, fs::perms::owner_all);
    return file;
}

std::int64_t status_kilobytes(const std::string& field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.starts_with(field + ":")) return std::stoll(line.substr(field.size() + 1));
    }
    return -1;
}

// AddressSanitizer holds freed memory back for a while (some 100 MB here, for the output read
// and dropped piece by piece), so the process's peak says nothing under it.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool peak_memory_is_the_programs = false;
#elif defined(__has_feature)
constexpr bool peak_memory_is_the_programs = !__has_feature(address_sanitizer);
#else
constexpr bool peak_memory_is_the_programs = true;
#endif

// The peak of the process's memory starts again from what it holds now.
bool reset_peak_memory() {
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
    clear.flush();
    return clear.good();
}

// A renderer may write without end to its standard error. The game reads it as it comes and
// keeps only its end: the pipe never stops the renderer, the game's memory does not grow with
// it, and the message quotes the renderer's last line, or the end of it.
TEST_F(MusicCacheTest, ARendererThatSaysTooMuchCostsTheGameOnlyTheEndOfIt) {
    const std::string fifty_megabytes = "head -c 52428800 /dev/zero | tr '\\000' x >&2\n";
    struct Case {
        const char* name;
        std::string script;
        std::string told;
    };
    const Case cases[] = {
        {"50 MB, then its reason",
         fifty_megabytes +
             "printf '\\nkubrano-render-music: cannot write: No space left on device\\n' >&2\n",
         "kubrano: the music is synthesised live: kubrano-render-music: cannot write: No space "
         "left on device\n"},
        {"50 MB on one line", fifty_megabytes,
         "kubrano: the music is synthesised live: ..." + std::string(200, 'x') + "\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string renderer = write_script(folder, "loud-renderer", c.script + "exit 1\n");
        MusicCache cache({folder.path("cache"), renderer, {installed_soundfont}, 4}, rate);
        ASSERT_TRUE(reset_peak_memory());
        const std::int64_t before = status_kilobytes("VmRSS");
        testing::internal::CaptureStderr();
        const std::string key = cache.prepare(tune(60));
        const bool ended = run_until([&] { return !cache.rendering(key); });
        const std::string said = testing::internal::GetCapturedStderr();
        ASSERT_TRUE(ended);
        EXPECT_EQ(said, c.told);
        // Kept whole, the output took the process's peak more than 600 MB higher.
        if (peak_memory_is_the_programs) {
            EXPECT_LT(status_kilobytes("VmHWM") - before, 16 * 1024)
                << "kilobytes more at the peak";
        }
    }
}

// The files of the cache folder once no renderer runs.
std::vector<std::string> files_in(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error))
        names.push_back(entry.path().filename().string());
    return names;
}

// A renderer that dies halfway cannot remove what it was writing; the game knows its process id
// and the name it writes under, and removes that file.
TEST_F(MusicCacheTest, ARendererThatDiesOrEndsWithTheGameLeavesNoUnfinishedFile) {
    struct Case {
        const char* name;
        std::string script;
        bool ends_with_the_game;
    };
    const Case cases[] = {
        {"killed when its file passes the size limit",
         "ulimit -f 16\nexec '" KUBRANO_RENDERER "' \"$@\"\n", false},
        {"crashed", "printf RIFF >\"$2.tmp-$$\"\nkill -SEGV $$\n", false},
        {"still rendering when the game ends", "printf RIFF >\"$2.tmp-$$\"\nexec sleep 60\n", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string renderer = write_script(folder, "renderer", c.script);
        {
            MusicCache cache({folder.path("cache"), renderer, {installed_soundfont}, 4}, rate);
            testing::internal::CaptureStderr();
            const std::string key = cache.prepare(tune(60));
            const bool done =
                c.ends_with_the_game
                    ? run_until([&] { return !files_in(folder.path("cache")).empty(); })
                    : run_until([&] { return !cache.rendering(key); });
            testing::internal::GetCapturedStderr();
            ASSERT_TRUE(done);
        }
        EXPECT_EQ(files_in(folder.path("cache")), std::vector<std::string>{});
    }
}

// A full disk, without root: a limit on the size of the files the renderer writes, with the
// signal that would end it ignored, makes its writes fail as on a full disk.
TEST_F(MusicCacheTest, TheRendererRemovesItsUnfinishedFileWhenAWriteFails) {
    for (const rlim_t limit : {rlim_t{64}, rlim_t{64 * 1024}}) {
        SCOPED_TRACE(limit);
        const std::string output = folder.path("cache/tune.wav");
        fs::create_directories(folder.path("cache"));
        QProcess renderer;
        renderer.setChildProcessModifier([limit] {
            std::signal(SIGXFSZ, SIG_IGN);
            const rlimit most{limit, limit};
            setrlimit(RLIMIT_FSIZE, &most);
        });
        renderer.start(KUBRANO_RENDERER, {QString::number(rate), QString::fromStdString(output),
                                          installed_soundfont});
        const Bytes midi = tune(60);
        renderer.write(reinterpret_cast<const char*>(midi.data()),
                       static_cast<qint64>(midi.size()));
        renderer.closeWriteChannel();
        ASSERT_TRUE(renderer.waitForFinished(60'000));
        EXPECT_EQ(renderer.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(renderer.exitCode(), 1);
        const QString said = QString::fromLocal8Bit(renderer.readAllStandardError());
        EXPECT_TRUE(said.contains("File too large")) << said.toStdString();
        EXPECT_EQ(files_in(folder.path("cache")), std::vector<std::string>{});
    }
}

// A rendered tune as the renderer lays it out, for the 200 ms tune at 44.1 kHz, with one field
// forged: a loop count of 2^31-1 and a channel count of 0 crashed the sound library's reader,
// and a rate of 1 Hz made it convert the tune into gigabytes.
Bytes forged_tune(std::size_t field_at, std::uint32_t value, int width = 4) {
    LoopedTune looped;
    looped.loop_start = 2'000;
    looped.loop_frames = 8'820;
    looped.samples.assign(2 * (2'000 + 8'820), 0);
    Bytes bytes = looped_wave_header(looped, rate);
    const Bytes samples = wave_data(looped.samples);
    bytes.insert(bytes.end(), samples.begin(), samples.end());
    for (int i = 0; i < width; ++i)
        bytes[field_at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
    return bytes;
}

TEST_F(MusicCacheTest, AForgedRenderedTunePlaysLiveIsDroppedAndIsRenderedAnew) {
    struct Case {
        const char* name;
        Bytes bytes;
        const char* reason;
    };
    const Case cases[] = {
        {"a loop count of 2^31-1", forged_tune(72, 0x7FFF'FFFF), "claims 2147483647 loops"},
        {"no channel", forged_tune(22, 0, 2), "it has 0 channels"},
        {"1 Hz", forged_tune(24, 1), "it is sampled at 1 Hz"},
    };
    std::uint8_t note = 70;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes midi_bytes = tune(note++);
        const std::string midi = folder.write("tune.mid", midi_bytes);
        const std::string file =
            MusicCache(settings(), rate).file_of(MusicCache(settings(), rate).key(midi_bytes));
        fs::create_directories(folder.path("cache"));
        folder.write("cache/" + fs::path(file).filename().string(), c.bytes);

        SoundDevice device;
        MusicPlayer player(device, settings());
        testing::internal::CaptureStderr();
        const Result<> opened = player.open(midi);
        const std::string said = testing::internal::GetCapturedStderr();
        ASSERT_TRUE(opened) << opened.message();
        EXPECT_FALSE(player.streaming()) << "the forged file was streamed";
        EXPECT_TRUE(
            said.starts_with("kubrano: the music is synthesised live and rendered anew: \"" + file +
                             "\" is not a tune that the renderer wrote: ") &&
            said.find(c.reason) != std::string::npos && said.ends_with(".\n") &&
            std::count(said.begin(), said.end(), '\n') == 1)
            << said;

        // Rendered anew, the next game streams it.
        ASSERT_TRUE(run_until([&] {
            const std::vector<char> now = file_bytes(file);
            return now.size() > 12 && now.size() != c.bytes.size();
        })) << "not rendered anew";
        player.rewind();
        ASSERT_TRUE(player.play());
        EXPECT_TRUE(player.streaming());
    }
}

// The game's way of looping, recorded through SDL's disk output: once the tune is rendered, a
// game plays the file, and each rewind and play on completion keeps the pass that the file has
// already wrapped into, so the recording is the file looped without a single frame missing.
TEST_F(MusicCacheTest, AGameAfterTheRenderingStreamsTheFileAndLoopsItWithoutASeam) {
    const std::string recording = folder.path("played.raw");
    qputenv("SDL_AUDIODRIVER", "disk");
    qputenv("SDL_DISKAUDIOFILE", recording.c_str());
    const std::string midi = folder.write("tune.mid", tune(67));
    std::string rendered;
    bool played_on = false;
    {
        SoundDevice device;
        MusicPlayer player(device, settings());
        const Result<> opened = player.open(midi);
        ASSERT_TRUE(opened) << opened.message();
        EXPECT_FALSE(player.streaming()) << "nothing is rendered yet";
        ASSERT_TRUE(run_until([&] { return rendered_files().size() == 1; }));
        rendered = rendered_files().front();

        int completions = 0;
        player.set_completion_handler([&] {
            if (++completions < 4) {
                player.rewind();
                player.play();
                player.notify_next();
            }
        });
        player.rewind();
        ASSERT_TRUE(player.play());
        EXPECT_TRUE(player.streaming());
        player.notify_next();
        ASSERT_TRUE(run_until([&] { return completions == 4; }, 10'000));
        played_on = player.playing();
        // The fade of the pass nobody asked for, and some silence after it.
        run_until([] { return false; }, 300);
    }
    qputenv("SDL_AUDIODRIVER", "dummy");
    EXPECT_FALSE(played_on) << "the fourth end was not followed by a play";

    const std::vector<char> wave = file_bytes(rendered);
    const std::vector<char> heard = file_bytes(recording);
    ASSERT_EQ(std::string(wave.begin() + wave_data_at - 8, wave.begin() + wave_data_at - 4),
              "data");
    const std::int64_t loop_start = number_at(wave, 12 + 24 + 8 + 44);
    const std::int64_t loop_end = number_at(wave, 12 + 24 + 8 + 48) + 1;
    const std::int64_t pass = 8'820;  // 200 ms
    ASSERT_EQ(loop_end - loop_start, pass);

    const std::size_t data = wave_data_at;
    const std::size_t wave_at = first_sound(wave, data);
    const std::size_t heard_at = first_sound(heard, 0);
    const auto skipped = static_cast<std::int64_t>((wave_at - data) / 4);
    std::int64_t mismatches = 0;
    std::int64_t frame = skipped;  // in the file, as a looping stream reads it
    for (std::int64_t i = 0; i < 4 * pass - skipped; ++i) {
        const std::size_t h = heard_at + 4 * static_cast<std::size_t>(i);
        const std::size_t w = data + 4 * static_cast<std::size_t>(frame);
        ASSERT_LT(h + 4, heard.size() + 1) << "the recording ends early";
        if (!std::equal(heard.begin() + h, heard.begin() + h + 4, wave.begin() + w)) ++mismatches;
        if (++frame == loop_end) frame = loop_start;
    }
    EXPECT_EQ(mismatches, 0) << "frames of the four passes that differ from the file looped";
    // Nothing after the fade.
    ASSERT_GT(heard.size(), 4 * 4410u);
    EXPECT_EQ(first_sound(heard, heard.size() - 4 * 4410), heard.size());
}

// The music volume holds for the rendered file as for live synthesis: at half volume the mixer
// plays each sample of the file at a quarter of its level (32 of 128), and nothing else.
TEST_F(MusicCacheTest, AStreamedTunePlaysAtTheMusicVolume) {
    const std::string recording = folder.path("played.raw");
    qputenv("SDL_AUDIODRIVER", "disk");
    qputenv("SDL_DISKAUDIOFILE", recording.c_str());
    const std::string midi = folder.write("tune.mid", tune(69));
    std::string rendered;
    {
        SoundDevice device;
        MusicPlayer player(device, settings());
        const Result<> opened = player.open(midi);
        ASSERT_TRUE(opened) << opened.message();
        ASSERT_TRUE(run_until([&] { return rendered_files().size() == 1; }));
        rendered = rendered_files().front();
        player.set_volume(50);
        bool ended = false;
        player.set_completion_handler([&] { ended = true; });
        player.rewind();
        ASSERT_TRUE(player.play());
        ASSERT_TRUE(player.streaming());
        player.notify_next();
        ASSERT_TRUE(run_until([&] { return ended; }, 10'000));
    }
    qputenv("SDL_AUDIODRIVER", "dummy");

    const std::vector<char> wave = file_bytes(rendered);
    const std::vector<char> heard = file_bytes(recording);
    // The file's first frame that stays audible at a quarter of its level: the frames of less
    // than 4 before it fall to silence.
    std::size_t wave_at = wave_data_at;
    while (wave_at + 4 <= wave.size() && std::abs(sample_at(wave, wave_at)) < 4 &&
           std::abs(sample_at(wave, wave_at + 2)) < 4) {
        wave_at += 4;
    }
    const std::size_t heard_at = first_sound(heard, 0);
    const std::size_t frames = 8'820 - (wave_at - wave_data_at) / 4;  // the rest of one pass
    ASSERT_LE(heard_at + 4 * frames, heard.size()) << "the recording ends early";
    std::int64_t mismatches = 0;
    int loudest = 0;
    for (std::size_t i = 0; i < 2 * frames; ++i) {
        const int own = sample_at(wave, wave_at + 2 * i);
        loudest = std::max(loudest, std::abs(own));
        if (sample_at(heard, heard_at + 2 * i) != own * 32 / 128) ++mismatches;
    }
    EXPECT_GT(loudest, 1000) << "the tune sounds";
    EXPECT_EQ(mismatches, 0) << "samples that are not the file's at a quarter of its level";
}

}  // namespace
}  // namespace kubrano::platform
