// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/library_file.h"

#include <dlfcn.h>
#include <elf.h>
#include <fcntl.h>
#include <link.h>
#include <sys/auxv.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string_view>

namespace kubrano::platform {
namespace {

namespace fs = std::filesystem;
using Header = ElfW(Ehdr);
using ProgramHeader = ElfW(Phdr);
using Verdict = LibraryFile::Verdict;

// The ELF header of the C library this program runs on, as it lies in memory: a library must
// match its class, byte order and machine. Were it not found, every library would count as one
// for another machine, and the loader would decide alone, as it did before this check.
const Header& own_header() {
    static const Header header = [] {
        Header copy{};
        Dl_info info{};
        if (dladdr(reinterpret_cast<void*>(&dlopen), &info) != 0 && info.dli_fbase != nullptr)
            std::memcpy(&copy, info.dli_fbase, sizeof copy);
        return copy;
    }();
    return header;
}

LibraryFile refused(std::string reason) {
    return {Verdict::refused, std::move(reason)};
}

LibraryFile passed_over(std::string reason) {
    return {Verdict::passed_over, std::move(reason)};
}

// Why a file of this type is no library the loader can map; empty for a regular file. The
// loader would wait for ever on a named pipe and fail on the others.
std::string refused_type(mode_t mode) {
    if (S_ISREG(mode)) return {};
    if (S_ISDIR(mode)) return "it is a folder";
    if (S_ISFIFO(mode)) return "it is a named pipe, not a file";
    return "it is not a regular file";
}

class OpenFile {
  public:
    explicit OpenFile(const std::string& path)
        : fd_(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC)) {}
    ~OpenFile() {
        if (fd_ >= 0) ::close(fd_);
    }
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;

    int fd() const { return fd_; }
    // All `count` bytes at `at`, or false.
    bool read(void* out, std::size_t count, std::uint64_t at) const {
        auto* bytes = static_cast<unsigned char*>(out);
        std::size_t done = 0;
        while (done < count) {
            const ssize_t got =
                ::pread(fd_, bytes + done, count - done, static_cast<off_t>(at + done));
            if (got <= 0) return false;
            done += static_cast<std::size_t>(got);
        }
        return true;
    }

  private:
    int fd_;
};

// The end of a part of the file that starts at `offset` and holds `bytes`, checked against its
// size: empty when it lies within.
std::string past_the_end(std::string_view what, std::uint64_t offset, std::uint64_t bytes,
                         std::uint64_t size) {
    if (bytes <= size && offset <= size - bytes) return {};
    const std::uint64_t end = offset > UINT64_MAX - bytes ? UINT64_MAX : offset + bytes;
    return "it is cut short: its " + std::string(what) + " reach byte " + std::to_string(end) +
           ", and it holds " + std::to_string(size);
}

// A whole ELF header, in the order the loader looks at it: what it passes over, and what ends
// its search.
LibraryFile check_header(const Header& header, std::uint64_t size) {
    const Header& own = own_header();
    if (header.e_ident[EI_CLASS] != own.e_ident[EI_CLASS])
        return passed_over("it is built for another word size");
    if (header.e_ident[EI_DATA] != own.e_ident[EI_DATA] ||
        header.e_ident[EI_VERSION] != EV_CURRENT || header.e_version != EV_CURRENT)
        return refused("it is no library of this system");
    if (header.e_machine != own.e_machine) return passed_over("it is built for another machine");
    if (header.e_type != ET_DYN) return refused("it is no shared library");
    if (header.e_phentsize != sizeof(ProgramHeader))
        return refused("its program headers are not of this system");
    if (std::string why = past_the_end("program headers", header.e_phoff,
                                       std::uint64_t{header.e_phnum} * sizeof(ProgramHeader), size);
        !why.empty())
        return refused(why);
    return {Verdict::loads, {}};
}

LibraryFile check_segments(const OpenFile& file, const Header& header, std::uint64_t size) {
    std::vector<ProgramHeader> segments(header.e_phnum);
    if (!file.read(segments.data(), segments.size() * sizeof(ProgramHeader), header.e_phoff))
        return refused("its program headers cannot be read");
    for (const ProgramHeader& segment : segments) {
        if (segment.p_type != PT_LOAD) continue;
        // Mapped beyond the file, a page would end the program when it is touched.
        if (std::string why =
                past_the_end("loadable segments", segment.p_offset, segment.p_filesz, size);
            !why.empty())
            return refused(why);
    }
    // The section headers are not loaded, but they are the last thing in the file: their end is
    // the end of a file that is whole.
    if (header.e_shoff != 0) {
        const std::uint64_t bytes = std::max<std::uint64_t>(header.e_shnum, 1) * header.e_shentsize;
        if (std::string why = past_the_end("section headers", header.e_shoff, bytes, size);
            !why.empty())
            return refused(why);
    }
    return {Verdict::loads, {}};
}

bool loaded_already(const std::string& name) {
    const auto same_name = [](dl_phdr_info* info, std::size_t, void* wanted) {
        const std::string_view path = info->dlpi_name == nullptr ? "" : info->dlpi_name;
        const std::string_view file = path.substr(path.rfind('/') + 1);
        return file == *static_cast<const std::string*>(wanted) ? 1 : 0;
    };
    return dl_iterate_phdr(same_name, const_cast<std::string*>(&name)) != 0;
}

}  // namespace

LibraryFile check_library_file(const std::string& path) {
    // Looked at before opening: opening a named pipe would wait for a writer.
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return passed_over("it cannot be found");
    if (std::string why = refused_type(info.st_mode); !why.empty()) return refused(why);
    const OpenFile file(path);
    if (file.fd() < 0) return passed_over("it cannot be opened");
    // Whatever was opened may have replaced the file since the look above.
    if (::fstat(file.fd(), &info) != 0) return passed_over("it cannot be opened");
    if (std::string why = refused_type(info.st_mode); !why.empty()) return refused(why);
    const auto size = static_cast<std::uint64_t>(info.st_size);

    if (size == 0) return refused("it is empty");
    Header header{};
    const std::size_t head = std::min<std::uint64_t>(size, sizeof header);
    if (!file.read(&header, head, 0)) return refused("it cannot be read");
    if (std::memcmp(header.e_ident, ELFMAG, std::min<std::size_t>(head, SELFMAG)) != 0)
        return refused("it is no ELF library");
    if (head < sizeof header)
        return refused("it is cut short: " + std::to_string(size) +
                       " bytes, less than an ELF header");
    if (LibraryFile checked = check_header(header, size); checked.verdict != Verdict::loads)
        return checked;
    return check_segments(file, header, size);
}

std::vector<std::string> library_search_path() {
    std::vector<std::string> folders;
    void* self = dlopen(nullptr, RTLD_LAZY);
    if (self == nullptr) return folders;
    Dl_serinfo sizes{};
    if (dlinfo(self, RTLD_DI_SERINFOSIZE, &sizes) == 0) {
        // The loader fills one block: the list, then the names it points to.
        std::vector<std::max_align_t> block(sizes.dls_size / sizeof(std::max_align_t) + 1);
        auto* list = reinterpret_cast<Dl_serinfo*>(block.data());
        if (dlinfo(self, RTLD_DI_SERINFOSIZE, list) == 0 &&
            dlinfo(self, RTLD_DI_SERINFO, list) == 0) {
            for (unsigned i = 0; i < list->dls_cnt; ++i)
                folders.emplace_back(list->dls_serpath[i].dls_name);
        }
    }
    dlclose(self);
    return folders;
}

std::vector<std::string> library_candidates(const std::string& folder, const std::string& name) {
    const std::string base = folder.empty() || folder.back() == '/' ? folder : folder + "/";
    std::vector<std::string> subfolders{""};
    // The older subfolders: "tls" and the platform's name, alone and combined, three deep.
    std::vector<std::string> legacy{"tls"};
    if (const auto platform = getauxval(AT_PLATFORM); platform != 0)
        legacy.emplace_back(reinterpret_cast<const char*>(platform));
    for (std::size_t from = 0, depth = 0; depth < 3; ++depth) {
        const std::size_t to = subfolders.size();
        for (std::size_t i = from; i < to; ++i) {
            for (const std::string& part : legacy) subfolders.push_back(subfolders[i] + part + "/");
        }
        from = to;
    }
    // The levels of glibc-hwcaps, whichever this machine supports: the loader knows which.
    std::error_code error;
    for (const fs::directory_entry& level : fs::directory_iterator(base + "glibc-hwcaps", error))
        subfolders.push_back("glibc-hwcaps/" + level.path().filename().string() + "/");
    std::vector<std::string> candidates;
    for (const std::string& subfolder : subfolders) candidates.push_back(base + subfolder + name);
    return candidates;
}

std::string refused_library(const std::string& name) {
    if (loaded_already(name)) return {};
    for (const std::string& folder : library_search_path()) {
        // Every file the loader might take from this folder must be whole: which of them it
        // takes depends on what the processor supports.
        bool found = false;
        for (const std::string& path : library_candidates(folder, name)) {
            const LibraryFile file = check_library_file(path);
            if (file.verdict == Verdict::refused) return "\"" + path + "\": " + file.reason;
            found = found || file.verdict == Verdict::loads;
        }
        if (found) return {};
    }
    return {};
}

}  // namespace kubrano::platform
