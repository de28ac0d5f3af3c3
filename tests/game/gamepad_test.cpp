// SPDX-License-Identifier: GPL-3.0-or-later
// Game controllers: the default buttons and the player's remapping, the repeat of a held
// direction, and a virtual pad (SDL's own) that plays the real game window, plugged in and out.

#include <SDL.h>
#include <gtest/gtest.h>

#include <QTest>

#include "game/game_window.h"
#include "game/gamepad_control.h"
#include "rules/piece_catalogue.h"
#include "support/play_fakes.h"
#include "window_table.h"

namespace kubrano::game {
namespace {

using platform::PadButton;
using platform::PadEvent;
using play::KeySlot;

TEST(GamepadMapping, DefaultsPlayWithTheDpadAndTheFaceButtons) {
    const GamepadMapping mapping;
    const std::pair<PadButton, std::optional<KeySlot>> expected[] = {
        {PadButton::dpleft, KeySlot::move_left}, {PadButton::dpright, KeySlot::move_right},
        {PadButton::dpdown, KeySlot::speed_up},  {PadButton::dpup, std::nullopt},
        {PadButton::a, KeySlot::rotate_left},    {PadButton::b, KeySlot::rotate_right},
        {PadButton::x, KeySlot::drop},           {PadButton::y, KeySlot::drop},
        {PadButton::start, KeySlot::pause},      {PadButton::back, std::nullopt},
    };
    for (const auto& [button, slot] : expected)
        EXPECT_EQ(mapping.slot(button), slot) << platform::pad_button_name(button);
}

TEST(GamepadMapping, SettingsRemapBySdlNamesAndReportWhatTheyCannotUse) {
    GamepadMapping mapping;
    const auto problems = mapping.apply({
        {"a", "drop"},
        {"LeftShoulder", "Rotate_Left"},  // names and actions ignore case
        {"x", "none"},
        {"z", "drop"},  // no such button
        {"b", "jump"},  // no such action
        {"dpleft", "move_right"},
    });
    EXPECT_EQ(mapping.slot(PadButton::a), KeySlot::drop);
    EXPECT_EQ(mapping.slot(PadButton::leftshoulder), KeySlot::rotate_left);
    EXPECT_EQ(mapping.slot(PadButton::x), std::nullopt);
    EXPECT_EQ(mapping.slot(PadButton::dpleft), KeySlot::move_right);
    EXPECT_EQ(mapping.slot(PadButton::b), KeySlot::rotate_right) << "a bad entry changes nothing";
    ASSERT_EQ(problems.size(), 2u);
    EXPECT_EQ(problems[0], "\"z\" is not a gamepad button");
    EXPECT_EQ(problems[1], "\"jump\" for gamepad button \"b\" is not an action");
}

// A key of the settings file is as long as the player makes it: the message quotes its start.
TEST(GamepadMapping, AHugeButtonOrActionNameIsQuotedShort) {
    const std::string huge(7'000'000, 'q');
    GamepadMapping mapping;
    const auto problems = mapping.apply({{huge, "drop"}, {"a", huge}});
    ASSERT_EQ(problems.size(), 2u);
    const std::string start = "\"" + std::string(40, 'q') + "...\" (and 6999960 more bytes)";
    EXPECT_EQ(problems[0], start + " is not a gamepad button");
    EXPECT_EQ(problems[1], start + " for gamepad button \"a\" is not an action");
}

TEST(GamepadKeys, AHeldDirectionRepeatsLikeAKeyAndOnlyTheLastOne) {
    GamepadKeys keys;
    const auto press = [&](PadButton b, bool down, std::int64_t t) {
        return keys.on_event(PadEvent{1, b, down}, t);
    };
    EXPECT_EQ(press(PadButton::dpleft, true, 0), KeySlot::move_left);
    EXPECT_EQ(keys.repeat_due(249), std::nullopt);
    EXPECT_EQ(keys.repeat_due(250), KeySlot::move_left);
    EXPECT_EQ(keys.repeat_due(279), std::nullopt);
    EXPECT_EQ(keys.repeat_due(280), KeySlot::move_left);
    // A poll a long while late gives one repeat, then the rate from there.
    EXPECT_EQ(keys.repeat_due(500), KeySlot::move_left);
    EXPECT_EQ(keys.repeat_due(510), std::nullopt);
    EXPECT_EQ(keys.repeat_due(530), KeySlot::move_left);

    // Down pressed meanwhile takes over; letting go of left does not stop it.
    EXPECT_EQ(press(PadButton::dpdown, true, 540), KeySlot::speed_up);
    EXPECT_EQ(press(PadButton::dpleft, false, 600), std::nullopt);
    EXPECT_EQ(keys.repeat_due(790), KeySlot::speed_up);
    EXPECT_EQ(press(PadButton::dpdown, false, 800), std::nullopt);
    EXPECT_EQ(keys.repeat_due(2000), std::nullopt);

    // A turn, a drop or a pause acts once, however long it is held; the same button on another
    // pad is another button.
    EXPECT_EQ(press(PadButton::a, true, 3000), KeySlot::rotate_left);
    EXPECT_EQ(keys.repeat_due(4000), std::nullopt);
    press(PadButton::dpright, true, 5000);
    keys.on_event(PadEvent{2, PadButton::dpright, false}, 5100);
    EXPECT_EQ(keys.repeat_due(5250), KeySlot::move_right);
}

// A pad of SDL's virtual kind, laid out as a game controller.
class VirtualPad {
  public:
    VirtualPad() {
        const int device =
            SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                      SDL_CONTROLLER_BUTTON_MAX, 0);
        EXPECT_GE(device, 0) << SDL_GetError();
        joystick_ = SDL_JoystickOpen(device);
        EXPECT_NE(joystick_, nullptr) << SDL_GetError();
        instance_ = SDL_JoystickInstanceID(joystick_);
    }
    ~VirtualPad() { unplug(); }

    void set(PadButton button, bool down) {
        SDL_JoystickSetVirtualButton(joystick_, static_cast<int>(button), down ? 1 : 0);
    }
    void tilt(SDL_GameControllerAxis axis, Sint16 value) {
        SDL_JoystickSetVirtualAxis(joystick_, axis, value);
    }
    void unplug() {
        if (!joystick_) return;
        SDL_JoystickClose(joystick_);
        joystick_ = nullptr;
        for (int i = 0; i < SDL_NumJoysticks(); ++i) {
            if (SDL_JoystickGetDeviceInstanceID(i) == instance_) SDL_JoystickDetachVirtual(i);
        }
    }

  private:
    SDL_Joystick* joystick_ = nullptr;
    SDL_JoystickID instance_ = -1;
};

struct PadTable : WindowTable {
    GamepadControl control{window, host.keys};

    void start() {
        WindowTable::start();
        // A piece of our own in the middle of the empty field: an upright Z.
        put_player_piece(2, 4, 3);
    }
    // A button pressed and let go, each change seen by one poll as the timer would.
    void tap(VirtualPad& pad, PadButton button) {
        pad.set(button, true);
        control.poll();
        pad.set(button, false);
        control.poll();
    }
};

TEST(VirtualGamepad, PlaysTheGameThroughThePlayersKeys) {
    PadTable t;
    ASSERT_TRUE(t.control.pads().available()) << t.control.pads().error();
    VirtualPad pad;
    t.control.poll();
    ASSERT_EQ(t.control.pads().attached(), 1) << "the pad plugged in is opened at the next poll";
    t.start();

    t.tap(pad, PadButton::dpleft);
    EXPECT_EQ(t.player().col, 3);
    t.tap(pad, PadButton::dpright);
    t.tap(pad, PadButton::dpright);
    EXPECT_EQ(t.player().col, 5);
    // The stick moves as the d-pad does, once it is past half way.
    pad.tilt(SDL_CONTROLLER_AXIS_LEFTX, 10'000);
    t.control.poll();
    EXPECT_EQ(t.player().col, 5);
    pad.tilt(SDL_CONTROLLER_AXIS_LEFTX, -30'000);
    t.control.poll();
    pad.tilt(SDL_CONTROLLER_AXIS_LEFTX, 0);
    t.control.poll();
    EXPECT_EQ(t.player().col, 4);
    t.tap(pad, PadButton::dpdown);
    EXPECT_EQ(t.player().row, 4);

    t.tap(pad, PadButton::a);
    EXPECT_EQ(t.player().piece, rules::rotate_left(2));
    t.tap(pad, PadButton::b);
    EXPECT_EQ(t.player().piece, 2);

    // Start is the pause key: while paused, every other button is ignored as keys are.
    t.tap(pad, PadButton::start);
    EXPECT_EQ(t.game().state().game_paused, 1);
    t.tap(pad, PadButton::dpleft);
    EXPECT_EQ(t.player().col, 4);
    t.tap(pad, PadButton::start);
    EXPECT_EQ(t.game().state().game_running, 1);

    // X drops the piece onto the floor, where it locks.
    t.tap(pad, PadButton::x);
    EXPECT_EQ(t.player().piece_in_play, 0);
    EXPECT_EQ(t.player().cells.at(4, 21), 1);
}

TEST(VirtualGamepad, ActsForTheKeyBoundNowAndOnlyOnAVisibleWindow) {
    PadTable t;
    VirtualPad pad;
    t.control.poll();
    t.start();
    // Move left bound to the key of move right: the button acts as that key does.
    t.host.keys[KeySlot::move_left] = t.host.keys[KeySlot::move_right];
    t.tap(pad, PadButton::dpleft);
    EXPECT_EQ(t.player().col, 5);
    // No key for the slot: the button does nothing.
    t.host.keys[KeySlot::speed_up] = 0;
    t.tap(pad, PadButton::dpdown);
    EXPECT_EQ(t.player().row, 3);
    // The window closed (the game goes on unseen): no key reaches it, no button either.
    t.window.hide();
    t.tap(pad, PadButton::x);
    EXPECT_EQ(t.player().piece_in_play, 1);
}

TEST(VirtualGamepad, HeldDirectionRepeatsAndUnpluggingLetsGo) {
    PadTable t;
    auto pad = std::make_unique<VirtualPad>();
    t.control.poll();
    t.start();
    t.player().col = 8;
    pad->set(PadButton::dpleft, true);
    // The control's own timer polls; the first repeat comes after 250 ms.
    QTest::qWait(400);
    EXPECT_LE(t.player().col, 6) << "held left moved once and repeated";

    // Pulled out while held: the held button is let go, nothing repeats any more.
    pad.reset();
    QTest::qWait(150);
    EXPECT_EQ(t.control.pads().attached(), 0);
    t.player().col = 8;
    QTest::qWait(300);
    EXPECT_EQ(t.player().col, 8);

    // Another pad plugged in during the game works at once.
    VirtualPad second;
    QTest::qWait(150);
    ASSERT_EQ(t.control.pads().attached(), 1);
    t.tap(second, PadButton::dpright);
    EXPECT_EQ(t.player().col, 9);
}

TEST(VirtualGamepad, APressCanBeTakenBeforeItActs) {
    PadTable t;
    VirtualPad pad;
    t.control.poll();
    t.start();
    int taken = 0;
    t.control.set_press_filter([&] { return ++taken == 1; });
    t.tap(pad, PadButton::dpleft);
    EXPECT_EQ(t.player().col, 4) << "the first press was taken";
    t.tap(pad, PadButton::dpleft);
    EXPECT_EQ(t.player().col, 3);
}

}  // namespace
}  // namespace kubrano::game
