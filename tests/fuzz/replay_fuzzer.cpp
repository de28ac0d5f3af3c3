// SPDX-License-Identifier: GPL-3.0-or-later
// Any bytes as a replay file: reading them gives a replay or a message, never a crash; a replay
// that was read writes back as text that reads as the same replay, and it plays without a
// window to an end or to the event where it leaves the rules, without a fault.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "play/replay_check.h"
#include "play/replay_file.h"

using namespace kubrano;

namespace {

void check(bool condition, int line) {
    if (condition) return;
    std::fprintf(stderr, "replay_fuzzer: the check in line %d failed\n", line);
    std::abort();
}
#define CHECK(condition) check((condition), __LINE__)

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const play::ReplayRead read = play::read_replay(text);
    CHECK(read.replay.has_value() == (read.problem == play::ReplayProblem::none));
    if (!read.replay) {
        CHECK(!read.message.empty());
        return 0;
    }
    const std::string written = play::replay_text(*read.replay);
    const play::ReplayRead again = play::read_replay(written);
    CHECK(again.replay.has_value());
    CHECK(play::replay_text(*again.replay) == written);
    CHECK(again.replay->items == read.replay->items);

    const play::ReplayOutcome outcome = play::check_replay(*read.replay);
    CHECK(!outcome.matches || outcome.divergence.empty());
    return 0;
}
