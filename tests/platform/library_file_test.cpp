// SPDX-License-Identifier: GPL-3.0-or-later
// SDL and SDL_mixer found first through LD_LIBRARY_PATH: a copy cut short used to end the game
// with SIGBUS inside the loader, and a named pipe under the name stopped it for ever.
#include "platform/library_file.h"

#include <elf.h>
#include <gtest/gtest.h>
#include <link.h>
#include <sys/auxv.h>
#include <sys/stat.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "platform/sdl_library.h"
#include "platform/sound_fixtures.h"

namespace kubrano::platform {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;
using Verdict = LibraryFile::Verdict;

// Where this process loaded the library of that name from.
std::string loaded_path(const std::string& name) {
    std::string found;
    const auto look = [](dl_phdr_info* info, std::size_t, void* data) {
        auto& [wanted, path] = *static_cast<std::pair<const std::string*, std::string*>*>(data);
        const std::string_view loaded = info->dlpi_name == nullptr ? "" : info->dlpi_name;
        if (!loaded.ends_with("/" + *wanted)) return 0;
        *path = loaded;
        return 1;
    };
    std::pair<const std::string*, std::string*> data{&name, &found};
    dl_iterate_phdr(look, &data);
    return found;
}

Bytes read_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The system's library as bytes, and the places in it where a cut hurts.
struct RealLibrary {
    Bytes bytes;
    ElfW(Ehdr) header{};
    std::size_t inside_last_segment = 0;

    explicit RealLibrary(const std::string& path) : bytes(read_bytes(path)) {
        std::memcpy(&header, bytes.data(), sizeof header);
        for (std::size_t i = 0; i < header.e_phnum; ++i) {
            ElfW(Phdr) segment{};
            std::memcpy(&segment, bytes.data() + header.e_phoff + i * sizeof segment,
                        sizeof segment);
            if (segment.p_type == PT_LOAD)
                inside_last_segment = segment.p_offset + segment.p_filesz / 2;
        }
    }
    Bytes cut(std::size_t size) const { return Bytes(bytes.begin(), bytes.begin() + size); }
    Bytes changed(std::size_t at, std::uint8_t value) const {
        Bytes copy = bytes;
        copy[at] = value;
        return copy;
    }
};

// A broken copy of the library, made at `path`.
struct BrokenCase {
    const char* name;
    std::function<void(const std::string&)> make;
    Verdict verdict;
    const char* reason;
};

void write_bytes(const std::string& path, const Bytes& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
}

std::vector<BrokenCase> broken_copies_of(const RealLibrary& real) {
    const auto as = [](Bytes bytes) {
        return [bytes](const std::string& path) { write_bytes(path, bytes); };
    };
    return {
        {"a whole copy", as(real.bytes), Verdict::loads, ""},
        {"an empty file", as({}), Verdict::refused, "it is empty"},
        {"cut in the ELF header", as(real.cut(40)), Verdict::refused,
         "it is cut short: 40 bytes, less than an ELF header"},
        {"100 bytes", as(real.cut(100)), Verdict::refused,
         "it is cut short: its program headers reach byte"},
        {"cut after the ELF header", as(real.cut(sizeof real.header)), Verdict::refused,
         "it is cut short: its program headers reach byte"},
        {"cut in its loadable segments", as(real.cut(real.inside_last_segment)), Verdict::refused,
         "it is cut short: its loadable segments reach byte"},
        {"cut before its section headers", as(real.cut(real.header.e_shoff + 8)), Verdict::refused,
         "it is cut short: its section headers reach byte"},
        {"a text file", as(Bytes(100, 'x')), Verdict::refused, "it is no ELF library"},
        {"a short text file", as({'n', 'o', '\n'}), Verdict::refused, "it is no ELF library"},
        {"a program", as(real.changed(offsetof(ElfW(Ehdr), e_type), ET_EXEC)), Verdict::refused,
         "it is no shared library"},
        {"a folder", [](const std::string& path) { fs::create_directory(path); }, Verdict::refused,
         "it is a folder"},
        {"a named pipe", [](const std::string& path) { ASSERT_EQ(mkfifo(path.c_str(), 0600), 0); },
         Verdict::refused, "it is a named pipe, not a file"},
        // The loader looks on past these, as it does past 32-bit libraries beside 64-bit ones.
        {"another word size", as(real.changed(EI_CLASS, ELFCLASS32)), Verdict::passed_over,
         "it is built for another word size"},
        {"another machine",
         as(real.changed(offsetof(ElfW(Ehdr), e_machine),
                         static_cast<std::uint8_t>(real.header.e_machine + 1))),
         Verdict::passed_over, "it is built for another machine"},
    };
}

class LibraryFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(load_sdl()) << sdl_load_error();
        mixer = loaded_path(mixer_library_name);
        ASSERT_FALSE(mixer.empty());
    }
    std::string mixer;
    test::SoundFolder folder;
};

TEST_F(LibraryFileTest, EachBrokenCopyIsFoundOutBeforeTheLoaderMapsIt) {
    const RealLibrary real(mixer);
    EXPECT_EQ(check_library_file(mixer).verdict, Verdict::loads)
        << check_library_file(mixer).reason;
    int index = 0;
    for (const BrokenCase& c : broken_copies_of(real)) {
        SCOPED_TRACE(c.name);
        const std::string path = folder.path("copy" + std::to_string(index++));
        c.make(path);
        const LibraryFile file = check_library_file(path);
        EXPECT_EQ(file.verdict, c.verdict);
        EXPECT_TRUE(file.reason.starts_with(c.reason)) << file.reason;
    }
    EXPECT_EQ(check_library_file(folder.path("missing")).verdict, Verdict::passed_over);
}

TEST_F(LibraryFileTest, SdlItselfIsCheckedInTheFolderTheLoaderSearchesFirst) {
    QProcess probe;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    const QString first = QString::fromStdString(folder.path("first"));
    environment.insert("LD_LIBRARY_PATH", first + ":" + QString::fromStdString(folder.path("b")));
    fs::create_directory(folder.path("first"));
    // A named pipe that the loader would wait on for ever: the search must not open it.
    ASSERT_EQ(mkfifo(folder.path("first/" + std::string(sdl_library_name)).c_str(), 0600), 0);
    probe.setProcessEnvironment(environment);
    probe.start(KUBRANO_SDL_LOAD_PROBE);
    ASSERT_TRUE(probe.waitForFinished(30'000)) << "the probe hangs";
    EXPECT_EQ(probe.readAllStandardOutput().toStdString(),
              "cannot load SDL: \"" + folder.path("first/" + std::string(sdl_library_name)) +
                  "\": it is a named pipe, not a file\n");
}

// The real process, each time with one copy of SDL_mixer in a folder named first in
// LD_LIBRARY_PATH: it ends normally, having said what is wrong and with which file, or having
// loaded a copy that is whole, or the system's library past a copy that the loader passes over.
TEST_F(LibraryFileTest, AGameFindingABrokenLibraryFirstSaysWhatIsWrongAndEndsNormally) {
    const RealLibrary real(mixer);
    int index = 0;
    for (const BrokenCase& c : broken_copies_of(real)) {
        SCOPED_TRACE(c.name);
        const std::string libraries = folder.path("libraries" + std::to_string(index++));
        fs::create_directory(libraries);
        const std::string copy = libraries + "/" + mixer_library_name;
        c.make(copy);
        QProcess probe;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("LD_LIBRARY_PATH", QString::fromStdString(libraries));
        probe.setProcessEnvironment(environment);
        probe.start(KUBRANO_SDL_LOAD_PROBE);
        ASSERT_TRUE(probe.waitForFinished(30'000)) << "the probe hangs";
        EXPECT_EQ(probe.exitStatus(), QProcess::NormalExit) << "ended by a signal";
        const std::string said = probe.readAllStandardOutput().toStdString();
        if (c.verdict != Verdict::refused) {
            EXPECT_EQ(said, "loaded\n");
        } else {
            EXPECT_TRUE(said.starts_with("cannot load SDL_mixer: \"" + copy + "\": " + c.reason))
                << said;
            EXPECT_EQ(probe.exitCode(), 3);
        }
    }
}

// Before a folder of its path the loader looks in its subfolders for the processor's features,
// where a copy cut short ended the game just the same. Whichever of them the loader takes, each
// must be whole.
TEST_F(LibraryFileTest, ACopyInASubfolderForTheProcessorsFeaturesIsLookedAtToo) {
    const RealLibrary real(mixer);
    std::vector<std::string> subfolders{"glibc-hwcaps/x86-64-v2", "glibc-hwcaps/a-level", "tls"};
    if (const auto platform = getauxval(AT_PLATFORM); platform != 0) {
        const std::string name = reinterpret_cast<const char*>(platform);
        subfolders.insert(subfolders.end(), {name, "tls/" + name, name + "/" + name});
    }
    int index = 0;
    for (const std::string& subfolder : subfolders) {
        SCOPED_TRACE(subfolder);
        const std::string libraries = folder.path("libraries" + std::to_string(index++));
        fs::create_directories(libraries + "/" + subfolder);
        write_bytes(libraries + "/" + mixer_library_name, real.bytes);
        const std::string cut = libraries + "/" + subfolder + "/" + mixer_library_name;
        write_bytes(cut, real.cut(real.inside_last_segment));
        EXPECT_NE(std::find(library_candidates(libraries, mixer_library_name).begin(),
                            library_candidates(libraries, mixer_library_name).end(), cut),
                  library_candidates(libraries, mixer_library_name).end());

        QProcess probe;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("LD_LIBRARY_PATH", QString::fromStdString(libraries));
        probe.setProcessEnvironment(environment);
        probe.start(KUBRANO_SDL_LOAD_PROBE);
        ASSERT_TRUE(probe.waitForFinished(30'000)) << "the probe hangs";
        EXPECT_EQ(probe.exitStatus(), QProcess::NormalExit) << "ended by a signal";
        const std::string said = probe.readAllStandardOutput().toStdString();
        EXPECT_TRUE(said.starts_with("cannot load SDL_mixer: \"" + cut +
                                     "\": it is cut short: its loadable segments reach byte"))
            << said;
    }
}

}  // namespace
}  // namespace kubrano::platform
