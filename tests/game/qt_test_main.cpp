// SPDX-License-Identifier: GPL-3.0-or-later
// The game window's tests need a QApplication for the whole run, on main's stack: one held in
// a static would outlive Qt's own globals and crash at exit.

#include <gtest/gtest.h>

#include <QApplication>

#include "support/headless.h"

int main(int argc, char** argv) {
    kubrano::testing::use_headless_environment();
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
