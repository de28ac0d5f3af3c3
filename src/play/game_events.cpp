// SPDX-License-Identifier: GPL-3.0-or-later
#include "play/game_events.h"

#include <algorithm>

namespace kubrano::play {

void GameListeners::add(GameListener& listener) {
    if (std::find(listeners_.begin(), listeners_.end(), &listener) == listeners_.end())
        listeners_.push_back(&listener);
}

void GameListeners::remove(GameListener& listener) {
    std::erase(listeners_, &listener);
}

void GameListeners::tell(const GameEvent& event) const {
    // A listener may leave while it is told; the others are told all the same.
    const std::vector<GameListener*> now = listeners_;
    for (GameListener* listener : now) {
        if (std::find(listeners_.begin(), listeners_.end(), listener) != listeners_.end())
            listener->on_game_event(event);
    }
}

}  // namespace kubrano::play
