// SPDX-License-Identifier: GPL-3.0-or-later
// kubrano-sim replay: a recorded game checks out, a game that plays to another end is status 1
// with --check, and a file that is no readable replay is status 2 with the reason.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "sim_run.h"

namespace kubrano::tools {
namespace {

namespace fs = std::filesystem;

using testing::SimRun;
constexpr auto run = [](const std::vector<std::string>& args) { return testing::run_sim(args); };

struct ReplayFolder {
    fs::path dir = fs::temp_directory_path() /
                   ("kubrano-replay-test-" +
                    std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                    ::testing::UnitTest::GetInstance()->current_test_info()->name());

    ReplayFolder() { fs::remove_all(dir); }
    ~ReplayFolder() { fs::remove_all(dir); }

    std::string path(const std::string& name) const { return (dir / name).string(); }
    std::string read(const std::string& name) const {
        std::ifstream file(path(name), std::ios::binary);
        return {std::istreambuf_iterator<char>(file), {}};
    }
    std::string write(const std::string& name, const std::string& text) const {
        std::ofstream(path(name), std::ios::binary) << text;
        return path(name);
    }
};

std::string replace_line(std::string text, const std::string& start, const std::string& line) {
    const std::size_t at = text.find("\n" + start) + 1;
    const std::size_t end = text.find('\n', at);
    return text.replace(at, end - at, line);
}

TEST(KubranoSimReplay, ChecksRecordedGamesAndRefusesWhatIsNoReplay) {
    ReplayFolder folder;
    const SimRun recorded =
        run({"games", "--count", "2", "--seed", "9", "--record", folder.dir.string()});
    ASSERT_EQ(recorded.status, 0) << recorded.err;
    const std::string good = folder.read("game-000002.replay");
    ASSERT_FALSE(good.empty());

    std::string other_digest = good;
    const std::size_t digest = other_digest.find("digest=fnv1a64:") + 15;
    other_digest[digest] = other_digest[digest] == '0' ? '1' : '0';

    struct Case {
        const char* name;
        std::string text;
        bool check;
        int status;
        std::string out;  // found in standard output
        std::string err;  // found in standard error; empty for none
    };
    const Case cases[] = {
        {"a recorded game", good, true, 0, "digest: matches", ""},
        {"a changed digest without --check", other_digest, false, 0, "digest: differs", ""},
        {"a changed digest", other_digest, true, 1, "digest: differs", ""},
        {"a newer format", replace_line(good, "kubrano-replay", "kubrano-replay 7"), true, 2, "",
         "this replay is in format 7, and this version of Kubrano plays format 1 only"},
        {"another file", "[Main]\nNickname=Ann\n", true, 2, "", "this is not a Kubrano replay"},
        {"a broken event", replace_line(good, "0 activate", "0 activate 12"), true, 2, "",
         "activate takes no value"},
        {"a file cut short", good.substr(0, good.find("\nend\n") + 1), true, 2, "",
         "the file ends before its \"end\" line"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> args{"replay", folder.write("case.replay", c.text)};
        if (c.check) args.push_back("--check");
        const SimRun r = run(args);
        EXPECT_EQ(r.status, c.status) << r.out << r.err;
        EXPECT_NE(r.out.find(c.out), std::string::npos) << r.out;
        if (c.err.empty()) {
            EXPECT_EQ(r.err, "");
        } else {
            EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
        }
    }

    // The statistics of each side.
    const SimRun both =
        run({"replay", folder.path("game-000001.replay"), folder.path("game-000002.replay")});
    EXPECT_EQ(both.status, 0) << both.err;
    EXPECT_NE(both.out.find("Player: "), std::string::npos) << both.out;
    EXPECT_NE(both.out.find(" a minute, "), std::string::npos) << both.out;
    EXPECT_NE(both.out.find("2 replays: 2 match, 0 differ, 0 unreadable"), std::string::npos);
    EXPECT_EQ(run({"replay", folder.path("missing.replay")}).status, 2);
    // Easy's player draws from the game's generator outside the game's events.
    const SimRun easy =
        run({"games", "--count", "1", "--player", "easy", "--record", folder.path("easy")});
    EXPECT_EQ(easy.status, 2);
    EXPECT_NE(easy.err.find("--player easy"), std::string::npos) << easy.err;
}

}  // namespace
}  // namespace kubrano::tools
