// SPDX-License-Identifier: GPL-3.0-or-later
#include "play/replay_check.h"

#include "play/replay_player.h"
#include "play/silent_view.h"
#include "play/stored_clock.h"
#include "rules/chance.h"

namespace kubrano::play {

namespace {

// The message runs the inputs recorded while it was open, as the modal box ran them.
class CheckView final : public SilentView {
  public:
    explicit CheckView(ReplayPlayer& player) : player_(player) {}
    void show_message(const std::string&) override { player_.run_message(); }

  private:
    ReplayPlayer& player_;
};

}  // namespace

ReplayOutcome check_replay(const Replay& replay) {
    ReplayPlayer player(replay);
    CheckView view(player);
    StoredClocks clocks;
    rules::Pcg32Random random;
    Game game(view, player, clocks.clocks(), random, player);
    player.begin(game);
    ReplayPlayer::Step step = ReplayPlayer::Step::delivered;
    while (step != ReplayPlayer::Step::finished && step != ReplayPlayer::Step::diverged)
        step = player.step();
    return {player.summary(), player.matches(), player.divergence()};
}

}  // namespace kubrano::play
