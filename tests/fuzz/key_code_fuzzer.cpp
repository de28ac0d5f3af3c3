// SPDX-License-Identifier: GPL-3.0-or-later
// Any text as a key name from the settings file: it reads as a key code or as 0, and a code
// that has a name reads back from that name.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "main/key_names.h"

using namespace kubrano::frontend;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view name(reinterpret_cast<const char*>(data), size);
    const KeyCode code = key_code(name);
    const std::string back = key_name(code);
    if (!back.empty() && key_dialog_accepts(code) && key_code(back) != code) std::abort();
    return 0;
}
