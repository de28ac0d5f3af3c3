// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program's sound output and its list of named sound effects.
//
// One SoundDevice owns SDL's audio for the whole run; make it once, on the UI thread, before any
// MusicPlayer. Without a usable audio device it falls back to SDL's silent "dummy" output and says
// so in one line on standard error, so the game runs the same, only quietly.
//
// Opening the output loads SDL and may wait for the sound server, so the program's start does it
// on a worker thread with open_sound_output() and hands the result over with attach(). Sounds
// appended before that are checked at once and converted when the output comes; a sound asked
// to play before then is skipped, not played late.
//
// The wave list keeps its entries in the order they were added. A look-up ignores case and
// finds the entry added last, so a theme read later overrides the names it supplies and leaves the
// others. Playing never waits, and effects overlap: when every mixing channel is busy the
// effect that started first gives way to the new one.
//
// The effects volume (0 to 100, see volume.h) holds for every effect, those sounding included.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/result.h"
#include "platform/volume.h"

struct Mix_Chunk;

namespace kubrano::platform {

// What opening the sound output came to.
struct SoundOutput {
    bool open = false;     // a device or the silent output is open
    bool audible = false;  // a real device, not SDL's "dummy" output
};

// Loads SDL and opens the output, falling back to the silent one with the one-line notice. Any
// thread may call it, once, before the SoundDevice that takes the result is attached.
SoundOutput open_sound_output();
// A thread of the program's own that called open_sound_output() calls this before it ends: SDL
// keeps memory for each thread that only this gives back.
void release_sdl_thread();

class SoundDevice {
  public:
    // Channels mixed at once; a game's effects rarely overlap more than three or four deep.
    static constexpr int mixing_channels = 16;

    // Opens the output at once, on this thread.
    SoundDevice();
    // Closed until attach() hands it the output opened elsewhere.
    struct OpenLater {};
    explicit SoundDevice(OpenLater);
    ~SoundDevice();
    SoundDevice(const SoundDevice&) = delete;
    SoundDevice& operator=(const SoundDevice&) = delete;

    // False when the program runs silently, on SDL's "dummy" output or on none at all.
    bool audible() const { return audible_; }
    // False only when neither a device nor the silent output could be opened: then nothing can
    // be loaded or played.
    bool is_open() const { return open_; }
    // True while a SoundDevice made with OpenLater waits for its output.
    bool waiting() const { return waiting_; }
    // Takes the output open_sound_output() opened; the sounds appended meanwhile are converted
    // for it now. Returns a message for each that could not be, which is left out.
    std::vector<std::string> attach(SoundOutput output);

    // Loads a RIFF WAVE file and appends it under the name. Only PCM waves as wave_format.h
    // describes them are taken, and only through the sound library's WAV reader. On failure (a
    // missing file, a folder, a file that is no such wave) nothing is added and the result
    // says why, for the player.
    Result<> append(const std::string& name, const std::string& file);

    bool contains(const std::string& name) const;
    std::size_t size() const { return entries_.size(); }

    // Starts the sound and returns at once; false when no entry bears the name or the output is
    // not open yet.
    bool play(const std::string& name);
    // Effects sounding at this moment.
    int playing_channels() const;
    // The names of the effects sounding at this moment, channel by channel.
    std::vector<std::string> sounding() const;

    // Takes effect at once, also for the effects sounding; kept while the output is closed.
    void set_volume(int volume);
    int volume() const { return volume_; }

  private:
    struct FreeWave {
        void operator()(Mix_Chunk* wave) const;
    };
    struct Entry {
        std::string name;
        std::string file;
        // The samples in the output's format; the wave only points at them, so it goes first.
        // While the output is awaited: the checked file, and no wave yet.
        std::vector<std::uint8_t> samples;
        std::unique_ptr<Mix_Chunk, FreeWave> wave;
    };
    const Entry* find(const std::string& name) const;
    Result<> add_converted(const std::string& name, const std::string& file,
                           const std::vector<std::uint8_t>& file_bytes);
    void take_output(SoundOutput output);
    void apply_volume();

    std::vector<Entry> entries_;
    bool waiting_ = false;
    bool open_ = false;
    bool audible_ = false;
    int volume_ = max_volume;
};

}  // namespace kubrano::platform
