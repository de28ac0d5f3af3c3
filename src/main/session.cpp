// SPDX-License-Identifier: GPL-3.0-or-later
#include "main/session.h"

#include <QMessageBox>
#include <QObject>
#include <QPushButton>
#include <QWidget>
#include <cstdio>

#include "game/game_window.h"
#include "game/gamepad_control.h"
#include "main/game_recording.h"
#include "main/short_list.h"
#include "main/theme.h"
#include "platform/ini_file.h"

namespace kubrano::frontend {

SessionHooks default_session_hooks() {
    SessionHooks hooks;
    hooks.start_folder = working_folder();
    hooks.start_dir = platform::shown_path(hooks.start_folder);
    hooks.today = today_short_date;
    return hooks;
}

Session::Session(SessionHooks hooks) : Session(std::move(hooks), StagedStart{}) {
    finish_start();
    take_sound_output(platform::open_sound_output());
}

Session::Session(SessionHooks hooks, StagedStart)
    : hooks_(std::move(hooks)),
      sound_(platform::SoundDevice::OpenLater{}),
      music_(sound_),
      store_(hooks_.start_dir,
             SettingsHooks{hooks_.today, [this](const QString& file) { theme_to_read_ = file; },
                           [this](const QString& text) { show_message(text); },
                           [this](const Settings& settings) {
                               if (hooks_.settings_read)
                                   hooks_.settings_read(settings, store_.path());
                           }},
             hooks_.start_folder),
      replays_(hooks_.start_dir, hooks_.start_folder) {
    music_.set_completion_handler([this] { MPlayer1Notify(); });
    RestoredSettings restored = store_.restore(settings_, winlist_, bindings_);
    start_allowed_ = restored.enable_start;
    nickname_choices_ = restored.nickname_choices;
    gamepad_section_ = std::move(restored.gamepad);
}

void Session::finish_start() {
    if (started_) return;
    started_ = true;
    if (!theme_to_read_.isEmpty()) {
        read_theme(theme_to_read_);
        // The theme names the music; the file held what the theme says.
        store_.count_as_read(settings_);
    }
    apply_settings();
    make_game_window();
    apply_gamepad_settings(gamepad_section_);
}

Session::~Session() {
    if (!sound_opener_.joinable()) return;
    // Closed before the hand-over came: the output it opened is closed with the sound list.
    sound_opener_.join();
    hand_over_.reset();
    if (sound_.waiting()) sound_.attach(opened_output_);
}

void Session::open_sound_later(std::function<void()> ready) {
    if (sound_opener_.joinable() || !sound_.waiting()) return;
    finish_start();
    hand_over_ = std::make_unique<QObject>();
    sound_opener_ = std::thread([this, ready = std::move(ready)]() mutable {
        opened_output_ = platform::open_sound_output();
        platform::release_sdl_thread();
        QMetaObject::invokeMethod(
            hand_over_.get(),
            [this, ready = std::move(ready)] {
                sound_opener_.join();
                take_sound_output(opened_output_);
                if (ready) ready();
            },
            Qt::QueuedConnection);
    });
}

void Session::take_sound_output(platform::SoundOutput output) {
    const std::vector<std::string> problems = sound_.attach(output);
    music_.attach(sound_);
    gamepads_->start();
    if (!problems.empty()) {
        QStringList items;
        for (const std::string& problem : problems) items << QString::fromStdString(problem);
        show_message(items.join(QLatin1Char('\n')));
    }
    if (!music_chosen()) return;
    // The tune renders now that the cache can; a game that began meanwhile gets its music.
    music_.prepare(midi_path(settings_.midi_file, hooks_.start_dir).toStdString());
    if (game_on()) {
        open_music_for_start();
        if (game().state().game_running) music_.play();
    }
}

play::Game& Session::game() {
    return game_window_->game();
}

// The game window is made once the settings and the theme have named its players and its
// picture.
void Session::make_game_window() {
    game_window_ = std::make_unique<game::GameWindow>(*this, random_, time_of_day_);
    game().play_side(rules::Side::player, &player_keys_);
    game().play_side(rules::Side::computer, &computer_);
    game_window_->set_player_keys(&bindings_);
    game_window_->set_message_sink(
        [this](const std::string& text) { show_message(QString::fromStdString(text)); });
    show_theme_picture();
    gamepads_ = std::make_unique<game::GamepadControl>(*game_window_, bindings_,
                                                       game::GamepadControl::Start::later);
    RecordingHooks recording;
    recording.header = [this] { return header_now(*this, strength(), settings_.quick_fall); };
    recording.demo_running = [this] { return demo_running_; };
    recording.show_message = [this](const QString& text) { show_message(text); };
    recording_ = std::make_unique<GameRecording>(game(), bindings_, computer_, replays_,
                                                 std::move(recording));
    apply_handling();
}

void Session::apply_gamepad_settings(const std::vector<std::pair<QString, QString>>& section) {
    std::vector<std::pair<std::string, std::string>> pairs;
    for (const auto& [button, action] : section)
        pairs.emplace_back(button.toStdString(), action.toStdString());
    game::GamepadMapping mapping;
    const std::vector<std::string> problems = mapping.apply(pairs);
    gamepads_->keys().set_mapping(mapping);
    if (problems.empty()) return;
    QStringList items;
    for (const std::string& problem : problems) items << QString::fromStdString(problem);
    show_message(short_list(
        QStringLiteral("The [Gamepad] section of kubrano.ini has entries that were left out:"),
        items));
}

void Session::apply_settings() {
    sound_.set_volume(settings_.effects_volume);
    music_.set_volume(settings_.music_volume);
    apply_handling();
}

void Session::apply_handling() {
    // The first apply comes before the game window exists; making it applies them again.
    if (!game_window_ || !gamepads_) return;
    game_window_->set_ghost(settings_.ghost);
    game_window_->set_flash(settings_.flash);
    game_window_->set_key_repeat(settings_.key_repeat, settings_.repeat_delay,
                                 settings_.repeat_rate);
    // Gamepad directions repeat at the same pace as the keys when the player chose one.
    if (settings_.key_repeat) {
        gamepads_->keys().set_repeat_timing(settings_.repeat_delay, settings_.repeat_rate);
    } else {
        gamepads_->keys().set_repeat_timing(game::GamepadKeys::repeat_delay_ms,
                                            game::GamepadKeys::repeat_interval_ms);
    }
}

// ---- themes, music, nickname ----

void Session::read_theme(const QString& file) {
    const platform::Result<Theme> read = read_theme_file(file, hooks_.start_dir);
    const Theme theme = read ? read.value() : Theme{};
    settings_.midi_file = theme.midi_field;
    // Rendered while the player looks around, the tune is ready by the first game.
    if (music_chosen()) music_.prepare(midi_path(theme.midi_field, hooks_.start_dir).toStdString());
    tile_sheet_file_ = theme.tile_sheet_file;
    QStringList problems = theme.notes + load_theme_sounds(theme, sound_);
    if (!read) problems.prepend(QString::fromStdString(read.message()));
    if (!problems.isEmpty()) show_message(problems.join(QLatin1Char('\n')));
}

void Session::load_theme(const QString& file) {
    read_theme(file);
    settings_.theme = file;
    show_theme_picture();
}

void Session::show_theme_picture() {
    game_window_->set_tile_sheet_file(tile_sheet_file_.toStdString());
    game_window_->DXDraw1RestoreSurface();
    game_window_->redraw_after_theme_change();
}

void Session::choose_music(const QString& file) {
    settings_.midi_file = file;
    // Until the output opens the tune waits, and the next game opens it; without any output
    // there is nothing to play it on, which the player was told at the start.
    if (!sound_.is_open()) return;
    if (const platform::Result<> opened = music_.open(file.toStdString()); !opened)
        show_message(QString::fromStdString(opened.message()));
    music_.notify_next();
}

NicknameExit Session::leave_nickname(const QString& text) {
    NicknameExit exit = editname_exit(winlist_, text.toStdString());
    settings_.nickname = QString::fromStdString(exit.text);
    if (exit.enable_start) start_allowed_ = true;
    return exit;
}

// ---- games ----

computer::Strength Session::strength() const {
    // The settings hold a word the file or the dialog checked; anything else plays Normal.
    return computer::parse_strength(settings_.strength.toStdString())
        .value_or(computer::Strength::normal);
}

bool Session::game_on() const {
    return game_window_->game().game_on();
}

void Session::launch_game() {
    game().request_new_game();
    play_sound("game_start");
    if (music_chosen()) open_music_for_start();
    bring_up_game_window();
}

void Session::bring_up_game_window() {
    game_window_->show();
    game_window_->raise();
    game_window_->activateWindow();
    // Its activation starts a requested game. A window that is already active, or a desktop
    // without a window manager, may never report one, and the start must not wait for it.
    game().FormActivate();
}

void Session::open_music_for_start() {
    // Until the output opens the tune waits, and the hand-over starts it; without any output
    // there is nothing to play it on, which the player was told at the start.
    if (!sound_.is_open()) return;
    const QString file = midi_path(settings_.midi_file, hooks_.start_dir);
    if (QString::fromStdString(music_.file_name()) != file) {
        // The game goes on without music; the player learns why.
        if (const platform::Result<> opened = music_.open(file.toStdString()); !opened) {
            show_message(QString::fromStdString(opened.message()));
        }
    }
    music_.notify_next();
}

bool Session::toggle_pause() {
    const bool paused = game().toggle_pause();
    // Back to the game: the fields come to the front to take the keys.
    if (!paused) bring_up_game_window();
    return paused;
}

void Session::stop_game() {
    game().stop();
}

std::optional<GameResult> Session::record_pending_result() {
    if (demo_running_ || !game().take_ended_game()) return std::nullopt;
    // The strength the game was played at, whatever the settings say by now.
    return record_result(winlist_, game().state(), computer_.opponent().strength);
}

void Session::end_demo() {
    demo_running_ = false;
    play::Game& demo_game = game();
    if (demo_game.game_on()) demo_game.stop();
    demo_game.take_ended_game();
    demo_game.cancel_new_game_request();
    game_window_->hide();
}

platform::Result<> Session::save() {
    // A demo leaves the file as it found it, and so does a run closed before its start has
    // finished: the theme, which names the music, is not read yet.
    if (demo_running_ || !started_) return {};
    return store_.save(settings_, winlist_);
}

bool Session::save_before_close() {
    for (;;) {
        const platform::Result<> saved = save();
        if (saved) return true;
        const QString why = QString::fromStdString(saved.message());
        if (!stopping()) {
            const FailedSave choice = ask_after_failed_save(why);
            // A stop signal may have closed the question: then the program ends as below.
            if (!stopping()) {
                if (choice == FailedSave::try_again) continue;
                return choice == FailedSave::close_without_saving;
            }
        }
        std::fprintf(stderr, "kubrano: %s\n", why.toLocal8Bit().constData());
        return true;
    }
}

FailedSave Session::ask_after_failed_save(const QString& message) {
    if (hooks_.ask_after_failed_save) return hooks_.ask_after_failed_save(message);
    if (hooks_.show_message) {
        hooks_.show_message(message);
        return FailedSave::stay;
    }
    QWidget* over = message_window_ && message_window_->isVisible() ? message_window_ : nullptr;
    QMessageBox box(QMessageBox::Critical, main_window_caption, message, QMessageBox::NoButton,
                    over);
    box.setInformativeText(
        QStringLiteral("The settings and the winlist of this run are not saved yet."));
    QPushButton* again = box.addButton(QStringLiteral("Try again"), QMessageBox::AcceptRole);
    QPushButton* leave =
        box.addButton(QStringLiteral("Close without saving"), QMessageBox::DestructiveRole);
    box.addButton(QMessageBox::Cancel);
    box.setDefaultButton(again);
    box.exec();
    if (box.clickedButton() == again) return FailedSave::try_again;
    if (box.clickedButton() == leave) return FailedSave::close_without_saving;
    return FailedSave::stay;
}

void Session::show_message(const QString& text) {
    if (stopping()) {
        // Nobody is left to read a box, and it would hold up the end.
        std::fprintf(stderr, "kubrano: %s\n", text.toLocal8Bit().constData());
        return;
    }
    if (hooks_.show_message) {
        hooks_.show_message(text);
        return;
    }
    QWidget* over = message_window_ && message_window_->isVisible() ? message_window_ : nullptr;
    QMessageBox::critical(over, main_window_caption, text);
}

// ---- the music ----

void Session::MPlayer1Notify() {
    // The tune repeats for as long as the game runs; paused or over, it stays silent.
    if (!game().state().game_running) return;
    music_.rewind();
    music_.play();
    music_.notify_next();
}

// ---- play::GameHost ----

std::string Session::entry_name(rules::Side side) const {
    return winlist_
        .at(side == rules::Side::player ? winlist_.player_entry : winlist_.computer_entry)
        .name;
}

void Session::play_sound(std::string_view name) {
    if (settings_.sound_effects) sound_.play(std::string(name));
}

void Session::rewind_and_play_music() {
    music_.rewind();
    music_.play();
}

void Session::stop_music() {
    music_.stop();
}

}  // namespace kubrano::frontend
