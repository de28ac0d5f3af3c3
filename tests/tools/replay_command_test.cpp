// SPDX-License-Identifier: GPL-3.0-or-later
// kubrano-sim replay: a recorded game checks out, a game that plays to another end is status 1
// with --check, and a file that is no readable replay is status 2 with the reason.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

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

    const std::string lying_result = good.find("\nresult=player\n") != std::string::npos
                                         ? replace_line(good, "result=", "result=computer")
                                         : replace_line(good, "result=", "result=player");
    const std::string huge(30U << 20, 's');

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
        {"a summary that lies about the result", lying_result, true, 1,
         "summary: differs in result (the end state's digest is the recorded ", ""},
        {"figures no game reaches", replace_line(good, "pieces=", "pieces=2147483647,0"), true, 1,
         "summary: differs in pieces", ""},
        {"a strength word of 30 MB", replace_line(good, "strength=", "strength=" + huge), true, 2,
         "", "line 6: the line is longer than 512 bytes"},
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
            EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err.substr(0, 500);
        }
        // Whatever the file holds, the words about it stay short.
        EXPECT_LT(r.err.size(), 400U);
        EXPECT_LT(r.out.size(), 2000U);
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

// A disk that fills up under the recording: the game that could not be written is told, and
// leaves no temporary file behind. A file size limit stands in for the full disk (SIGXFSZ
// ignored, the write fails with EFBIG), in a child process so that the limit stays there.
TEST(KubranoSimGames, AFailedRecordingLeavesNoTemporaryFile) {
    ReplayFolder folder;
    fs::create_directories(folder.dir);
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        signal(SIGXFSZ, SIG_IGN);
        rlimit limit{};
        getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = 4096;  // a game's replay is larger
        setrlimit(RLIMIT_FSIZE, &limit);
        const SimRun r =
            run({"games", "--count", "2", "--seed", "9", "--record", folder.dir.string()});
        const bool told = r.err.find("cannot write") != std::string::npos;
        _exit(r.status == 0 ? 10 : told ? 0 : 11);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "10: the recording did not fail; 11: it failed untold";
    std::vector<std::string> left;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder.dir))
        left.push_back(entry.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{}) << "files left in the folder";
}

}  // namespace
}  // namespace kubrano::tools
