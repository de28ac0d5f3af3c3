// SPDX-License-Identifier: GPL-3.0-or-later
// The music player's side that plays a tune from the file the cache rendered of it.
#include "platform/midi_length.h"
#include "platform/music_player.h"
#include "platform/sdl_library.h"
#include "platform/tune_source.h"
#include "platform/wave_format.h"

namespace kubrano::platform {
namespace {

// Long enough not to click, short enough that a pass that is not wanted is hardly heard.
constexpr int unwanted_pass_fade_ms = 20;

}  // namespace

void MusicPlayer::prepare(const std::string& file) {
    if (!cache_) return;
    if (const Result<MidiTune> tune = read_midi_file(file)) cache_->prepare(tune->bytes);
}

bool MusicPlayer::open_rendered(std::span<const std::uint8_t> midi, std::int64_t pass) {
    const std::string file = cache_->rendered(tune_key_);
    if (file.empty()) return false;
    // The cache folder is the player's, like any other: what lies there is outside input.
    Result<RenderedTuneFile> checked = open_rendered_tune(file, frames_per_second_, pass);
    Mix_Music* stream = nullptr;
    std::string refused = checked.message();
    if (checked) {
        stream = sdl().Mix_LoadMUSType_RW(rendered_tune_source(std::move(checked).value()), MUS_WAV,
                                          SDL_TRUE);
        if (stream == nullptr)
            refused = "\"" + file + "\" cannot be streamed: " + sdl().SDL_GetError();
    }
    if (stream == nullptr) {
        // The synthesiser plays meanwhile.
        cache_->discard(tune_key_, refused);
        cache_->prepare(midi);
        return false;
    }
    // The synthesiser's tune, when one was held, goes before the bytes that it reads.
    music_.reset(stream);
    bytes_.clear();
    streaming_ = true;
    return true;
}

void MusicPlayer::wrap_pass() {
    // The file has wrapped into its next pass already. To the handler the tune has ended; a
    // play() from it keeps the pass that sounds, anything else ends it.
    state_ = State::stopped;
    carrying_on_ = true;
    if (notify_armed_) {
        notify_armed_ = false;
        if (on_completed_) on_completed_();
    }
    if (!carrying_on_) return;
    carrying_on_ = false;
    counting_ = false;
    frames_left_ = 0;
    sdl().Mix_FadeOutMusic(unwanted_pass_fade_ms);
}

}  // namespace kubrano::platform
