// SPDX-License-Identifier: GPL-3.0-or-later
// kubrano-render-music: renders a MIDI tune once into a wave file that loops without a seam, so
// that the game streams a file instead of running a synthesiser while it plays.
//
//   kubrano-render-music RATE OUTPUT SOUNDFONT...   (the MIDI file's bytes on standard input)
//
// The game starts it as a child process: the synthesiser, its soundfont and the minute of music
// in memory all live and die here, never in the game. The tune arrives on standard input, so the
// bytes rendered are exactly the bytes that the game named the output after. The output appears
// whole or not at all: it is written under a temporary name beside OUTPUT and renamed.
#include <fluidsynth.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "platform/checked_file.h"
#include "platform/midi_length.h"
#include "platform/music_loop.h"

namespace {

using kubrano::platform::LoopedTune;

// The synthesiser's gain at which the rendered tune is exactly as loud as SDL_mixer's live
// synthesis of it (measured on a recording of both): the mix with the effects stays as it was.
constexpr double live_gain = 1.2;
constexpr int block_frames = 512;
// The tail ends when a quarter of a second stays below half a step of 16 bits.
constexpr float silence = 0.5F / 32768.0F;
constexpr double quiet_seconds = 0.25;
constexpr double longest_tail_seconds = 10.0;

// The file being written, while there is one: every failure removes it, so that a full disk
// keeps no half-written tune.
std::string unfinished_file;

[[noreturn]] void fail(const std::string& why) {
    if (!unfinished_file.empty()) std::remove(unfinished_file.c_str());
    std::cerr << "kubrano-render-music: " << why << '\n';
    std::exit(1);
}

void quiet_log(int, const char*, void*) {}

struct Synth {
    fluid_settings_t* settings = new_fluid_settings();
    fluid_synth_t* synth = nullptr;
    fluid_player_t* player = nullptr;
    ~Synth() {
        if (player != nullptr) delete_fluid_player(player);
        if (synth != nullptr) delete_fluid_synth(synth);
        delete_fluid_settings(settings);
    }
};

// One pass of the tune from silence, then its tail until it has died away.
std::vector<float> render(const std::vector<char>& midi, std::int64_t pass, int rate,
                          const std::vector<std::string>& soundfonts) {
    Synth s;
    fluid_settings_setnum(s.settings, "synth.sample-rate", rate);
    fluid_settings_setnum(s.settings, "synth.gain", live_gain);
    // Rendering must not wait for the clock: the player follows the frames written.
    fluid_settings_setstr(s.settings, "player.timing-source", "sample");
    s.synth = new_fluid_synth(s.settings);
    if (s.synth == nullptr) fail("the synthesiser cannot be made");
    for (const std::string& font : soundfonts) {
        if (fluid_synth_sfload(s.synth, font.c_str(), 1) == FLUID_FAILED) {
            fail("the soundfont \"" + font + "\" cannot be loaded");
        }
    }
    s.player = new_fluid_player(s.synth);
    if (s.player == nullptr ||
        fluid_player_add_mem(s.player, midi.data(), midi.size()) != FLUID_OK ||
        fluid_player_play(s.player) != FLUID_OK) {
        fail("the synthesiser refuses the tune");
    }

    const auto quiet_frames = static_cast<std::int64_t>(quiet_seconds * rate);
    const std::int64_t most = pass + static_cast<std::int64_t>(longest_tail_seconds * rate);
    std::vector<float> out;
    // Room for the longest tail and the loop's settling time, so that arranging the loop in
    // place never copies the samples.
    out.reserve(static_cast<std::size_t>(2 * (most + rate)));
    std::vector<float> left(block_frames);
    std::vector<float> right(block_frames);
    std::int64_t last_sound = 0;
    for (std::int64_t done = 0; done < most; done += block_frames) {
        if (done >= pass && done - last_sound >= quiet_frames &&
            fluid_player_get_status(s.player) == FLUID_PLAYER_DONE) {
            break;
        }
        fluid_synth_write_float(s.synth, block_frames, left.data(), 0, 1, right.data(), 0, 1);
        for (int i = 0; i < block_frames; ++i) {
            out.push_back(left[i]);
            out.push_back(right[i]);
            if (std::abs(left[i]) > silence || std::abs(right[i]) > silence) last_sound = done + i;
        }
    }
    out.resize(static_cast<std::size_t>(2 * std::max(pass, last_sound + 1)));
    return out;
}

void write_all(std::FILE* file, const std::vector<std::uint8_t>& bytes, const std::string& name) {
    if (std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size()) {
        fail("cannot write \"" + name + "\": " + std::strerror(errno));
    }
}

void write_atomically(const std::string& output, const LoopedTune& tune, int rate) {
    const std::string temporary = kubrano::platform::rendering_file_name(output, getpid());
    std::FILE* file = std::fopen(temporary.c_str(), "wb");
    if (file == nullptr) fail("cannot write \"" + temporary + "\": " + std::strerror(errno));
    unfinished_file = temporary;
    write_all(file, kubrano::platform::looped_wave_header(tune, rate), temporary);
    constexpr std::size_t chunk = 1 << 16;
    const std::span<const std::int16_t> samples(tune.samples);
    for (std::size_t at = 0; at < samples.size(); at += chunk) {
        const std::size_t count = std::min(chunk, samples.size() - at);
        write_all(file, kubrano::platform::wave_data(samples.subspan(at, count)), temporary);
    }
    const bool written = std::fflush(file) == 0 && fsync(fileno(file)) == 0;
    if (std::fclose(file) != 0 || !written || std::rename(temporary.c_str(), output.c_str()) != 0)
        fail("cannot write \"" + output + "\": " + std::strerror(errno));
    unfinished_file.clear();
}

// The game sends a tune that passed its file check; the same bound holds here, whoever writes
// to the renderer's input.
std::vector<char> read_tune() {
    constexpr std::size_t most = kubrano::platform::file_kind::midi.max_bytes;
    std::vector<char> midi;
    std::vector<char> block(64 * 1024);
    while (std::cin.read(block.data(), static_cast<std::streamsize>(block.size())) ||
           std::cin.gcount() > 0) {
        midi.insert(midi.end(), block.begin(), block.begin() + std::cin.gcount());
        if (midi.size() > most) fail("the tune is larger than a MIDI file can be");
    }
    return midi;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) fail("usage: kubrano-render-music RATE OUTPUT SOUNDFONT... < tune.mid");
    // The game plays on meanwhile: it comes first.
    setpriority(PRIO_PROCESS, 0, 10);
    const int rate = std::atoi(argv[1]);
    if (rate < 8'000 || rate > 192'000) fail(std::string("no such rate: ") + argv[1]);
    const std::string output = argv[2];
    const std::vector<std::string> soundfonts(argv + 3, argv + argc);

    const std::vector<char> midi = read_tune();
    const auto length = kubrano::platform::midi_length(
        {reinterpret_cast<const std::uint8_t*>(midi.data()), midi.size()});
    if (!length) fail("not a standard MIDI file: " + length.message());
    const std::int64_t pass = kubrano::platform::pass_frames(length.value(), rate);
    if (pass <= 0) fail("the tune holds no music");
    // The file holds the pass, its tail and the loop's settling time, which a second covers.
    const std::int64_t most = kubrano::platform::max_rendered_frames(rate);
    const auto room = static_cast<std::int64_t>((longest_tail_seconds + 1.0) * rate);
    if (pass + room > most) {
        fail("the tune plays for " + std::to_string((pass + rate - 1) / rate) +
             " seconds; a tune rendered at this rate may play for at most " +
             std::to_string((most - room) / rate));
    }

    // Only the synthesiser's errors matter; its warnings about the soundfont are noise here.
    for (const int level : {FLUID_WARN, FLUID_INFO, FLUID_DBG}) {
        fluid_set_log_function(level, quiet_log, nullptr);
    }
    const LoopedTune tune =
        kubrano::platform::arrange_loop(render(midi, pass, rate, soundfonts), pass, rate);
    if (tune.frames() > most) fail("the rendered tune is longer than its limit");
    if (tune.clipped > 0) {
        std::cerr << "kubrano-render-music: " << tune.clipped
                  << " samples were held at full scale\n";
    }
    write_atomically(output, tune, rate);
    return 0;
}
