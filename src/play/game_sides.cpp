// SPDX-License-Identifier: GPL-3.0-or-later
// What a side's controller does with its side: a person's actions, the fall, the entries.
#include "play/game.h"
#include "rules/end_of_game.h"
#include "rules/locking.h"
#include "rules/piece_catalogue.h"

namespace kubrano::play {

using rules::PlaceMode;
using rules::Side;

void Game::act(Side side, SideAction action) {
    rules::GameState& s = state_;
    // game_on() holds during a pause too, which is what lets the pause action lift it. Even that
    // action needs a piece in play.
    if (!game_on() || !s.side(side).piece_in_play) return;
    switch (action) {
        case SideAction::rotate_left:
            rotate(side, true);
            break;
        case SideAction::rotate_right:
            rotate(side, false);
            break;
        case SideAction::drop:
            // A drop that arrives while another action is still being handled is ignored, and
            // that action's flag is left to it.
            if (s.key_in_progress) return;
            drop(side);
            break;
        case SideAction::move_right:
            move(side, +1);
            break;
        case SideAction::move_left:
            move(side, -1);
            break;
        case SideAction::speed_up:
            speed_up(side);
            break;
        case SideAction::pause:
            flip_pause();
            break;
        case SideAction::none:
            break;
    }
    // The one place that lowers the flag the actions raise. They may return early themselves, but
    // a new early exit from this switch would leave it set and block later drops.
    s.key_in_progress = 0;
}

void Game::rotate(Side side, bool left) {
    rules::GameState& s = state_;
    if (s.rotation_in_progress) return;
    s.key_in_progress = 1;
    // Has to be lowered again at the end: a return added in between would block every later turn,
    // on both sides, until the next game's reset.
    s.rotation_in_progress = 1;
    rules::side_rec& p = s.side(side);
    const int turned = left ? rules::rotate_left(p.piece) : rules::rotate_right(p.piece);
    // Orientation 0 is left alone: no turn, no redraw and no sound.
    if (p.piece != 0) {
        bool turn = !rules::collides(p, p.col, p.row, turned);
        // A turn that would reach into the right wall may still fit flush against it.
        if (!turn && p.col + rules::width(turned) >= rules::field_cols) {
            // In a field 12 columns wide, a piece at column 10 that turns 4 wide would reach
            // column 14, so it is tried at column 8 instead. The row stays the same, and if that
            // place is taken too the turn is dropped.
            const int flush = rules::field_cols - rules::width(turned);
            if (!rules::collides(p, flush, p.row, turned)) {
                p.col = static_cast<std::uint8_t>(flush);
                turn = true;
            }
        }
        if (turn) {
            p.piece = static_cast<std::uint8_t>(turned);
            show(side);
            host_.play_sound("rotate_piece");
        }
    }
    s.rotation_in_progress = 0;
}

void Game::drop(Side side) {
    state_.key_in_progress = 1;
    rules::side_rec& p = state_.side(side);
    // The row is moved straight to the landing place without a show in between; lock then settles
    // the piece there.
    p.row = static_cast<std::uint8_t>(rules::landing_row(p.cells, p.col, p.row, p.piece));
    lock(side);
    host_.play_sound("immediate_piece_drop");
    piece_gone(side);
}

void Game::move(Side side, int dir) {
    state_.key_in_progress = 1;
    rules::side_rec& p = state_.side(side);
    // At the left edge the move ends here, so collides is not asked about column -1. The right
    // edge is left to collides.
    if (dir < 0 && p.col == 0) return;
    if (!rules::collides(p, p.col + dir, p.row, p.piece)) {
        p.col = static_cast<std::uint8_t>(p.col + dir);
        show(side);
    }
}

// Moves one row at most and does not lock: a piece that already rests stays in play until fall or
// drop settles it.
void Game::speed_up(Side side) {
    state_.key_in_progress = 1;
    rules::side_rec& p = state_.side(side);
    if (!rules::collides(p, p.col, p.row + 1, p.piece)) {
        ++p.row;
        show(side);
    }
}

// Unlike act, this does not check for a piece in play, so the caller must.
void Game::fall(Side side) {
    rules::side_rec& p = state_.side(side);
    if (!rules::collides(p, p.col, p.row + 1, p.piece)) {
        ++p.row;
        show(side);
    } else {
        lock(side);
        host_.play_sound("piece_hits_bottom");
        // Comes after lock, which works on the piece's place; from here on spawn_piece may bring
        // the next one.
        piece_gone(side);
    }
}

void Game::piece_gone(Side side) {
    state_.side(side).piece_in_play = 0;
    view_.piece_gone(side);
}

void Game::spawn_piece(Side side) {
    if (state_.side(side).piece_in_play) return;
    enter_piece(side);
    show(side);
}

void Game::enter_piece(Side side) {
    rules::side_rec& s = state_.side(side);
    // The previewed piece must be taken over before the draw below overwrites it.
    s.piece = s.next_piece;
    s.next_piece = rules::draw_orientation(random_, time_of_day_);
    view_.draw_preview(side, s.next_piece);
    s.col = rules::entry_col;
    s.row = rules::entry_row;
    // Counted before the event is told, so a listener that reads entries() from it sees this piece
    // included.
    ++entries_[index(side)];
    listeners_.tell(PieceEntered{side, s.piece});
    // Outside a running game a blocked entry ends nothing, and the piece still enters. topped_out
    // marks the blocked side before end_game gets the state.
    if (rules::collides(s, rules::entry_col, rules::entry_row, s.piece) && state_.game_running) {
        s.topped_out = 1;
        rules::end_game(state_, *this);
    }
    // The blocked piece is in play all the same, and is shown under the cells it overlaps.
    s.piece_in_play = 1;
}

void Game::show(Side side) {
    rules::place_piece(state_, side, PlaceMode::show, ctx_);
}

void Game::lock(Side side) {
    rules::place_piece(state_, side, PlaceMode::lock, ctx_);
}

}  // namespace kubrano::play
