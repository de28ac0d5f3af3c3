// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Plays one standard MIDI file at a time, with the operations of a media player: open, play,
// stop, rewind, and a notification when a play reaches the end of the tune.
//
// A tune plays from the file that the music cache rendered of it when that is ready (see
// music_cache.h), streamed without a synthesiser, and otherwise through SDL_mixer's FluidSynth
// synthesiser. The cache starts rendering as soon as a tune is prepared or opened; a game that
// starts once it is done plays the rendered file from then on.
//
// Completion is delivered as a call of the completion handler, always on the thread that made the
// player (the UI thread), never on the audio thread: the handler may start the tune again at
// once. notify_next() arms one notification: the next play that reaches the end of the tune calls
// the handler once and disarms it. Stop and rewind keep it armed, and a play that is stopped or
// rewound before its end calls nothing.
//
// The synthesiser reports an end only seconds after the last note has faded. The player instead
// reads the tune's length from its tempo map, counts the sound frames actually mixed while the
// tune plays, and ends each pass when the frame of its last event has gone out. Counting mixed
// frames rather than wall time keeps the end on the beat even when the audio output falls
// behind. The player never repeats by itself: whether to play again is its user's choice.
//
// A rendered file loops in the mixer itself, sample-exactly and with the previous pass's tail
// sounding on, so a pass that ends goes straight on into the next one while the completion
// handler runs. A handler that plays again (rewind and play, as a game does) keeps that pass,
// with no seam at all; otherwise it fades out within a few milliseconds.
//
// The music volume (0 to 100, see volume.h) holds for every tune, the one playing included.
//
// Needs a running Qt event loop for the hand-over from the audio thread, and an open SoundDevice
// for its whole life. Only one player exists at a time: SDL has one music stream.

#include <QObject>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/music_cache.h"
#include "platform/result.h"
#include "platform/volume.h"

struct _Mix_Music;

namespace kubrano::platform {

class SoundDevice;

class MusicPlayer {
  public:
    // Plays through the device once it is open: at once, or from attach().
    explicit MusicPlayer(SoundDevice& device,
                         MusicCacheSettings cache = default_music_cache_settings());
    ~MusicPlayer();
    // For a device that opened after the player was made; true once the player can play. Until
    // then open() refuses and prepare() does nothing.
    bool attach(SoundDevice& device);
    MusicPlayer(const MusicPlayer&) = delete;
    MusicPlayer& operator=(const MusicPlayer&) = delete;

    // Stops and closes the tune held, then loads the file (the synthesiser's first load takes
    // some 30 ms, so open before the music is needed, not at program start). On failure the
    // player holds nothing and the result says why, for the player.
    Result<> open(const std::string& file);
    // The file held, or empty.
    const std::string& file_name() const { return file_name_; }
    // The tune's length in milliseconds, 0 while nothing is held.
    double length_ms() const { return length_ms_; }
    // Starts rendering the file ahead of need, without waiting; a file that cannot be read or
    // is no MIDI file is left for open() to report.
    void prepare(const std::string& file);
    // True while the tune held plays from its rendered file rather than the synthesiser.
    bool streaming() const { return streaming_; }

    void notify_next() { notify_armed_ = true; }
    void set_completion_handler(std::function<void()> handler) {
        on_completed_ = std::move(handler);
    }

    // From the beginning, or from where stop() left it. Does nothing while playing; false when
    // nothing is held or the synthesiser refuses.
    bool play();
    // Holds the tune where it is; play() goes on from there.
    void stop();
    // Back to the beginning; a tune that is playing starts again from there at once.
    void rewind();
    bool playing() const { return state_ == State::playing; }

    // Takes effect at once, also for the tune playing, and holds for every tune opened later.
    void set_volume(int volume);
    int volume() const { return volume_; }

  private:
    enum class State { empty, stopped, playing };

    void close();
    // The tune now held, stopped at its beginning.
    void held(const std::string& file, double milliseconds);
    // Both in music_stream.cpp: the rendered file, one pass of which lasts `pass` frames, in
    // place of the synthesiser. A file that is refused is dropped, to be rendered anew.
    bool open_rendered(std::span<const std::uint8_t> midi, std::int64_t pass);
    void wrap_pass();
    bool start_from_beginning();
    void start_counting(std::int64_t frames);
    void finish_pass();
    void halt_music();
    void apply_volume();
    // Both run on the audio thread.
    static void music_finished_on_audio_thread();
    static void count_mixed_frames(int channel, void* stream, int bytes, void* player);
    void post_end(unsigned pass);
    void on_end(unsigned pass);

    // Lives on the UI thread: the target of the queued calls from the audio thread.
    std::unique_ptr<QObject> ui_;
    MusicCacheSettings cache_settings_;
    bool hooked_ = false;
    int volume_ = max_volume;
    int bytes_per_frame_ = 4;
    int frames_per_second_ = 44'100;

    struct FreeMusic {
        void operator()(_Mix_Music* music) const;
    };
    std::vector<std::uint8_t> bytes_;  // the synthesiser reads the tune from here while it plays
    std::unique_ptr<_Mix_Music, FreeMusic> music_;
    std::unique_ptr<MusicCache> cache_;
    std::string tune_key_;  // the tune's name in the cache; empty when it cannot be rendered
    std::string file_name_;
    double length_ms_ = 0.0;

    State state_ = State::empty;
    std::int64_t length_frames_ = 0;
    bool notify_armed_ = false;
    // A rendered pass has ended and the next one sounds already, until the handler keeps it.
    bool carrying_on_ = false;
    std::function<void()> on_completed_;

    // Shared with the audio thread.
    std::atomic<bool> counting_{false};
    std::atomic<bool> streaming_{false};        // the rendered file is held: it wraps by itself
    std::atomic<std::int64_t> frames_left_{0};  // also where a stopped tune goes on from
    // Counts passes, so that an end reported for an earlier pass is recognised as stale.
    std::atomic<unsigned> pass_{0};
};

}  // namespace kubrano::platform
