// SPDX-License-Identifier: GPL-3.0-or-later
// The platform's timers and its hand-over from the audio thread need a Qt application with an
// event loop, which must live on main's stack rather than in a static.
#include <gtest/gtest.h>

#include <QCoreApplication>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
