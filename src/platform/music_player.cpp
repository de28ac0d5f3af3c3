// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/music_player.h"

#include <algorithm>

#include "platform/midi_length.h"
#include "platform/music_loop.h"
#include "platform/sdl_library.h"
#include "platform/sound_device.h"

namespace kubrano::platform {
namespace {

// SDL's music-finished hook takes no context, so it finds the player here.
std::atomic<MusicPlayer*> hooked_player{nullptr};

}  // namespace

MusicPlayer::MusicPlayer(SoundDevice& device, MusicCacheSettings cache)
    : ui_(std::make_unique<QObject>()), cache_settings_(std::move(cache)) {
    attach(device);
}

bool MusicPlayer::attach(SoundDevice& device) {
    if (hooked_) return true;
    int frequency = 0;
    int channels = 0;
    Uint16 format = 0;
    if (!device.is_open() || sdl().Mix_QuerySpec(&frequency, &format, &channels) == 0) return false;
    frames_per_second_ = frequency;
    bytes_per_frame_ = channels * SDL_AUDIO_BITSIZE(format) / 8;
    hooked_player = this;
    sdl().Mix_HookMusicFinished(&MusicPlayer::music_finished_on_audio_thread);
    sdl().Mix_RegisterEffect(MIX_CHANNEL_POST, &MusicPlayer::count_mixed_frames, nullptr, this);
    hooked_ = true;
    cache_ = std::make_unique<MusicCache>(cache_settings_, frames_per_second_);
    // SDL keeps the music's level from one player to the next: each starts from its own.
    apply_volume();
    return true;
}

MusicPlayer::~MusicPlayer() {
    if (hooked_) {
        // Both calls wait for a running audio callback, so none can reach this player after them.
        sdl().Mix_UnregisterEffect(MIX_CHANNEL_POST, &MusicPlayer::count_mixed_frames);
        MusicPlayer* self = this;
        if (hooked_player.compare_exchange_strong(self, nullptr))
            sdl().Mix_HookMusicFinished(nullptr);
    }
    close();
}

void MusicPlayer::count_mixed_frames(int, void*, int bytes, void* data) {
    auto* player = static_cast<MusicPlayer*>(data);
    if (!player->counting_.load()) return;
    const std::int64_t frames = bytes / player->bytes_per_frame_;
    if (player->frames_left_.fetch_sub(frames) <= frames) {
        // A rendered file has wrapped into its next pass already, so the count goes on with it.
        if (player->streaming_.load()) {
            player->frames_left_ += player->length_frames_;
        } else {
            player->counting_ = false;
        }
        player->post_end(player->pass_.load());
    }
}

void MusicPlayer::music_finished_on_audio_thread() {
    if (MusicPlayer* player = hooked_player.load()) player->post_end(player->pass_.load());
}

void MusicPlayer::post_end(unsigned pass) {
    // Queued: the game must only ever see the end on its own thread.
    QMetaObject::invokeMethod(
        ui_.get(), [this, pass] { on_end(pass); }, Qt::QueuedConnection);
}

void MusicPlayer::on_end(unsigned pass) {
    // An end reported for a pass that has since been stopped, rewound or replaced is stale. The
    // synthesiser's own end normally comes long after the counted one and finds nothing to do.
    if (state_ == State::playing && pass == pass_.load()) finish_pass();
}

void MusicPlayer::FreeMusic::operator()(_Mix_Music* music) const {
    sdl().Mix_FreeMusic(music);
}

void MusicPlayer::close() {
    halt_music();
    music_.reset();
    streaming_ = false;
    bytes_.clear();
    tune_key_.clear();
    file_name_.clear();
    length_ms_ = 0.0;
    length_frames_ = 0;
    frames_left_ = 0;
    state_ = State::empty;
}

Result<> MusicPlayer::open(const std::string& file) {
    close();
    Result<MidiTune> tune = read_midi_file(file);
    if (!tune) return Failure{tune.message()};
    const auto refuse = [&](const std::string& why) {
        return Failure{"Cannot play the MIDI file \"" + file + "\": " + why};
    };
    if (!hooked_) return refuse("the sound output is closed.");
    tune_key_ = cache_->prepare(tune->bytes);
    if (open_rendered(tune->bytes, pass_frames(tune->milliseconds, frames_per_second_))) {
        held(file, tune->milliseconds);
        return {};
    }
    if (!sdl().Mix_HasMusicDecoder("MIDI")) return refuse("no MIDI synthesiser is available.");

    bytes_ = std::move(tune->bytes);
    SDL_RWops* source = sdl().SDL_RWFromConstMem(bytes_.data(), static_cast<int>(bytes_.size()));
    if (source != nullptr) music_.reset(sdl().Mix_LoadMUSType_RW(source, MUS_MID, SDL_TRUE));
    if (music_ == nullptr) {
        bytes_.clear();
        tune_key_.clear();
        return refuse(std::string("the synthesiser refuses it (") + sdl().SDL_GetError() + ").");
    }
    held(file, tune->milliseconds);
    return {};
}

void MusicPlayer::held(const std::string& file, double milliseconds) {
    file_name_ = file;
    length_ms_ = milliseconds;
    length_frames_ = pass_frames(milliseconds, frames_per_second_);
    frames_left_ = 0;
    state_ = State::stopped;
}

void MusicPlayer::halt_music() {
    // Halting runs the finished hook at once; leaving the playing state first marks that end
    // as ours, not the tune's.
    if (state_ == State::playing) state_ = State::stopped;
    carrying_on_ = false;
    counting_ = false;
    // Unhooked, nothing of ours plays, and SDL may not even be loaded.
    if (hooked_ && sdl().Mix_PlayingMusic()) sdl().Mix_HaltMusic();
    frames_left_ = 0;
}

bool MusicPlayer::start_from_beginning() {
    halt_music();
    // A game that starts after the rendering has finished plays the rendered file.
    if (!streaming_) open_rendered(bytes_, length_frames_);
    ++pass_;
    if (sdl().Mix_PlayMusic(music_.get(), 0) != 0) return false;
    state_ = State::playing;
    start_counting(length_frames_);
    return true;
}

void MusicPlayer::start_counting(std::int64_t frames) {
    frames_left_ = frames;
    counting_ = true;
}

bool MusicPlayer::play() {
    switch (state_) {
        case State::empty:
            return false;
        case State::playing:
            return true;
        case State::stopped:
            break;
    }
    if (carrying_on_) {
        // The next pass has been sounding since the end: keeping it is the seamless restart.
        carrying_on_ = false;
        state_ = State::playing;
        return true;
    }
    if (frames_left_.load() <= 0 || !sdl().Mix_PausedMusic()) return start_from_beginning();
    ++pass_;
    sdl().Mix_ResumeMusic();
    state_ = State::playing;
    start_counting(frames_left_.load());
    return true;
}

void MusicPlayer::stop() {
    if (state_ != State::playing) return;
    counting_ = false;
    sdl().Mix_PauseMusic();
    state_ = State::stopped;
}

void MusicPlayer::rewind() {
    if (carrying_on_) return;  // at the beginning of the next pass already
    if (state_ == State::playing) {
        start_from_beginning();
    } else if (state_ == State::stopped) {
        halt_music();
    }
}

void MusicPlayer::set_volume(int volume) {
    volume_ = std::clamp(volume, min_volume, max_volume);
    apply_volume();
}

void MusicPlayer::apply_volume() {
    // SDL_mixer keeps the level across tunes and plays and hands it to the synthesiser too.
    if (hooked_) sdl().Mix_VolumeMusic(mixer_level(volume_));
}

void MusicPlayer::finish_pass() {
    if (streaming_) {
        wrap_pass();
        return;
    }
    halt_music();
    if (!notify_armed_) return;
    notify_armed_ = false;
    if (on_completed_) on_completed_();
}

}  // namespace kubrano::platform
