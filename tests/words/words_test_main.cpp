// SPDX-License-Identifier: GPL-3.0-or-later
// The application on the stack, so that a test can install a translation into it.
#include <gtest/gtest.h>

#include <QCoreApplication>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
