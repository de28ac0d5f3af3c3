// SPDX-License-Identifier: GPL-3.0-or-later
// The settings file stores keys by name, so every key the dialog accepts must read back as the
// same code, and the hand-editable names must resolve by the classic rules.

#include "main/key_names.h"

#include <gtest/gtest.h>

namespace kubrano::frontend {
namespace {

TEST(KeyNames, EveryAcceptedCodeReadsBackFromItsName) {
    int accepted = 0;
    for (int code = 0; code <= 0xFFFF; ++code) {
        const auto key = static_cast<KeyCode>(code);
        if (!key_dialog_accepts(key)) {
            EXPECT_EQ(key_name(key), "") << code;
            continue;
        }
        ++accepted;
        const std::string name = key_name(key);
        ASSERT_FALSE(name.empty()) << code;
        EXPECT_EQ(key_code(name), key) << name;
    }
    EXPECT_EQ(accepted, 43 + 10 + 12 + 25);
}

TEST(KeyNames, NamesFollowTheirRules) {
    const std::pair<KeyCode, const char*> cases[] = {
        {65, "A"},           {55, "7"},       {58, ":"},
        {101, "Numpad5"},    {96, "Numpad0"}, {106, "Multiply"},
        {112, "F1"},         {121, "F10"},    {123, "F12"},
        {27, "Escape"},      {17, "Control"}, {38, "Up"},
        {145, "ScrollLock"}, {9, ""},         {110, ""},
        {124, ""},           {91, ""},        {0, ""},
    };
    for (const auto& [code, name] : cases) EXPECT_EQ(key_name(code), name) << code;
}

TEST(KeyNames, HandWrittenNamesResolveByTheClassicRules) {
    const std::pair<const char*, KeyCode> cases[] = {
        {"F10", 121},
        {"F11", 122},
        {"F12", 123},
        {"F1", 112},
        {"End", 35},
        {"Alt", 18},
        {"a", 65},
        {"z", 90},
        {"Numpad7", 103},
        {"Numpadx", 96},  // a seven-letter name with "d" sixth is a keypad digit,
                          // else 0
        {"Keypad3", 99},
        {"Up", 38},  // every other two-letter name is Up, the only one ever
                     // written
        {"Xy", 38},
        {"F0", 38},
        {"space", 32},  // by table, without regard to case
        {"F13", 0},
        {"[", 0},
        {"", 0},
        {"Nothing", 0},
        {"\xc3\xa9", 0},  // one character, two bytes: not a two-letter name
    };
    for (const auto& [name, code] : cases) EXPECT_EQ(key_code(name), code) << name;
}

}  // namespace
}  // namespace kubrano::frontend
