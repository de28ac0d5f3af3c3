// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A GameOutput that remembers what the rules asked of the screen, the speakers and the window,
// so that tests can act on a GameState and look at both the state and the effects. The rules
// tell values; words are the view's, and their own tests look at them.

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "rules/game_output.h"

namespace kubrano::testing {

class RecordingOutput : public rules::GameOutput, public rules::GameScreen {
  public:
    // Every call in order, as a short line, for tests of the order of effects.
    std::vector<std::string> calls;
    std::vector<std::string> sounds;
    std::vector<std::string> messages;
    // The lines counters as last shown.
    std::map<rules::Side, std::int32_t> lines_shown;
    // The attack log's entries, in order.
    std::vector<rules::AttackLogEntry> attack_log;
    // The sides whose name panels announced a win, in order.
    std::vector<rules::Side> marked_winners;
    bool window_hidden = false;
    int game_clock_stops = 0;
    int move_timer_stops = 0;
    int music_stops = 0;
    std::vector<std::optional<rules::PiecePlace>> shown[2];
    // What the rules said happened, in order, apart from the calls above.
    std::vector<std::string> events;
    std::optional<rules::Side> winner;
    // How many calls came before the result was handed over.
    std::size_t calls_before_game_over = 0;

    std::string names[2] = {"Nick", "Computer"};

    rules::GameScreen& screen() override { return *this; }

    void show_field(rules::Side side, std::optional<rules::PiecePlace> falling) override {
        shown[index(side)].push_back(falling);
        calls.push_back(std::string("show ") + tag(side) + (falling ? " with piece" : ""));
    }
    void paint_layer_cell(rules::Side side, int col, int row, int tile) override {
        calls.push_back(std::string("paint ") + tag(side) + " " + std::to_string(col) + "," +
                        std::to_string(row) + " tile " + std::to_string(tile));
    }
    void remove_layer_rows(rules::Side side, int first, int n, int stack_top_before) override {
        calls.push_back(std::string("remove ") + tag(side) + " " + std::to_string(first) + "+" +
                        std::to_string(n) + " top " + std::to_string(stack_top_before));
    }
    void raise_layer_rows(rules::Side side, int k, int stack_top_before) override {
        calls.push_back(std::string("raise ") + tag(side) + " " + std::to_string(k) + " top " +
                        std::to_string(stack_top_before));
    }
    void set_lines(rules::Side side, std::int32_t lines) override {
        lines_shown[side] = lines;
        calls.push_back(std::string("lines ") + tag(side) + " " + std::to_string(lines));
    }
    std::string side_name(rules::Side side) const override { return names[index(side)]; }
    void log_attack(const rules::AttackLogEntry& entry) override { attack_log.push_back(entry); }
    void play_sound(std::string_view name) override {
        sounds.emplace_back(name);
        calls.push_back("sound " + std::string(name));
    }
    void stop_music() override {
        ++music_stops;
        calls.push_back("stop music");
    }
    void repaint_window_now() override { calls.push_back("repaint"); }
    void mark_winner(rules::Side side) override {
        marked_winners.push_back(side);
        calls.push_back(std::string("winner ") + tag(side));
    }
    void stop_game_clock() override {
        ++game_clock_stops;
        calls.push_back("stop Timer1");
    }
    void stop_move_timer() override {
        ++move_timer_stops;
        calls.push_back("stop Timer2");
    }
    void hide_game_window() override {
        window_hidden = true;
        calls.push_back("hide");
    }
    void show_message(const std::string& text) override {
        messages.push_back(text);
        calls.push_back("message " + text);
    }

    void piece_locked(rules::Side side, rules::PiecePlace place, int rows_cleared) override {
        events.push_back(std::string("locked ") + tag(side) + " " + std::to_string(place.piece) +
                         " at " + std::to_string(place.col) + "," + std::to_string(place.row) +
                         " rows " + std::to_string(rows_cleared));
    }
    void attack_sent(rules::Side from, int rows) override {
        events.push_back(std::string("attack from ") + tag(from) + " " + std::to_string(rows));
    }
    void game_over(rules::Side side) override {
        winner = side;
        calls_before_game_over = calls.size();
        events.push_back(std::string("game over, winner ") + tag(side));
    }

  private:
    static std::size_t index(rules::Side s) { return static_cast<std::size_t>(s); }
    static const char* tag(rules::Side s) {
        return s == rules::Side::player ? "player" : "computer";
    }
};

// A random source that replays a script of draws, so that tests pin holes and tiles exactly.
// Past the end of the script it keeps returning 0.
class ScriptedRandom : public rules::RandomSource {
  public:
    explicit ScriptedRandom(std::vector<std::uint32_t> draws = {}) : draws_(std::move(draws)) {}
    void reseed(std::uint32_t seed) override { seeds.push_back(seed); }
    std::uint32_t below(std::uint32_t n) override {
        bounds.push_back(n);
        const std::uint32_t v = next_ < draws_.size() ? draws_[next_++] : 0;
        return n ? v % n : 0;
    }
    std::vector<std::uint32_t> seeds;
    std::vector<std::uint32_t> bounds;  // the n of every draw, in order

  private:
    std::vector<std::uint32_t> draws_;
    std::size_t next_ = 0;
};

class FixedTimeOfDay : public rules::TimeOfDaySource {
  public:
    explicit FixedTimeOfDay(std::uint32_t ms = 0) : ms_(ms) {}
    std::uint32_t milliseconds_of_day() override { return ms_++; }

  private:
    std::uint32_t ms_;
};

}  // namespace kubrano::testing
