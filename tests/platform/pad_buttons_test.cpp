// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/pad_buttons.h"

#include <SDL.h>
#include <gtest/gtest.h>

namespace kubrano::platform {
namespace {

// Settings files name pad buttons the way SDL does, so our table must never drift from SDL's.
TEST(PadButtonNames, EveryButtonBearsSdlsNameAndIsFoundByIt) {
    // The same number is cast to both enums, so PadButton must keep SDL's order as well as its
    // names.
    for (int b = 0; b < SDL_CONTROLLER_BUTTON_MAX; ++b) {
        const char* sdl_name =
            SDL_GameControllerGetStringForButton(static_cast<SDL_GameControllerButton>(b));
        ASSERT_NE(sdl_name, nullptr) << b;
        const auto button = static_cast<PadButton>(b);
        EXPECT_EQ(pad_button_name(button), sdl_name) << b;
        EXPECT_EQ(pad_button_from_name(sdl_name), button) << sdl_name;
    }
    // The loop stops at SDL's last button, so only this catches an extra one in our table.
    EXPECT_EQ(pad_button_count, SDL_CONTROLLER_BUTTON_MAX);
}

// Apart from case the whole text must match: the mere beginning "dp" and the trailing space in
// "dpleft " are both refused.
TEST(PadButtonNames, ReadingIgnoresCaseAndRefusesWhatIsNoButton) {
    const struct {
        const char* text;
        std::optional<PadButton> button;
    } cases[] = {
        {"A", PadButton::a},       {"DpLeft", PadButton::dpleft}, {"TOUCHPAD", PadButton::touchpad},
        {"", std::nullopt},        {"dp", std::nullopt},          {"dpleft ", std::nullopt},
        {"button1", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(pad_button_from_name(c.text), c.button) << c.text;
}

}  // namespace
}  // namespace kubrano::platform
