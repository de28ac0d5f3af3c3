// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The check of a shared library before the dynamic loader maps it. The loader trusts the file it
// finds: one cut short is mapped all the same, and the first touch of a page past its end ends
// the program with SIGBUS, without a word; a named pipe under the library's name blocks the
// program for ever. The sound libraries are found first through LD_LIBRARY_PATH, which anyone
// may point anywhere, so the file the loader would take is found and looked at first.
//
// What is covered: a file that is no regular file, shorter than an ELF header, with no ELF
// magic, not a shared library of this system, whose program headers, loadable segments or
// section headers reach past its end. What is not: a file that passes and is changed between the
// check and the load, or while it is mapped; a file that is whole but wrong inside; a whole
// library in a subfolder for processor features that this processor lacks, which the loader
// passes over for a broken one further on; and the libraries that the checked one needs in turn.
//
// Plain C++ over the C library's loader interface.

#include <string>
#include <vector>

namespace kubrano::platform {

struct LibraryFile {
    enum class Verdict {
        loads,        // a whole shared library of this system
        passed_over,  // missing, unreadable, or for another class or machine: the loader looks on
        refused,      // the loader would stop here, fail or worse; `reason` says why
    };
    Verdict verdict = Verdict::passed_over;
    std::string reason;  // a phrase: "it is cut short: ..."
};

LibraryFile check_library_file(const std::string& path);

// The folders the loader searches, in its order, for a library this program opens by name:
// those of LD_LIBRARY_PATH and the program's own search paths, and the system's folders.
std::vector<std::string> library_search_path();

// The files under `name` that the loader may take from one of those folders: the folder's own,
// and those of the subfolders it looks in first, for the processor's features: each level of
// "glibc-hwcaps/", and the older "tls/" and platform subfolders ("x86_64/"), combined.
std::vector<std::string> library_candidates(const std::string& folder, const std::string& name);

// Empty when dlopen(name) may go ahead; otherwise the file that the loader might take, quoted,
// and what is wrong with it. The folders are looked at in the loader's order, and the first one
// that holds a whole library under the name ends the search; in that folder every candidate
// must be whole, since the processor decides which the loader takes. A library loaded already
// needs no look; one found in no folder of the search path is the system's, named in the
// loader's cache.
std::string refused_library(const std::string& name);

}  // namespace kubrano::platform
