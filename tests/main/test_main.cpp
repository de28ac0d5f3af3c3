// SPDX-License-Identifier: GPL-3.0-or-later
// The widget tests need an application; it lives on main's stack so that it is destroyed
// before the toolkit's statics are.

#include <gtest/gtest.h>

#include <QApplication>

#include "support/headless.h"

int main(int argc, char** argv) {
    kubrano::testing::use_headless_environment();
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
