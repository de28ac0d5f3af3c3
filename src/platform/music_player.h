#pragma once
// Plays one standard MIDI file at a time through SDL_mixer's FluidSynth synthesiser, with the
// operations of a media player: open, play, stop, rewind, and a notification when a play reaches
// the end of the tune.
//
// Completion is delivered as a call of the completion handler, always on the thread that made the
// player (the UI thread), never on the audio thread: the handler may start the tune again at
// once. notify_next() arms one notification: the next play that reaches the end of the tune calls
// the handler once and disarms it. Stop and rewind keep it armed, and a play that is stopped or
// rewound before its end calls nothing.
//
// The synthesiser reports an end only seconds after the last note has faded. The player instead
// reads the tune's length from its tempo map and ends each pass on the beat of its last event,
// so a game that plays the tune again on completion loops it without a gap. The player never
// repeats by itself: whether to play again is its user's choice.
//
// Needs a running Qt event loop for its timer and for the hand-over from the audio thread, and
// an open SoundDevice for its whole life. Only one player exists at a time: SDL has one music
// stream.

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

struct _Mix_Music;

namespace kubrano::platform {

class SoundDevice;

class MusicPlayer {
  public:
    explicit MusicPlayer(SoundDevice& device);
    ~MusicPlayer();
    MusicPlayer(const MusicPlayer&) = delete;
    MusicPlayer& operator=(const MusicPlayer&) = delete;

    // Stops and closes the tune held, then loads the file (the synthesiser's first load takes
    // some 30 ms, so open before the music is needed, not at program start). On failure the
    // player holds nothing, the result is false and open_error() says why for the player.
    bool open(const std::string& file);
    const std::string& open_error() const { return open_error_; }
    // The file held, or empty.
    const std::string& file_name() const { return file_name_; }
    // The tune's length in milliseconds, 0 while nothing is held.
    double length_ms() const { return length_ms_; }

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

  private:
    enum class State { empty, stopped, playing };

    void close();
    bool start_from_beginning();
    void start_end_timer(double remaining_ms);
    void finish_pass();
    void halt_music();
    static void music_finished_on_audio_thread();
    void on_music_finished(unsigned pass);

    // Lives on the UI thread: the target of queued calls from the audio thread, and of the timer.
    std::unique_ptr<QObject> ui_;
    QTimer end_timer_;
    QElapsedTimer clock_;

    std::vector<std::uint8_t> bytes_;  // the synthesiser reads the tune from here while it plays
    _Mix_Music* music_ = nullptr;
    std::string file_name_;
    std::string open_error_;
    double length_ms_ = 0.0;

    State state_ = State::empty;
    double position_ms_ = 0.0;  // where a stopped tune goes on from
    bool notify_armed_ = false;
    std::function<void()> on_completed_;
    // Counts passes, so that an end reported for an earlier pass is recognised as stale.
    std::atomic<unsigned> pass_{0};
};

}  // namespace kubrano::platform
