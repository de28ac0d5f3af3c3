// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/sound_device.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <string_view>

#include "platform/checked_file.h"
#include "platform/music_cache.h"
#include "platform/quiet_alsa.h"
#include "platform/sdl_library.h"
#include "platform/sdl_start.h"
#include "platform/wave_format.h"

namespace kubrano::platform {
namespace {

constexpr int sample_rate = 44'100;
// About 23 ms at 44.1 kHz: short enough that an effect follows its key press at once.
constexpr int buffer_frames = 1024;

bool same_name(const std::string& a, const std::string& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](unsigned char x, unsigned char y) {
        return std::tolower(x) == std::tolower(y);
    });
}

// The General MIDI soundfont our tune is voiced for, unless the player names others.
void use_installed_soundfont() {
    if (sdl().SDL_getenv("SDL_SOUNDFONTS") != nullptr) return;
    // Opened only to see that it can be read; otherwise SDL_mixer keeps its own choice of
    // soundfonts.
    if (std::FILE* font = std::fopen(installed_soundfont, "rb")) {
        std::fclose(font);
        sdl().Mix_SetSoundFonts(installed_soundfont);
    }
}

bool open_mixer() {
    // A failed probe is told once, by the notice below.
    const QuietAlsa quiet;
    if (!start_sdl_part(SDL_INIT_AUDIO)) return false;
    if (sdl().Mix_OpenAudio(sample_rate, MIX_DEFAULT_FORMAT, 2, buffer_frames) == 0) return true;
    // SDL counts the starts of a part and picks the driver at the first. Left started, the audio
    // part would keep its driver when open_sound_output() tries again with the silent one.
    sdl().SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
}

// The samples of a checked wave file, converted to the output's format.
Result<std::vector<std::uint8_t>> convert_for_output(const Bytes& file_bytes) {
    int rate = 0;
    int channels = 0;
    Uint16 format = 0;
    // The device may have opened with another rate or channel count than was asked for, so the
    // target format is queried, not taken from the constants above. Zero means that no output is
    // open.
    if (sdl().Mix_QuerySpec(&rate, &format, &channels) == 0) return Failure{sdl().SDL_GetError()};
    // SDL's own WAV reader, which reads nothing but WAV: the header check has passed, and this
    // decodes exactly that.
    SDL_AudioSpec spec{};
    Uint8* wave = nullptr;
    Uint32 wave_bytes = 0;
    SDL_RWops* source =
        sdl().SDL_RWFromConstMem(file_bytes.data(), static_cast<int>(file_bytes.size()));
    // The argument 1 makes SDL_LoadWAV_RW close the source, also when it fails, so no path here
    // has to.
    if (source == nullptr || sdl().SDL_LoadWAV_RW(source, 1, &spec, &wave, &wave_bytes) == nullptr)
        return Failure{sdl().SDL_GetError()};
    const std::unique_ptr<Uint8, decltype(sdl().SDL_FreeWAV)> owned(wave, sdl().SDL_FreeWAV);
    // A stream converts into a buffer of the result's size, however the rates compare.
    const std::unique_ptr<SDL_AudioStream, decltype(sdl().SDL_FreeAudioStream)> stream(
        sdl().SDL_NewAudioStream(spec.format, spec.channels, spec.freq, format,
                                 static_cast<Uint8>(channels), rate),
        sdl().SDL_FreeAudioStream);
    // The flush tells the stream that no more input follows. Without it the resampler could hold
    // back the last samples, and the effect would lose its end.
    if (stream == nullptr ||
        sdl().SDL_AudioStreamPut(stream.get(), wave, static_cast<int>(wave_bytes)) != 0 ||
        sdl().SDL_AudioStreamFlush(stream.get()) != 0)
        return Failure{sdl().SDL_GetError()};
    // One second of 16-bit mono at 22,050 Hz is 44,100 bytes; for 16-bit stereo at 44,100 Hz the
    // stream gives about 176,400.
    std::vector<std::uint8_t> samples(
        static_cast<std::size_t>(sdl().SDL_AudioStreamAvailable(stream.get())));
    const int got =
        sdl().SDL_AudioStreamGet(stream.get(), samples.data(), static_cast<int>(samples.size()));
    if (got < 0) return Failure{sdl().SDL_GetError()};
    samples.resize(static_cast<std::size_t>(got));
    return samples;
}

}  // namespace

SoundOutput open_sound_output() {
    SoundOutput output;
    if (!load_sdl()) {
        std::fprintf(stderr, "kubrano: no audio device (%s); playing without sound\n",
                     sdl_load_error().c_str());
        return output;
    }
    // MIDI needs its decoder loaded before the first tune is opened.
    sdl().Mix_Init(MIX_INIT_MID);
    use_installed_soundfont();
    if (open_mixer()) {
        output.open = true;
    } else {
        // Copied before the second attempt, whose SDL calls can overwrite the error text.
        const std::string reason = sdl().SDL_GetError();
        // The silent driver keeps every call working, so the game needs no second code path.
        sdl().SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
        // The override priority makes the hint win over an SDL_AUDIODRIVER set in the environment,
        // which would otherwise select the failing driver again.
        output.open = open_mixer();
        std::fprintf(stderr, "kubrano: no audio device (%s); playing without sound\n",
                     reason.empty() ? "unknown reason" : reason.c_str());
    }
    if (!output.open) return output;
    sdl().Mix_AllocateChannels(SoundDevice::mixing_channels);
    const char* driver = sdl().SDL_GetCurrentAudioDriver();
    // The driver is asked for its name even after a first success, since the environment can
    // select the silent one too.
    output.audible = driver != nullptr && std::string_view(driver) != "dummy";
    return output;
}

void release_sdl_thread() {
    // Until SDL has loaded, the function table holds null pointers, so the call must be skipped.
    if (sdl_loaded()) sdl().SDL_TLSCleanup();
}

SoundDevice::SoundDevice() {
    take_output(open_sound_output());
}

SoundDevice::SoundDevice(OpenLater) : waiting_(true) {}

void SoundDevice::take_output(SoundOutput output) {
    waiting_ = false;
    open_ = output.open;
    audible_ = output.audible;
    // Comes after open_ is set, as apply_volume() does nothing while the output is closed; a
    // volume chosen during the wait reaches the mixer here.
    apply_volume();
}

std::vector<std::string> SoundDevice::attach(SoundOutput output) {
    std::vector<std::string> problems;
    if (!waiting_) return problems;
    take_output(output);
    // Moved out first because add_converted() appends to entries_ itself. Going through them in
    // order keeps the rule that the entry added last wins.
    std::vector<Entry> waited = std::move(entries_);
    entries_.clear();
    for (Entry& entry : waited) {
        if (!open_) break;  // silent for the whole run: the notice has said so
        if (Result<> converted = add_converted(entry.name, entry.file, entry.samples); !converted)
            problems.push_back(converted.message());
    }
    return problems;
}

// Frees only the chunk: one made by Mix_QuickLoad_RAW does not own its samples, which stay with
// the Entry.
void SoundDevice::FreeWave::operator()(Mix_Chunk* wave) const {
    sdl().Mix_FreeChunk(wave);
}

SoundDevice::~SoundDevice() {
    // Playback stops first, so that the mixer no longer reads samples about to be freed.
    if (open_) sdl().Mix_HaltChannel(-1);
    entries_.clear();  // the waves go before the output they were converted for
    if (open_) {
        sdl().Mix_CloseAudio();
        sdl().SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    // Pairs with Mix_Init in open_sound_output(), which runs even when no output opens; hence the
    // test is not on open_. A device still waiting has taken nothing over.
    if (sdl_loaded() && !waiting_) sdl().Mix_Quit();
}

namespace {

Failure not_playable(const std::string& file, const std::string& why) {
    return Failure{"\"" + file + "\" is not a sound file that can be played: " + why + "."};
}

}  // namespace

Result<> SoundDevice::append(const std::string& name, const std::string& file) {
    Result<Bytes> bytes = read_checked_file(file, file_kind::sound);
    if (!bytes) return Failure{bytes.message()};
    if (!open_ && !waiting_)
        return Failure{"Cannot load the sound \"" + file + "\": the sound output is closed."};
    if (const Result<WaveFormat> format = read_wave_format(bytes.value()); !format)
        return not_playable(file, format.message());
    // The format cannot be converted to before the output is known, so the checked file bytes are
    // kept in samples with a null wave, until attach() converts them.
    if (waiting_) {
        entries_.push_back(Entry{name, file, std::move(bytes).value(), nullptr});
        return {};
    }
    return add_converted(name, file, bytes.value());
}

Result<> SoundDevice::add_converted(const std::string& name, const std::string& file,
                                    const Bytes& file_bytes) {
    Result<std::vector<std::uint8_t>> samples = convert_for_output(file_bytes);
    if (!samples) return not_playable(file, samples.message());
    Entry entry{name, file, std::move(samples).value(), nullptr};
    // The chunk points into samples without copying. Moving the entry, here or when entries_
    // grows, keeps the vector's buffer at its address, so the pointer stays good; copying or
    // resizing samples would break it.
    entry.wave.reset(
        sdl().Mix_QuickLoad_RAW(entry.samples.data(), static_cast<Uint32>(entry.samples.size())));
    if (entry.wave == nullptr) return not_playable(file, sdl().SDL_GetError());
    entries_.push_back(std::move(entry));
    return {};
}

const SoundDevice::Entry* SoundDevice::find(const std::string& name) const {
    // The pointer returned goes into entries_, so it holds only until the list next changes.
    const auto last = std::find_if(entries_.rbegin(), entries_.rend(),
                                   [&](const Entry& entry) { return same_name(entry.name, name); });
    return last == entries_.rend() ? nullptr : &*last;
}

bool SoundDevice::contains(const std::string& name) const {
    return find(name) != nullptr;
}

bool SoundDevice::play(const std::string& name) {
    const Entry* entry = find(name);
    // A null wave marks an entry still waiting for the output.
    if (entry == nullptr || entry->wave == nullptr) return false;
    // Channel -1 takes a free one, and 0 loops plays the sound once.
    if (sdl().Mix_PlayChannel(-1, entry->wave.get(), 0) < 0) {
        // Every channel is busy: the oldest effect is the least missed.
        const int oldest = sdl().Mix_GroupOldest(-1);
        // The oldest is -1 when no channel is playing any more, as when the effects ended between
        // the two calls.
        if (oldest < 0 || sdl().Mix_PlayChannel(oldest, entry->wave.get(), 0) < 0) return false;
    }
    return true;
}

void SoundDevice::set_volume(int volume) {
    volume_ = std::clamp(volume, min_volume, max_volume);
    apply_volume();
}

void SoundDevice::apply_volume() {
    static_assert(mixer_full_level == MIX_MAX_VOLUME);
    // Every channel at once: the effects sounding now follow too.
    if (open_) sdl().Mix_Volume(-1, mixer_level(volume_));
}

int SoundDevice::playing_channels() const {
    return open_ ? sdl().Mix_Playing(-1) : 0;
}

std::vector<std::string> SoundDevice::sounding() const {
    std::vector<std::string> names;
    if (!open_) return names;
    for (int channel = 0; channel < mixing_channels; ++channel) {
        // Mix_GetChunk can still return the last chunk of a channel that has finished, so silent
        // channels are passed over first.
        if (!sdl().Mix_Playing(channel)) continue;
        const Mix_Chunk* wave = sdl().Mix_GetChunk(channel);
        for (const Entry& entry : entries_) {
            // Compared by chunk, not by name, as several entries may share a name. An effect
            // sounding on two channels is listed twice.
            if (entry.wave.get() == wave) {
                names.push_back(entry.name);
                break;
            }
        }
    }
    return names;
}

}  // namespace kubrano::platform
