#include "platform/music_player.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

#include "platform/midi_length.h"
#include "platform/sound_device.h"
#include "platform/sound_files.h"

namespace kubrano::platform {
namespace {

// SDL's music-finished hook takes no context, so it finds the player here.
std::atomic<MusicPlayer*> hooked_player{nullptr};

}  // namespace

MusicPlayer::MusicPlayer(SoundDevice& device) : ui_(std::make_unique<QObject>()) {
    end_timer_.setSingleShot(true);
    end_timer_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&end_timer_, &QTimer::timeout, ui_.get(), [this] { finish_pass(); });
    if (device.open()) {
        hooked_player = this;
        Mix_HookMusicFinished(&MusicPlayer::music_finished_on_audio_thread);
    }
}

MusicPlayer::~MusicPlayer() {
    MusicPlayer* self = this;
    if (hooked_player.compare_exchange_strong(self, nullptr)) Mix_HookMusicFinished(nullptr);
    close();
}

void MusicPlayer::music_finished_on_audio_thread() {
    MusicPlayer* player = hooked_player.load();
    if (player == nullptr) return;
    const unsigned pass = player->pass_.load();
    // Queued: the game must only ever see the end on its own thread.
    QMetaObject::invokeMethod(
        player->ui_.get(), [player, pass] { player->on_music_finished(pass); },
        Qt::QueuedConnection);
}

void MusicPlayer::on_music_finished(unsigned pass) {
    // The synthesiser's own end arrives late, after the timer has normally ended the pass; it
    // matters only for a pass that is still running and whose music has really stopped.
    if (state_ == State::playing && pass == pass_.load() && !Mix_PlayingMusic()) finish_pass();
}

void MusicPlayer::close() {
    end_timer_.stop();
    halt_music();
    if (music_ != nullptr) Mix_FreeMusic(music_);
    music_ = nullptr;
    bytes_.clear();
    file_name_.clear();
    length_ms_ = 0.0;
    position_ms_ = 0.0;
    state_ = State::empty;
}

bool MusicPlayer::open(const std::string& file) {
    close();
    open_error_.clear();
    auto refuse = [&](const std::string& why) {
        open_error_ = "Cannot play the MIDI file \"" + file + "\": " + why;
        return false;
    };
    if (const std::string problem = check_regular_file(file, "MIDI"); !problem.empty()) {
        open_error_ = problem;
        return false;
    }
    auto bytes = read_whole_file(file);
    if (!bytes) return refuse("it cannot be read.");
    const MidiLength length = midi_length(*bytes);
    if (!length.ok) return refuse("it is not a standard MIDI file (" + length.error + ").");
    if (length.milliseconds < 1.0) return refuse("it holds no music.");
    if (!Mix_HasMusicDecoder("MIDI")) return refuse("no MIDI synthesiser is available.");

    bytes_ = std::move(*bytes);
    SDL_RWops* source = SDL_RWFromConstMem(bytes_.data(), static_cast<int>(bytes_.size()));
    music_ = source == nullptr ? nullptr : Mix_LoadMUSType_RW(source, MUS_MID, SDL_TRUE);
    if (music_ == nullptr) {
        bytes_.clear();
        return refuse(std::string("the synthesiser refuses it (") + SDL_GetError() + ").");
    }
    file_name_ = file;
    length_ms_ = length.milliseconds;
    state_ = State::stopped;
    return true;
}

void MusicPlayer::halt_music() {
    // Halting runs the finished hook at once; leaving the playing state first marks that end
    // as ours, not the tune's.
    if (state_ == State::playing) state_ = State::stopped;
    end_timer_.stop();
    if (Mix_PlayingMusic()) Mix_HaltMusic();
}

bool MusicPlayer::start_from_beginning() {
    halt_music();
    position_ms_ = 0.0;
    ++pass_;
    if (Mix_PlayMusic(music_, 0) != 0) return false;
    state_ = State::playing;
    start_end_timer(length_ms_);
    return true;
}

void MusicPlayer::start_end_timer(double remaining_ms) {
    clock_.start();
    end_timer_.start(static_cast<int>(std::ceil(std::max(0.0, remaining_ms))));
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
    if (position_ms_ <= 0.0 || !Mix_PausedMusic()) return start_from_beginning();
    ++pass_;
    Mix_ResumeMusic();
    state_ = State::playing;
    start_end_timer(length_ms_ - position_ms_);
    return true;
}

void MusicPlayer::stop() {
    if (state_ != State::playing) return;
    end_timer_.stop();
    Mix_PauseMusic();
    position_ms_ += static_cast<double>(clock_.elapsed());
    state_ = State::stopped;
}

void MusicPlayer::rewind() {
    if (state_ == State::playing) {
        start_from_beginning();
    } else if (state_ == State::stopped) {
        halt_music();
        position_ms_ = 0.0;
    }
}

void MusicPlayer::finish_pass() {
    halt_music();
    position_ms_ = 0.0;
    if (!notify_armed_) return;
    notify_armed_ = false;
    if (on_completed_) on_completed_();
}

}  // namespace kubrano::platform
