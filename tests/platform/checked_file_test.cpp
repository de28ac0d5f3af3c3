// SPDX-License-Identifier: GPL-3.0-or-later
// The one read of every file the program is given: what is not a regular file, or is larger than
// its kind allows, is refused at once with the file's name and the reason, and nothing blocks or
// throws.

#include "platform/checked_file.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QTemporaryDir>
#include <cstring>
#include <fstream>

namespace kubrano::platform {
namespace {

constexpr FileKind small_kind{"test file", 64};

class CheckedFileTest : public ::testing::Test {
  protected:
    std::string path(const std::string& name) const {
        return dir_.filePath(QString::fromStdString(name)).toStdString();
    }
    std::string write(const std::string& name, std::size_t bytes) const {
        std::ofstream(path(name), std::ios::binary) << std::string(bytes, 'k');
        return path(name);
    }
    std::string folder(const std::string& name) const {
        EXPECT_EQ(::mkdir(path(name).c_str(), 0700), 0);
        return path(name);
    }
    std::string link(const std::string& name, const std::string& target) const {
        EXPECT_EQ(::symlink(target.c_str(), path(name).c_str()), 0);
        return path(name);
    }
    std::string fifo(const std::string& name) const {
        EXPECT_EQ(::mkfifo(path(name).c_str(), 0600), 0);
        return path(name);
    }
    // A socket bound to a name in the folder; it lives as long as the test.
    std::string socket(const std::string& name) {
        socket_ = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const std::string file = path(name);
        std::strncpy(address.sun_path, file.c_str(), sizeof address.sun_path - 1);
        EXPECT_EQ(::bind(socket_, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
        return file;
    }
    ~CheckedFileTest() override {
        if (socket_ >= 0) ::close(socket_);
    }

  private:
    QTemporaryDir dir_;
    int socket_ = -1;
};

TEST_F(CheckedFileTest, RefusesWhatIsNoRegularFileOfItsSizeWithTheNameAndTheReason) {
    // Most are refused before a byte is read, so a file opened for streaming is refused alike.
    const struct {
        std::string file;
        const char* reason;
        bool known_when_opened = true;
    } cases[] = {
        {path("missing"), "it does not exist"},
        {link("dangling", path("nowhere")), "it does not exist"},
        {folder("folder"), "it is a folder"},
        {fifo("pipe"), "it is a named pipe, not a file"},
        {"/dev/zero", "it is a device, not a file"},
        {link("random", "/dev/urandom"), "it is a device, not a file"},
        {socket("socket"), "it is a socket, not a file"},
        {write("large", small_kind.max_bytes + 1),
         "it holds more than 64 bytes, too much for a test file"},
        // Files under /proc claim a size of 0 whatever they hold.
        {"/proc/self/maps", "it holds more than 64 bytes, too much for a test file", false},
        // Address 0 of its own memory is mapped for no process: the read itself fails.
        {"/proc/self/mem", "input/output error", false},
    };
    for (const auto& c : cases) {
        const std::string message =
            "Unable to read the test file \"" + c.file + "\": " + c.reason + ".";
        const Result<Bytes> read = read_checked_file(c.file, small_kind);
        EXPECT_FALSE(read) << c.file;
        EXPECT_EQ(read.message(), message);
        if (!c.known_when_opened) continue;
        const Result<CheckedFile> opened = open_checked_file(c.file, small_kind);
        EXPECT_FALSE(opened) << c.file;
        EXPECT_EQ(opened.message(), message);
    }
    const Result<Bytes> unnamed = read_checked_file("", small_kind);
    EXPECT_EQ(unnamed.message(), "No test file is named.");
    EXPECT_EQ(open_checked_file("", small_kind).message(), "No test file is named.");
}

TEST_F(CheckedFileTest, ReadsRegularFilesWholeUpToTheLimitAlsoThroughLinks) {
    const std::string full = write("full", small_kind.max_bytes);
    for (const std::string& file : {full, link("link", full), write("empty", 0)}) {
        const Result<Bytes> read = read_checked_file(file, small_kind);
        ASSERT_TRUE(read) << read.message();
        EXPECT_EQ(read->size(), file.ends_with("empty") ? 0u : small_kind.max_bytes) << file;
    }
    // Opened for streaming, the file is there to read from.
    const Result<CheckedFile> opened = open_checked_file(link("streamed", full), small_kind);
    ASSERT_TRUE(opened) << opened.message();
    EXPECT_EQ(opened->size(), small_kind.max_bytes);
    std::vector<std::uint8_t> streamed(small_kind.max_bytes + 1);
    EXPECT_EQ(::read(opened->fd(), streamed.data(), streamed.size()),
              static_cast<ssize_t>(small_kind.max_bytes));
    // A file that claims no size is read for what it holds.
    const Result<Bytes> status = read_checked_file("/proc/self/status", file_kind::settings);
    ASSERT_TRUE(status) << status.message();
    EXPECT_NE(std::string(status->begin(), status->end()).find("Pid:"), std::string::npos);
}

}  // namespace
}  // namespace kubrano::platform
