// SPDX-License-Identifier: GPL-3.0-or-later
// The nickname box refuses what would break the stored winlist: ";" and overlong names.

#include "main/nickname_input.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>

namespace kubrano::frontend {
namespace {

TEST(NicknameInput, RefusesSemicolonsAndStopsAtFortyCharacters) {
    QLineEdit edit;
    restrict_nickname_input(edit);
    QTest::keyClicks(&edit, QStringLiteral("An;na"));
    EXPECT_EQ(edit.text(), u"Anna");
    edit.clear();
    QTest::keyClicks(&edit, QString(45, u'x'));
    EXPECT_EQ(edit.text(), QString(40, u'x'));
}

}  // namespace
}  // namespace kubrano::frontend
