// SPDX-License-Identifier: GPL-3.0-or-later
#include "simulator.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <ostream>
#include <type_traits>
#include <vector>

#include "invariants.h"
#include "play/computer_controller.h"
#include "play/game.h"
#include "play/game_recorder.h"
#include "play/player_autopilot.h"
#include "play/virtual_time.h"
#include "replay_files.h"
#include "rules/chance.h"
#include "side_report.h"
#include "simulated_window.h"

namespace kubrano::tools {

namespace {

// Plays whole games in virtual time and sums them up. run_games builds one Simulation, plays the
// games in it one after another, then has finish() copy the run-wide counters into the summary.
// Each step of the virtual time can fire clock callbacks, which drive the game or the autopilot
// and then pass through after_event, where the state is checked if asked. Lines, wins and attacks
// are added up game by game, while violations, replays and pieces gather in members for the whole
// run.
constexpr std::uint64_t day_ms = 24ULL * 60 * 60 * 1000;

// The window, the main window, the clocks and the player, set up once for a whole run, as the
// real program creates its game window once and plays every game in it.
class Simulation {
  public:
    // Members are initialized in the order of their declaration, so time_ exists before the clocks
    // it hands out, and the clocks before the game that takes them. The callbacks name game_ and
    // autopilot_ before those are built, which holds only because no clock is stepped until the
    // constructor is done.
    Simulation(const SimulationOptions& options, std::ostream& report)
        : options_(options),
          report_(report),
          time_(start_time_for_seed(options.seed)),
          host_(options.swiftfall),
          computer_([strength = options.computer] { return strength; }),
          random_(options.seed),
          timer1_(time_.add_clock(play::game_clock_start_ms,
                                  [this] {
                                      game_.Timer1Timer();
                                      after_event("Timer1");
                                  })),
          timer2_(time_.add_clock(play::move_timer_ms,
                                  [this] {
                                      game_.Timer2Timer();
                                      after_event("Timer2");
                                  })),
          timer3_(time_.add_clock(play::block_delay_ms,
                                  [this] {
                                      game_.Timer3Timer();
                                      after_event("Timer3");
                                  })),
          autopilot_clock_(time_.add_clock(play::PlayerAutopilot::move_period_ms,
                                           [this] {
                                               autopilot_.on_move_tick();
                                               after_event("player's key");
                                           })),
          game_(view_, host_, play::Clocks{timer1_, timer2_, timer3_}, random_, time_),
          autopilot_(keys_, autopilot_clock_,
                     options.player ? play::playing_as(*options.player) : play::AutopilotStyle{}) {
        game_.play_side(rules::Side::player, &autopilot_);
        game_.play_side(rules::Side::computer, &computer_);
        computer_.opponent().weights = options.computer_weights;
        game_.add_listener(watch_);
        game_.FormCreate();
        // An empty record_dir leaves recorder_ unset, so keep() is never reached.
        if (!options.record_dir.empty()) start_recording();
    }

    void play_game(std::uint64_t number, SimulationSummary& summary) {
        // Set before the game starts, since reports and the replay's file name both read it;
        // events are numbered afresh in each game.
        game_number_ = number;
        event_number_ = 0;
        game_.request_new_game();
        game_.FormActivate();
        after_event("game start");
        const std::uint64_t start = time_.now();
        rules::GameState& state = game_.state();
        // watch_ keeps the previous winner until a GameStarted event clears it, so the new game
        // must be under way before this loop first looks.
        while (!watch_.winner()) {
            // Measured from this game's start, because the virtual time runs on from game to game.
            // It is tested between steps, so the last step may end beyond the limit.
            if (time_.now() - start >= game_time_limit_ms) {
                report_unfinished();
                game_.stop();
                ++summary.unfinished;
                // Counted after report_unfinished(), which decides by the old count whether to
                // print: with 9 violations so far this one still appears, as the tenth.
                ++violations_;
                break;
            }
            time_.step();
        }
        if (const std::optional<rules::Side> winner = game_.take_ended_game()) {
            if (*winner == rules::Side::player) {
                ++summary.player_wins;
            } else {
                ++summary.computer_wins;
            }
        }
        // A game cut off at the limit is added here too and counts in games, so the means include
        // it.
        summary.player_lines += static_cast<std::uint64_t>(state.player().lines);
        summary.computer_lines += static_cast<std::uint64_t>(state.computer().lines);
        summary.attacks += static_cast<std::uint64_t>(state.attack_count);
        summary.virtual_ms += time_.now() - start;
        ++summary.games;
    }

    // Assigns rather than adds, since these counters already cover the whole run; call it after
    // the last game.
    void finish(SimulationSummary& summary) const {
        summary.replays_written = replays_written_;
        summary.record_error = record_error_;
        summary.pieces = watch_.pieces();
        summary.invariant_violations = violations_;
        summary.computer_no_move = view_.messages();
        summary.player_no_move = autopilot_.no_move_found();
    }

  private:
    // Every game becomes a replay file, as the game window's games do.
    void start_recording() {
        play::RecorderHooks hooks;
        // The hooks capture this and read the clock and the game number when they are called, not
        // when they are set up.
        hooks.now_ms = [this] { return time_.now(); };
        hooks.header = [this] {
            return simulated_replay_header(options_.swiftfall, options_.computer);
        };
        hooks.finished = [this](play::Replay&& replay) { keep(replay); };
        recorder_.emplace(game_, keys_, computer_, std::move(hooks));
    }

    void keep(const play::Replay& replay) {
        // The first failed write ends the saving for the rest of the run, but the games go on;
        // finish() passes on that first error and the number of files written before it.
        if (!record_error_.empty()) return;
        const std::string path =
            (std::filesystem::path(options_.record_dir) / simulated_replay_name(game_number_))
                .string();
        if (std::optional<std::string> error = write_replay_file(path, replay)) {
            record_error_ = *error;
        } else {
            ++replays_written_;
        }
    }

    void after_event(const char* event) {
        // Counted even with the checks off, because the time limit report prints it as well.
        ++event_number_;
        if (!options_.check) return;
        const InvariantInputs inputs{view_.log_entries(), watch_.computer_well_kept()};
        if (unchanged_since_last_check(inputs)) return;
        const std::vector<std::string> broken = broken_invariants(game_.state(), inputs);
        if (broken.empty()) return;
        // Decided before the new violations are added, so a batch that begins below the limit is
        // printed whole: with 8 so far and 2 broken, both appear, the count becomes 10 and the
        // closing notice follows. Later batches only raise the count.
        const bool print = violations_ < printed_violations;
        violations_ += broken.size();
        if (!print) return;
        for (const std::string& text : broken) report_event(event, "violation: " + text);
        report_state();
        if (violations_ >= printed_violations)
            report_ << "further violations are counted, not printed\n";
    }

    // An event that changed nothing (most entry ticks with swiftfall) cannot break what held
    // after the previous one. A byte that differs only in padding merely costs a check.
    bool unchanged_since_last_check(const InvariantInputs& inputs) {
        // Comparing and copying the state as raw bytes is only valid for a trivially copyable
        // type, so a member such as a string or a vector in GameState must stop the build here.
        static_assert(std::is_trivially_copyable_v<rules::GameState>);
        const rules::GameState& state = game_.state();
        // checked_once_ comes first because the stored copy means nothing until the first check
        // has filled it.
        const bool same = checked_once_ && inputs.log_entries == checked_inputs_.log_entries &&
                          inputs.computer_well_kept == checked_inputs_.computer_well_kept &&
                          std::memcmp(&state, &checked_state_, sizeof state) == 0;
        // Remembers the new state as a side effect, before its invariants are tested. A broken
        // state that then stays the same is therefore counted once and not at every event, and a
        // second call for the same event would answer true.
        if (!same) {
            std::memcpy(static_cast<void*>(&checked_state_), &state, sizeof state);
            checked_inputs_ = inputs;
            checked_once_ = true;
        }
        return same;
    }

    void report_event(const char* event, const std::string& text) {
        // The clock's own reading, which begins at the seed's time of day, not the time since the
        // game started. 1234056 ms is printed as "1234.056 s"; the padding to three digits keeps
        // the 56 from reading as .56.
        const std::uint64_t ms = time_.now();
        report_ << "game " << game_number_ << ", event " << event_number_ << " (" << event
                << ") at virtual time " << ms / 1000 << '.';
        char fraction[4];
        std::snprintf(fraction, sizeof fraction, "%03u", static_cast<unsigned>(ms % 1000));
        report_ << fraction << " s: " << text << '\n';
    }

    void report_state() {
        rules::GameState& s = game_.state();
        // The three numbers are piece, column and row, in that order.
        auto falling = [](const rules::side_rec& side) {
            return std::to_string(side.piece) + "," + std::to_string(side.col) + "," +
                   std::to_string(side.row) + (side.piece_in_play ? " in play" : " not in play");
        };
        report_ << "falling player=" << falling(s.player()) << " computer=" << falling(s.computer())
                << " attack_count=" << s.attack_count << " log_entries=" << view_.log_entries()
                << " level=" << int{s.level} << '\n';
        write_sides(s, report_);
    }

    void report_unfinished() {
        if (violations_ < printed_violations) {
            report_event("time limit", "violation: the game did not end within " +
                                           std::to_string(game_time_limit_ms / 1000) +
                                           " virtual seconds");
            report_state();
        }
    }

    SimulationOptions options_;
    // Only a reference: the stream must outlive the simulation.
    std::ostream& report_;
    play::VirtualTime time_;
    SimulatedView view_;
    SimulatedWatch watch_;
    SimulatedHost host_;
    // The keys a new player gets.
    const play::KeyBindings keys_ = play::first_start_keys();
    play::ComputerController computer_;
    rules::Pcg32Random random_;
    play::VirtualClock& timer1_;
    play::VirtualClock& timer2_;
    play::VirtualClock& timer3_;
    play::VirtualClock& autopilot_clock_;
    play::Game game_;
    play::PlayerAutopilot autopilot_;
    // Declared after the game, the keys and the computer it is built from, so it is destroyed
    // before them.
    std::optional<play::GameRecorder> recorder_;
    std::uint64_t replays_written_ = 0;
    std::string record_error_;
    std::uint64_t game_number_ = 0;
    std::uint64_t event_number_ = 0;
    std::uint64_t violations_ = 0;
    bool checked_once_ = false;
    // The state and inputs as last checked, meaningful once checked_once_ is true.
    rules::GameState checked_state_;
    InvariantInputs checked_inputs_;
};

// The scale converts units before averaging: 90500 ms over 2 games at scale 1000 gives "45.25". No
// games give "0.00" instead of a division by zero.
std::string mean(std::uint64_t total, std::uint64_t games, double scale = 1.0) {
    char text[32];
    const double value =
        games ? static_cast<double>(total) / scale / static_cast<double>(games) : 0;
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}

}  // namespace

// Outside the unnamed namespace because the strength table names its players with it too.
std::string player_name(const std::optional<computer::Strength>& player) {
    return player ? std::string(computer::strength_name(*player)) : "autopilot";
}

std::uint64_t start_time_for_seed(std::uint32_t seed) {
    // splitmix64: neighbouring seeds start at unrelated times of day.
    std::uint64_t z = seed + 0x9E3779B97F4A7C15ULL;
    // The products overflow on purpose; unsigned arithmetic wraps modulo 2^64. The final remainder
    // brings the result into 0 to 86399999.
    z = (z ^ (z >> 30U)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27U)) * 0x94D049BB133111EBULL;
    return (z ^ (z >> 31U)) % day_ms;
}

SimulationSummary run_games(const SimulationOptions& options, std::ostream& report,
                            const ProgressFn& progress) {
    const auto started = std::chrono::steady_clock::now();
    SimulationSummary summary;
    Simulation simulation(options, report);
    for (std::uint64_t i = 1; i <= options.count; ++i) {
        // Looked at only between games, so a game in play is finished first, and a stop set before
        // the first game leaves a summary of zero games.
        if (options.stop != nullptr && options.stop->load()) {
            summary.stopped = true;
            break;
        }
        simulation.play_game(i, summary);
        if (progress) progress(i, options.count);
    }
    simulation.finish(summary);
    if (options.name_sides)
        summary.sides = "computer=" + std::string(computer::strength_name(options.computer)) +
                        " player=" + player_name(options.player);
    // Includes setting up the simulation, and the progress calls as well, so slow progress output
    // lowers pieces_per_second.
    summary.wall_seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    return summary;
}

std::string format_summary(const SimulationSummary& s) {
    // The rate is cut to a whole number when printed: 1000 pieces in 0.3 s give 3333.
    const double per_second =
        s.wall_seconds > 0 ? static_cast<double>(s.pieces) / s.wall_seconds : 0.0;
    return (s.sides.empty() ? "" : s.sides + " ") + "games=" + std::to_string(s.games) +
           " player_wins=" + std::to_string(s.player_wins) +
           " computer_wins=" + std::to_string(s.computer_wins) +
           " mean_player_lines=" + mean(s.player_lines, s.games) +
           " mean_computer_lines=" + mean(s.computer_lines, s.games) +
           " mean_attacks=" + mean(s.attacks, s.games) +
           " mean_virtual_seconds=" + mean(s.virtual_ms, s.games, 1000.0) +
           " pieces=" + std::to_string(s.pieces) +
           " pieces_per_second=" + std::to_string(static_cast<std::uint64_t>(per_second)) +
           " invariant_violations=" + std::to_string(s.invariant_violations);
}

}  // namespace kubrano::tools
