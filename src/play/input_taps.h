// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The two places where the game's flow meets the outside below its entry points: the time of
// day that reseeds the generator, and the modal message during which further events run. Each
// passes through unchanged and tells the game's input listener, if it has one.

#include <string>

#include "play/game_inputs.h"
#include "rules/chance.h"
#include "rules/game_output.h"

namespace kubrano::play {

class TimeOfDayTap final : public rules::TimeOfDaySource {
  public:
    TimeOfDayTap(rules::TimeOfDaySource& source, InputListener* const& listener)
        : source_(source), listener_(listener) {}

    std::uint32_t milliseconds_of_day() override {
        const std::uint32_t ms = source_.milliseconds_of_day();
        if (listener_) listener_->value_read(InputKind::time_of_day, ms);
        return ms;
    }

  private:
    rules::TimeOfDaySource& source_;
    InputListener* const& listener_;
};

// The window as the rules see it: every call goes on to the window; a message is told as it
// opens and as it closes.
class MessageTap final : public rules::GameScreen {
  public:
    MessageTap(rules::GameScreen& screen, InputListener* const& listener)
        : screen_(screen), listener_(listener) {}

    void show_message(const std::string& text) override;

    void show_field(rules::Side side, std::optional<rules::PiecePlace> falling) override {
        screen_.show_field(side, falling);
    }
    void paint_layer_cell(rules::Side side, int col, int row, int tile) override {
        screen_.paint_layer_cell(side, col, row, tile);
    }
    void remove_layer_rows(rules::Side side, int first, int n, int stack_top_before) override {
        screen_.remove_layer_rows(side, first, n, stack_top_before);
    }
    void raise_layer_rows(rules::Side side, int k, int stack_top_before) override {
        screen_.raise_layer_rows(side, k, stack_top_before);
    }
    void set_lines(rules::Side side, std::int32_t lines) override {
        screen_.set_lines(side, lines);
    }
    void log_attack(const rules::AttackLogEntry& entry) override { screen_.log_attack(entry); }
    void repaint_window_now() override { screen_.repaint_window_now(); }
    void mark_winner(rules::Side side) override { screen_.mark_winner(side); }
    void hide_game_window() override { screen_.hide_game_window(); }

  private:
    rules::GameScreen& screen_;
    InputListener* const& listener_;
};

inline void MessageTap::show_message(const std::string& text) {
    // A listener that came while the message was open never heard it open.
    InputListener* const listener = listener_;
    if (listener) listener->message_opened();
    screen_.show_message(text);
    if (listener && listener == listener_) listener->message_closed();
}

}  // namespace kubrano::play
