// SPDX-License-Identifier: GPL-3.0-or-later
#include "lock_query.h"

#include <array>
#include <optional>
#include <ostream>
#include <string_view>
#include <vector>

#include "command_line_options.h"
#include "rules/chance.h"
#include "rules/game_state.h"
#include "rules/locking.h"
#include "rules/piece_catalogue.h"
#include "rules/silent_output.h"
#include "side_report.h"
#include "words/game_words.h"

namespace kubrano::tools {

namespace {

using rules::Side;

// Locks one piece on a given pair of fields and reports what follows. run_lock goes through fixed
// steps: parse_lock checks the arguments, set_up loads both fields and puts a falling piece on
// each side, and rules::place_piece then changes that state in place. LockRecorder gathers the log
// entries, sounds and winner during the call, and write_result prints them after the two sides. A
// Problem from the steps before the lock ends the run with nothing written to out.
constexpr std::string_view usage =
    "kubrano-sim lock --side player|computer --at P,C,R [--other P,C,R] [--seed S] "
    "PLAYER_FIELD COMPUTER_FIELD";

// The defaults are orientation 0 at the entry position, which a side keeps when the request gives
// it no placement.
struct Placement {
    int piece = 0;
    int col = rules::entry_col;
    int row = rules::entry_row;
};

struct LockRequest {
    Side side = Side::player;
    Placement at;
    Placement other;
    std::uint32_t seed = 1;
    std::array<std::string, 2> fields;  // player, computer
};

// Sound effects on and every sound present: every sound the lock sets off is heard, and the
// attack log is kept as plain text, one entry per line.
class LockRecorder final : public rules::SilentOutput {
  public:
    // Both lists keep the order of the calls, and write_result prints them in that order.
    std::vector<std::string> log;
    std::vector<std::string> sounds;

    std::string side_name(Side side) const override {
        return side == Side::player ? "Player" : "Computer";
    }
    void log_attack(const rules::AttackLogEntry& entry) override {
        log.push_back(words::GameWords::attack_log_text(entry).toStdString());
    }
    // The name is copied, since the text behind a view need not outlive the call.
    void play_sound(std::string_view name) override { sounds.emplace_back(name); }
    void game_over(Side side) override { winner = side; }

    // Empty until game_over is called; write_result prints an empty one as winner=none.
    std::optional<Side> winner;
};

// "P,C,R": an orientation 0..18 and a box corner inside the playable area.
std::optional<Problem> parse_placement(std::string_view option, std::string_view text,
                                       Placement& placement) {
    // Splits at every comma before anything is checked, so empty parts count: "3,4," gives three
    // parts and fails as a row without a number, while "3,4" fails on the number of parts.
    std::vector<std::string_view> parts;
    for (std::string_view rest = text;;) {
        const auto comma = rest.find(',');
        parts.push_back(rest.substr(0, comma));
        if (comma == std::string_view::npos) break;
        rest.remove_prefix(comma + 1);
    }
    if (parts.size() != 3)
        return Problem{std::string(option) + " needs P,C,R, got '" + std::string(text) + "'"};
    const std::string name(option);
    std::int64_t p = 0, c = 0, r = 0;
    if (auto problem =
            parse_in_range(name + " orientation", parts[0], 0, rules::orientation_count - 1, p))
        return problem;
    if (auto problem = parse_in_range(name + " column", parts[1], 0, rules::field_cols - 1, c))
        return problem;
    if (auto problem = parse_in_range(name + " row", parts[2], 0, rules::field_rows - 1, r))
        return problem;
    // Reached only when all three numbers are in range, so a failure leaves the placement as it
    // was. The ranges also let set_up narrow the values to bytes without loss.
    placement = {static_cast<int>(p), static_cast<int>(c), static_cast<int>(r)};
    return std::nullopt;
}

std::optional<Problem> parse_lock(const std::vector<std::string>& args, LockRequest& request) {
    ParsedOptions parsed;
    // The empty list means that this command has no switches.
    if (auto problem = parse_options(args, {"--side", "--at", "--other", "--seed"}, {}, parsed))
        return problem;
    const std::string* side = parsed.value("--side");
    if (!side) return Problem{"missing --side (" + std::string(usage) + ")"};
    if (*side == "player") {
        request.side = Side::player;
    } else if (*side == "computer") {
        request.side = Side::computer;
    } else {
        return Problem{"--side must be player or computer, got '" + *side + "'"};
    }
    const std::string* at = parsed.value("--at");
    if (!at) return Problem{"missing --at P,C,R"};
    if (auto problem = parse_placement("--at", *at, request.at)) return problem;
    // Without --other the second piece stays at its default place, and set_up still checks that it
    // fits there.
    if (const std::string* other = parsed.value("--other"))
        if (auto problem = parse_placement("--other", *other, request.other)) return problem;
    if (const std::string* seed = parsed.value("--seed")) {
        std::int64_t s = 0;
        // The upper limit makes the cast below lossless: 4294967295 is taken, 4294967296 is
        // refused.
        if (auto problem = parse_in_range("--seed", *seed, 0, UINT32_MAX, s)) return problem;
        request.seed = static_cast<std::uint32_t>(s);
    }
    if (parsed.positionals.size() != 2)
        return Problem{"needs two fields, PLAYER_FIELD and COMPUTER_FIELD, got " +
                       std::to_string(parsed.positionals.size())};
    // Both fields would read the same stream, and the first would use up the input meant for the
    // second.
    if (parsed.positionals[0] == "-" && parsed.positionals[1] == "-")
        return Problem{"only one field can come from standard input"};
    request.fields = {parsed.positionals[0], parsed.positionals[1]};
    return std::nullopt;
}

const char* side_word(Side side) {
    return side == Side::player ? "player" : "computer";
}

// Both sides as in a running game: fields, column tops, stack tops and the computer's profile
// from the field files, no lines yet, and the falling pieces where the request puts them.
std::optional<Problem> set_up(const LockRequest& request, std::istream& in,
                              rules::GameState& state) {
    // Both fields load before any piece is placed, so a bad computer field is reported ahead of a
    // player piece that does not fit.
    for (Side side : {Side::player, Side::computer}) {
        // Side serves as the index, so the order of fields must match the values of the enum.
        const std::string& path = request.fields[static_cast<std::size_t>(side)];
        if (const platform::Result<> loaded = load_field_file(path, in, state.side(side)); !loaded)
            return Problem{loaded.message()};
    }
    state.game_running = 1;
    state.attack_count = 0;
    for (Side side : {Side::player, Side::computer}) {
        rules::side_rec& s = state.side(side);
        const Placement& place = side == request.side ? request.at : request.other;
        s.lines = 0;
        s.topped_out = 0;
        s.piece = static_cast<std::uint8_t>(place.piece);
        s.col = static_cast<std::uint8_t>(place.col);
        s.row = static_cast<std::uint8_t>(place.row);
        s.piece_in_play = 1;
        // Each piece is tested against its own side's field, and both must fit although only one
        // will lock. A field that is filled at the entry position therefore needs an explicit
        // placement with --other.
        if (rules::collides(s, place.col, place.row, place.piece))
            return Problem{std::string("the ") + side_word(side) + " piece " +
                           std::to_string(place.piece) + " does not fit at column " +
                           std::to_string(place.col) + ", row " + std::to_string(place.row)};
    }
    return std::nullopt;
}

void write_result(const rules::GameState& state, const LockRecorder& recorder, std::ostream& out) {
    write_sides(state, out);
    for (const std::string& entry : recorder.log) out << "log: " << entry << '\n';
    for (const std::string& sound : recorder.sounds) out << "sound: " << sound << '\n';
    const char* winner = "none";
    if (recorder.winner) winner = *recorder.winner == Side::player ? "player" : "computer";
    out << "winner=" << winner << '\n';
}

}  // namespace

int run_lock(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
             std::ostream& err) {
    LockRequest request;
    if (auto problem = parse_lock(args, request)) return report_problem(err, *problem);
    rules::GameState state;
    if (auto problem = set_up(request, in, state)) return report_problem(err, *problem);

    LockRecorder recorder;
    // Seeded from the request, with 1 when no --seed is given, so that a run can be repeated with
    // the same chance.
    rules::Pcg32Random random(request.seed);
    rules::RulesContext ctx{recorder, random};
    // Only request.side locks its piece. The state and the recorder hold the outcome afterwards,
    // so write_result has to follow this call.
    rules::place_piece(state, request.side, rules::PlaceMode::lock, ctx);
    write_result(state, recorder, out);
    return exit_success;
}

}  // namespace kubrano::tools
