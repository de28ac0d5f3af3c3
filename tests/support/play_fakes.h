// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A game's flow wired to a recording window, a scripted main window and clocks in virtual time,
// so that tests press keys, let time pass and look at the state and the effects. The sides are
// played by the player's keys and the computer, as in the game window.

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "play/computer_controller.h"
#include "play/game.h"
#include "play/keys_controller.h"
#include "play/virtual_time.h"
#include "support/recording_output.h"
#include "words/game_words.h"

namespace kubrano::testing {

// The window as the game's flow drives it; its labels, panels and log hold what the game window
// would show, in its words.
class RecordingView : public play::GameView {
  public:
    std::vector<std::string> calls;
    std::map<rules::Side, std::string> panels;
    std::map<rules::Side, std::string> lines_labels;
    std::string level_label;
    bool pause_label_visible = false;
    bool hidden = false;
    std::vector<std::string> messages;
    // Each entry's runs, then a run "\n" that ends its line.
    std::vector<words::LogRun> log;
    std::map<rules::Side, std::vector<int>> previews;
    std::map<rules::Side, std::optional<rules::PiecePlace>> last_field;
    // Called while a message is "open", as the modal box lets other events run.
    std::function<void()> during_message;

    void show_field(rules::Side side, std::optional<rules::PiecePlace> falling) override {
        last_field[side] = falling;
        calls.push_back(std::string("field ") + tag(side) + (falling ? " with piece" : ""));
    }
    void show_field_background(rules::Side side) override {
        calls.push_back(std::string("background ") + tag(side));
    }
    void paint_layer_cell(rules::Side side, int, int, int) override {
        calls.push_back(std::string("paint ") + tag(side));
    }
    void remove_layer_rows(rules::Side side, int, int, int) override {
        calls.push_back(std::string("remove rows ") + tag(side));
    }
    void raise_layer_rows(rules::Side side, int, int) override {
        calls.push_back(std::string("raise rows ") + tag(side));
    }
    void draw_preview(rules::Side side, int orientation) override {
        previews[side].push_back(orientation);
        calls.push_back(std::string("preview ") + tag(side) + " " + std::to_string(orientation));
    }
    void show_game_start_pictures() override { calls.push_back("game start pictures"); }
    void set_lines(rules::Side side, std::int32_t lines) override {
        lines_labels[side] = words::GameWords::lines_label(lines).toStdString();
    }
    void set_level(int level) override {
        level_label = words::GameWords::level_label(level).toStdString();
    }
    void set_name(rules::Side side, const std::string& name) override {
        names_[side] = name;
        panels[side] = words::GameWords::name_panel(name).toStdString();
    }
    void mark_winner(rules::Side side) override {
        panels[side] = words::GameWords::winner_panel(names_[side]).toStdString();
    }
    void set_pause_label_visible(bool visible) override { pause_label_visible = visible; }
    void clear_attack_log() override { log.clear(); }
    void log_attack(const rules::AttackLogEntry& entry) override {
        for (const words::LogRun& run : words::GameWords::attack_log_entry(entry))
            log.push_back(run);
        log.push_back({QStringLiteral("\n"), words::LogStyle::keep});
    }
    void repaint_window_now() override { calls.push_back("repaint"); }
    void hide_game_window() override {
        hidden = true;
        calls.push_back("hide");
    }
    void show_message(const std::string& text) override {
        messages.push_back(text);
        if (during_message) during_message();
    }

    std::string log_text() const {
        QString s;
        for (const auto& run : log) s += run.text;
        return s.toStdString();
    }

  private:
    static const char* tag(rules::Side s) {
        return s == rules::Side::player ? "player" : "computer";
    }
    std::map<rules::Side, std::string> names_;
};

inline play::KeyBindings default_keys() {
    return play::first_start_keys();
}

// The main window's settings, and besides them what the sides play with: the player's keys and
// the computer's strength.
class FakeHost : public play::GameHost {
  public:
    bool no_delay = false;
    bool music = false;
    play::KeyBindings keys = default_keys();
    std::string names[2] = {"Nick", "Computer"};
    std::vector<std::string> sounds;
    std::vector<std::string> music_calls;
    computer::Strength chosen_strength = computer::Strength::normal;

    bool no_block_delay() const override { return no_delay; }
    std::string entry_name(rules::Side side) const override {
        return names[static_cast<std::size_t>(side)];
    }
    void play_sound(std::string_view name) override { sounds.emplace_back(name); }
    bool music_chosen() const override { return music; }
    void rewind_and_play_music() override { music_calls.push_back("play"); }
    void stop_music() override { music_calls.push_back("stop"); }
};

// The game against the computer, played with a FakeHost's keys and strength.
struct FakeSides {
    explicit FakeSides(FakeHost& host)
        : keys(host.keys), computer([&host] { return host.chosen_strength; }) {}

    void seat(play::Game& game) {
        game.play_side(rules::Side::player, &keys);
        game.play_side(rules::Side::computer, &computer);
    }

    play::KeysController keys;
    play::ComputerController computer;
};

// Every event of the game, in order.
class RecordingListener : public play::GameListener {
  public:
    std::vector<play::GameEvent> events;
    void on_game_event(const play::GameEvent& event) override { events.push_back(event); }

    template <class E>
    std::vector<E> all() const {
        std::vector<E> found;
        for (const play::GameEvent& event : events) {
            if (const E* e = std::get_if<E>(&event)) found.push_back(*e);
        }
        return found;
    }
};

// One game with its three clocks in virtual time. The generator is scripted unless a seed is
// given: tests that care about pieces set them directly.
struct PlayTable {
    play::VirtualTime time;
    RecordingView view;
    FakeHost host;
    ScriptedRandom random;
    std::optional<rules::Pcg32Random> seeded;
    play::VirtualClock& timer1 = time.add_clock(1000, [this] { game.Timer1Timer(); });
    play::VirtualClock& timer2 = time.add_clock(1000, [this] { game.Timer2Timer(); });
    play::VirtualClock& timer3 = time.add_clock(1000, [this] { game.Timer3Timer(); });
    FakeSides sides{host};
    play::Game game;
    RecordingListener listener;

    explicit PlayTable(std::optional<std::uint32_t> seed = std::nullopt)
        : seeded(seed ? std::optional<rules::Pcg32Random>(*seed) : std::nullopt),
          game(view, host, play::Clocks{timer1, timer2, timer3},
               seeded ? static_cast<rules::RandomSource&>(*seeded) : random, time) {
        game.add_listener(listener);
        sides.seat(game);
        game.FormCreate();
    }

    const computer::computer_plan& plan() const { return sides.computer.plan(); }

    rules::GameState& state() { return game.state(); }
    rules::side_rec& player() { return game.state().player(); }
    rules::side_rec& computer() { return game.state().computer(); }

    void start() {
        game.request_new_game();
        game.FormActivate();
    }
    // A started game with the player's piece p in play at (col, row).
    void start_with_player_piece(int p, int col = 5, int row = 0) {
        start();
        put_player_piece(p, col, row);
    }
    void put_player_piece(int p, int col, int row) {
        player().piece = static_cast<std::uint8_t>(p);
        player().col = static_cast<std::uint8_t>(col);
        player().row = static_cast<std::uint8_t>(row);
        player().piece_in_play = 1;
    }
    void key(play::KeyCode code) { game.FormKeyDown(code); }
    // Whether a game has ended since the table was made.
    bool ended() const { return !listener.all<play::GameEnded>().empty(); }
};

}  // namespace kubrano::testing
