// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Tests draw offscreen and play their sounds into nothing, whoever runs them. CTest sets both for
// each test it runs, but a test program that holds a Qt application on main's stack makes it
// before it lists its tests too, and the listing has no such help. What the caller set stands.

#include <QtGlobal>

namespace kubrano::testing {

inline void use_headless_environment() {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    if (!qEnvironmentVariableIsSet("SDL_AUDIODRIVER")) qputenv("SDL_AUDIODRIVER", "dummy");
}

}  // namespace kubrano::testing
