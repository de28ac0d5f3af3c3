// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One run of the program: the player's settings, the winlist, the key bindings, the sound list
// and the music player, the generator and the time of day, the settings file, and the game
// window with its gamepads. It is the game's host, starts, pauses and stops games, records
// their results and saves. main() owns it; the main window and the demo are views of it and
// die before it.

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "computer/strength.h"
#include "game/system_time.h"
#include "main/replay_store.h"
#include "main/settings_store.h"
#include "main/winlist.h"
#include "platform/music_player.h"
#include "platform/sound_device.h"
#include "play/computer_controller.h"
#include "play/game_host.h"
#include "play/key_bindings.h"
#include "play/keys_controller.h"
#include "rules/chance.h"

class QObject;
class QWidget;

namespace kubrano::play {
class Game;
}

namespace kubrano::game {
class GameWindow;
class GamepadControl;
}  // namespace kubrano::game

namespace kubrano::frontend {

class GameRecording;

// The program's name as its main window and its messages show it.
inline constexpr const char* main_window_caption = "Kubrano v0.3 beta";

// What the player chooses when the save at close failed.
enum class FailedSave { try_again, close_without_saving, stay };

// Where the session meets the world outside: the folder it starts in, today's date, the
// messages to the player, and whether the program was told to stop. Tests replace them.
struct SessionHooks {
    QString start_dir;
    // The same folder in the file system's own bytes, when it is known apart (settings_store.h).
    std::string start_folder;
    std::function<QString()> today;
    // A modal box over the main window unless replaced.
    std::function<void(const QString& message)> show_message;
    // Asked when the save at close failed: a modal question unless replaced. A test that only
    // replaced show_message sees the failure as a message and stays.
    std::function<FailedSave(const QString& message)> ask_after_failed_save;
    // True once a stop signal came: messages then go to standard error, and nothing is asked.
    std::function<bool()> stopping;
    // Called once the settings file at `file` is read, before the session shows anything: the
    // scale is chosen here, before the first window.
    std::function<void(const Settings& settings, const QString& file)> settings_read;
};

SessionHooks default_session_hooks();

class Session final : public play::GameHost {
  public:
    // Reads the settings file and the theme, then makes the game window; what cannot be read is
    // told to the player. The sound output and the gamepads are open when it returns.
    explicit Session(SessionHooks hooks = default_session_hooks());
    // Only the settings file is read, in time for the first window: the theme, the game window
    // and the gamepads come with finish_start(), and the sound output with open_sound_later().
    // Until then effects are skipped and the music waits. A save before finish_start() writes
    // nothing: the theme, which names the music, is not read yet.
    struct StagedStart {};
    Session(SessionHooks hooks, StagedStart);
    ~Session() override;

    // Reads the theme and makes the game window; once only. Nothing that needs the game window
    // may be called before.
    void finish_start();
    bool start_finished() const { return started_; }

    // Loads SDL and opens the sound output on a worker thread, so that the window the player
    // waits for is not held up; then, on this thread, the effects, the music and the gamepads
    // start, and `ready` is called. Finishes the start first when it has not finished. Once only.
    void open_sound_later(std::function<void()> ready);
    // False until the sound output, or its absence, has been taken over.
    bool sound_ready() const { return !sound_.waiting(); }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    Settings& settings() { return settings_; }
    const Settings& settings() const { return settings_; }
    Winlist& winlist() { return winlist_; }
    play::KeyBindings& bindings() { return bindings_; }
    rules::RandomSource& random() { return random_; }
    rules::TimeOfDaySource& time_of_day() { return time_of_day_; }
    platform::SoundDevice& sound_device() { return sound_; }
    platform::MusicPlayer& music_player() { return music_; }
    game::GameWindow& game_window() { return *game_window_; }
    play::Game& game();
    // Who plays the right side of the game window's games.
    play::ComputerController& computer() { return computer_; }
    game::GamepadControl& gamepads() { return *gamepads_; }
    const QString& start_dir() const { return hooks_.start_dir; }
    const QString& tile_sheet_file() const { return tile_sheet_file_; }
    // The replays of the games played in the game window, beside the settings file.
    ReplayStore& replays() { return replays_; }

    // A nickname is known, so a game can start; once true it stays true.
    bool start_allowed() const { return start_allowed_; }
    // The names the nickname box offers, as the settings file left them.
    const QStringList& nickname_choices() const { return nickname_choices_; }

    // What takes effect at once follows the settings: the effects and music volumes and the
    // handling options. The views call it after each change they make to the settings.
    void apply_settings();

    // ---- themes, music, nickname ----
    // Reads a theme: its sounds join the sound list, its picture and music become current.
    void read_theme(const QString& file);
    // The player chose a theme: it is read, becomes the theme setting, and the fields show it.
    void load_theme(const QString& file);
    // The player chose a tune: it is opened at once (a failure is told) and becomes the MIDI
    // setting.
    void choose_music(const QString& file);
    // The player left the nickname box with this text: the entry it names is chosen.
    NicknameExit leave_nickname(const QString& text);

    // ---- games ----
    bool game_on() const;
    // A game's start apart from the views: the start sound, the music, and the game window,
    // whose activation starts the game.
    void launch_game();
    // The fields come to the front; their activation starts a requested game.
    void bring_up_game_window();
    // Returns whether the game is now paused; back to the game, the fields come to the front.
    bool toggle_pause();
    // Ends the game without a result.
    void stop_game();
    // Scores a game that ended since the last call: the winlist changes, the lines are for the
    // gameline. Nothing while the demo runs.
    std::optional<GameResult> record_pending_result();

    // While the demo runs, no game is recorded and saving writes nothing.
    void set_demo_running(bool running) { demo_running_ = running; }
    bool demo_running() const { return demo_running_; }
    // The demo is over: its game ends unrecorded, a start it asked for is called off, and the
    // fields go.
    void end_demo();

    // Writes the settings file (nothing during the demo). When the system refused, the message
    // says why, and saving may be tried again.
    platform::Result<> save();
    // Saves before the program closes; true when it may close. When the save fails, the player
    // chooses to try again, to close without saving, or to stay. Once a stop signal came, the
    // reason goes to standard error and the program closes: the old file stays whole.
    bool save_before_close();
    bool stopping() const { return hooks_.stopping && hooks_.stopping(); }

    void show_message(const QString& text);
    // The window that messages stand in front of while it is visible.
    void set_message_window(QWidget* window) { message_window_ = window; }

    const play::KeyBindings& key_bindings() const { return bindings_; }
    // The strength the settings choose; each game reads it at its start.
    computer::Strength strength() const;

    // play::GameHost
    bool no_block_delay() const override { return settings_.quick_fall; }
    std::string entry_name(rules::Side side) const override;
    void play_sound(std::string_view name) override;
    bool music_chosen() const override { return !settings_.midi_file.isEmpty(); }
    void rewind_and_play_music() override;
    void stop_music() override;

  private:
    void take_sound_output(platform::SoundOutput output);
    void make_game_window();
    // The game window's and the gamepads' handling options follow the settings.
    void apply_handling();
    void apply_gamepad_settings(const std::vector<std::pair<QString, QString>>& section);
    void show_theme_picture();
    void open_music_for_start();
    void MPlayer1Notify();
    FailedSave ask_after_failed_save(const QString& message);

    SessionHooks hooks_;
    QWidget* message_window_ = nullptr;
    Settings settings_;
    Winlist winlist_;
    play::KeyBindings bindings_;
    rules::Pcg32Random random_;
    game::SystemTimeOfDay time_of_day_;
    platform::SoundDevice sound_;
    platform::MusicPlayer music_;
    SettingsStore store_;
    QString tile_sheet_file_;
    bool start_allowed_ = false;
    QStringList nickname_choices_;
    bool started_ = false;
    // What finish_start() takes from the settings file: the theme it names and its [Gamepad].
    QString theme_to_read_;
    std::vector<std::pair<QString, QString>> gamepad_section_;
    bool demo_running_ = false;
    // The sides of the game window's games: the player's keys and the computer at the strength
    // of the settings.
    play::KeysController player_keys_{bindings_};
    play::ComputerController computer_{[this] { return strength(); }};
    // Made last and so destroyed first: the game window refers to the generator, the time of
    // day, the sides' controllers and this session as its host, and the gamepads to the game
    // window and the bindings.
    std::unique_ptr<game::GameWindow> game_window_;
    std::unique_ptr<game::GamepadControl> gamepads_;
    ReplayStore replays_;
    // Destroyed before the game window it listens to, keeping a game that is still under way.
    std::unique_ptr<GameRecording> recording_;
    // The worker that opens the sound output, what it found, and the object its hand-over is
    // queued to on this thread.
    std::thread sound_opener_;
    platform::SoundOutput opened_output_;
    std::unique_ptr<QObject> hand_over_;
};

}  // namespace kubrano::frontend
