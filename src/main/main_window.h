// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The main window, "Kubrano v0.3 beta": the program's home. It shows one of four views (the
// gameline, the settings, the winlist, About) above six buttons, owns the settings, the winlist,
// the sound list and the music player, starts, pauses and stops games in the game window, and
// records each finished game when it becomes active again.

#include <QString>
#include <QWidget>
#include <array>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "game/system_time.h"
#include "main/settings_store.h"
#include "main/winlist.h"
#include "platform/music_player.h"
#include "platform/sound_device.h"
#include "play/game_host.h"
#include "play/key_bindings.h"
#include "rules/chance.h"

class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTextEdit;

namespace kubrano::game {
class GameWindow;
class GamepadControl;
}  // namespace kubrano::game

namespace kubrano::frontend {

class KeyConfigGroup;
class KeyDialog;
class WinlistGroup;

inline constexpr const char* main_window_caption = "Kubrano v0.3 beta";
inline constexpr const char* version_text = "Version 0.3 beta";
// Where players send comments and error reports.
inline constexpr const char* contact_address = "kubrano@example.org";
inline constexpr int main_window_width = 633;
inline constexpr int main_window_height = 456;

enum class MainView : std::uint8_t { gameline = 1, settings = 2, winlist = 3, about = 4 };

// Where the main window meets the world outside: the folder it starts in, today's date, and
// the open-file dialog. Tests replace them.
struct MainWindowHooks {
    QString start_dir;
    std::function<QString()> today;
    // Returns the chosen file, or empty when cancelled.
    std::function<QString(QWidget* parent, const QString& filter)> choose_file;
    std::function<void(const QString& message)> show_message;
};

MainWindowHooks default_main_window_hooks();

class MainWindow final : public QWidget, public play::GameHost {
  public:
    explicit MainWindow(MainWindowHooks hooks = default_main_window_hooks());
    ~MainWindow() override;

    game::GameWindow& game_window() { return *game_window_; }
    KeyDialog& key_dialog() { return *key_dialog_; }
    Winlist& winlist() { return winlist_; }
    MainView main_view() const { return main_view_; }
    platform::SoundDevice& sound_device() { return sound_; }
    platform::MusicPlayer& music_player() { return music_; }
    const QString& tile_sheet_file() const { return tile_sheet_file_; }
    game::GamepadControl& gamepads() { return *gamepads_; }

    // The buttons' handlers.
    void btnStartgClick();
    void btnpauseClick();
    void btnShowfClick();
    void switch_view(MainView view);
    void btnExitClick() { close(); }
    void loadtheme();
    void Button4Click();
    void labemailClick();

    // Reads a theme: its sounds join the sound list, its picture and music become current.
    void read_theme(const QString& file);

    // A game's start as Start makes it, apart from the buttons and the gameline: the start
    // sound, the music, and the game window, whose activation starts the game.
    void launch_game();
    // While the demo runs, no game is recorded and closing saves nothing.
    void set_demo_running(bool running) { demo_running_ = running; }
    // The demo is over: its game ends unrecorded, the fields go, this window comes up.
    void end_demo();

    // play::GameHost
    bool no_block_delay() const override;
    std::string entry_name(rules::Side side) const override;
    const play::KeyBindings& key_bindings() const override { return bindings_; }
    void play_sound(std::string_view name) override;
    bool music_chosen() const override;
    void rewind_and_play_music() override;
    void stop_music() override;
    void pause_changed(bool paused) override;

  protected:
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void build_controls();
    void build_settings_group();
    void build_about_view();
    void FormCreate();
    void FormActivate();
    void EditnameExit();
    void MPlayer1Notify();
    void record_pending_result();
    void start_game();
    void stop_game();
    void open_music_for_start();
    void bring_up_game_window();
    std::vector<QWidget*> view_controls(MainView view) const;
    void set_view_visible(MainView view, bool visible);
    void gameline_insert(const QString& text, QColor colour);
    void gameline_break();
    SettingsControls controls() const;
    void apply_gamepad_settings();
    void show_message(const QString& text);

    MainWindowHooks hooks_;
    Winlist winlist_;
    play::KeyBindings bindings_;
    rules::Pcg32Random random_;
    game::SystemTimeOfDay time_of_day_;
    platform::SoundDevice sound_;
    platform::MusicPlayer music_;
    SettingsStore store_;
    QString tile_sheet_file_;
    MainView main_view_ = MainView::about;

    std::unique_ptr<KeyDialog> key_dialog_;
    std::unique_ptr<game::GameWindow> game_window_;
    std::unique_ptr<game::GamepadControl> gamepads_;
    bool demo_running_ = false;
    std::vector<std::pair<QString, QString>> gamepad_settings_;  // [Gamepad] as read

    QPushButton* btnShowf_ = nullptr;
    QPushButton* btngameline_ = nullptr;
    QPushButton* btnset_ = nullptr;
    QPushButton* btnwinlist_ = nullptr;
    QPushButton* btnabout_ = nullptr;
    QPushButton* btnExit_ = nullptr;
    QTextEdit* redparty_ = nullptr;
    QPushButton* btnStartg_ = nullptr;
    QPushButton* btnpause_ = nullptr;
    KeyConfigGroup* grupkeys_ = nullptr;
    QGroupBox* setGrup_ = nullptr;
    QComboBox* Editname_ = nullptr;
    QCheckBox* chkqfall_ = nullptr;
    QLineEdit* Editmid_ = nullptr;
    QCheckBox* chksnd_ = nullptr;
    QLineEdit* Edittheme_ = nullptr;
    WinlistGroup* Grpwinl_ = nullptr;
    QFrame* panellogo_ = nullptr;
    QLabel* lablogo_ = nullptr;
    QLabel* labver_ = nullptr;
    QLabel* labemail_ = nullptr;
};

// The About view's words: what the program is, and where to write.
QString notice_text();

}  // namespace kubrano::frontend
