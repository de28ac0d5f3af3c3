// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The game window, "Playing fields": both fields with their previews, the counters, the attack
// log and the name panels. It builds the controls, backs the three game clocks with real timers,
// turns key events into key codes and shows the pictures; every rule of the game's flow lives
// in play::Game, to which it forwards its events.

#include <QWidget>
#include <array>
#include <functional>
#include <memory>
#include <string>

#include "game/attack_log.h"
#include "game/field_pictures.h"
#include "game/qt_clock.h"
#include "game/surface_view.h"
#include "play/game.h"
#include "play/game_host.h"
#include "play/game_view.h"
#include "play/key_repeat.h"
#include "play/stored_clock.h"
#include "rules/chance.h"

class QLabel;
class QTimer;
class QTextEdit;

namespace kubrano::game {

inline constexpr const char* game_window_caption = "Playing fields";
inline constexpr int game_window_width = 632;
inline constexpr int game_window_height = 453;

// Who brings the game's clock ticks and keys: the window's own timers and the player, or a
// replay that delivers the recorded ones itself.
enum class GameDriver : std::uint8_t { live, replay };

class GameWindow final : public QWidget, private play::GameView {
  public:
    GameWindow(play::GameHost& host, rules::RandomSource& random,
               rules::TimeOfDaySource& time_of_day, QWidget* parent = nullptr,
               GameDriver driver = GameDriver::live);
    ~GameWindow() override;

    play::Game& game() { return game_; }
    FieldPictures& pictures() { return pictures_; }

    // The theme picture that the drawing surfaces (re)load their tile sheet from.
    void set_tile_sheet_file(const std::string& file) { tile_sheet_file_ = file; }
    const std::string& tile_sheet_file() const { return tile_sheet_file_; }

    // Makes the tile sheet and both stack layers, then loads the tile sheet.
    void DXDraw1InitializeSurface();
    // (Re)loads the tile sheet from the theme picture. On failure the player is told, an earlier
    // picture stays, and without one plain built-in tiles are drawn, so the game stays playable.
    // Returns whether the picture was loaded.
    bool DXDraw1RestoreSurface();
    // After a theme change: each field shows the new background, and its settled cells while a
    // game is running or paused.
    void redraw_after_theme_change();

    // Where the window's messages go; a modal message box unless replaced (tests record them).
    void set_message_sink(std::function<void(const std::string&)> sink) {
        message_sink_ = std::move(sink);
    }

    // The keys of the person at this keyboard, for the game's own key repeat; without them no
    // key repeats. They must outlive the window.
    void set_player_keys(const play::KeyBindings* keys) { player_keys_ = keys; }

    // Keys go here instead of to the game (a replay's own controls); none by default.
    void set_key_handler(std::function<void(QKeyEvent*)> handler) {
        key_handler_ = std::move(handler);
    }
    // The ghost piece on the player's field: where the falling piece would land if dropped now.
    // A change shows at once.
    void set_ghost(bool on);
    bool ghost() const { return ghost_on_; }

    // Cleared rows flash for flash_ms before the field shows them gone; only the picture waits.
    static constexpr int flash_ms = 100;
    void set_flash(bool on);
    bool flash() const { return flash_on_; }

    // The game's own key repeat for the sideways and speed-up keys, in place of the desktop's.
    void set_key_repeat(bool on, int delay_ms, int rate_ms);
    bool key_repeat_on() const { return key_repeat_on_; }
    play::KeyRepeat& key_repeat() { return key_repeat_; }
    QtClock& repeat_clock() { return repeat_clock_; }

    QtClock& timer1() { return timer1_; }
    QtClock& timer2() { return timer2_; }
    QtClock& timer3() { return timer3_; }

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    // play::GameView
    void show_field(rules::Side side, std::optional<rules::PiecePlace> falling) override;
    void piece_gone(rules::Side side) override;
    void show_field_background(rules::Side side) override;
    void paint_layer_cell(rules::Side side, int col, int row, int tile) override;
    void remove_layer_rows(rules::Side side, int first, int n, int stack_top_before) override;
    void raise_layer_rows(rules::Side side, int k, int stack_top_before) override;
    void draw_preview(rules::Side side, int orientation) override;
    void show_game_start_pictures() override;
    void set_lines(rules::Side side, std::int32_t lines) override;
    void set_level(int level) override;
    void set_name(rules::Side side, const std::string& name) override;
    void mark_winner(rules::Side side) override;
    void set_pause_label_visible(bool visible) override;
    void clear_attack_log() override;
    void log_attack(const rules::AttackLogEntry& entry) override;
    void repaint_window_now() override;
    void hide_game_window() override;
    void show_message(const std::string& text) override;

    void Timer3Timer();
    void build_controls();
    void present(rules::Side side, View view);
    QLabel* name_panel(rules::Side side) const;
    void end_flash(rules::Side side);
    // The side's field as the game has it now: its falling piece while one is in play.
    void redraw_field_now(rules::Side side);

    FieldPictures pictures_;
    std::string tile_sheet_file_;
    std::function<void(const std::string&)> message_sink_;
    std::function<void(QKeyEvent*)> key_handler_;
    const play::KeyBindings* player_keys_ = nullptr;
    GameDriver driver_;
    bool plain_tiles_ = false;  // the built-in tiles stand in for a picture that failed
    bool ghost_on_ = false;
    bool flash_on_ = false;
    std::array<QTimer*, 2> flash_timers_{};  // one single shot per side, ending its flash
    QtClock timer1_;
    QtClock timer2_;
    QtClock timer3_;
    // The clocks of a replayed game: they keep their settings and never tick.
    play::StoredClocks replay_clocks_;
    play::Game game_;
    bool key_repeat_on_ = false;
    QtClock repeat_clock_;
    play::KeyRepeat key_repeat_;
    // The names on the panels, as the game last set them.
    std::array<std::string, 2> names_;

    QLabel* pllab_ = nullptr;
    QLabel* complab_ = nullptr;
    std::array<SurfaceView*, 2> fields_{};
    std::array<SurfaceView*, 2> previews_{};
    QLabel* levlab_ = nullptr;
    QLabel* lineslab_ = nullptr;
    QLabel* lineslab2_ = nullptr;
    QLabel* pauselab_ = nullptr;
    QTextEdit* redit_ = nullptr;
    std::unique_ptr<AttackLog> attack_log_;
};

}  // namespace kubrano::game
