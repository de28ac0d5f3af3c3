// SPDX-License-Identifier: GPL-3.0-or-later
// Keys are bound through a modal dialog driven by real key events: exactly the listed keys are
// taken, every other one (Tab included) leaves the dialog waiting, and no key but an accepted
// one closes it.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <functional>

#include "main/key_config_group.h"
#include "main/key_dialog.h"

namespace kubrano::frontend {
namespace {

using play::KeySlot;

struct Press {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
};

// Once the key dialog is up, sends the presses to it, noting before each whether the dialog
// still waits. A dialog still open after the last press is closed so that the test ends.
class DialogKeys {
  public:
    explicit DialogKeys(KeyDialog& dialog) : dialog_(dialog) {}

    void send_when_open(std::vector<Press> presses) {
        QTimer::singleShot(0, [this, presses] {
            if (QApplication::activeModalWidget() != &dialog_) return;
            ++openings;
            EXPECT_TRUE(QTest::qWaitForWindowActive(&dialog_));
            for (const Press& press : presses) {
                open_before_press.push_back(dialog_.isVisible());
                QTest::keyClick(&dialog_, press.key, press.modifiers);
            }
            left_open = dialog_.isVisible();
            if (left_open) dialog_.done(QDialog::Rejected);
        });
    }

    int openings = 0;
    std::vector<bool> open_before_press;
    bool left_open = false;

  private:
    KeyDialog& dialog_;
};

class KeyConfigurationTest : public ::testing::Test {
  protected:
    KeyConfigurationTest() : group_(bindings_, dialog_, &window_) {
        window_.resize(400, 300);
        window_.show();
        window_.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window_));
    }

    play::KeyBindings bindings_;
    KeyDialog dialog_;
    QWidget window_;
    KeyConfigGroup group_;
};

TEST_F(KeyConfigurationTest, TheDialogTakesExactlyTheListedKeys) {
    struct Case {
        Press press;
        play::KeyCode code;
        const char* name;
    };
    const Case cases[] = {
        {{Qt::Key_A}, 65, "A"},
        {{Qt::Key_7}, 55, "7"},
        {{Qt::Key_5, Qt::KeypadModifier}, 101, "Numpad5"},
        {{Qt::Key_Asterisk, Qt::KeypadModifier}, 106, "Multiply"},
        {{Qt::Key_F12}, 123, "F12"},
        {{Qt::Key_F1}, 112, "F1"},
        {{Qt::Key_Escape}, 27, "Escape"},  // an ordinary key here, not a way out
        {{Qt::Key_Return}, 13, "Enter"},
        {{Qt::Key_Alt}, 18, "Alt"},
        {{Qt::Key_Control}, 17, "Control"},
    };
    // Keys to be ignored, pressed before each accepted one.
    const std::vector<Press> ignored = {
        {Qt::Key_Tab}, {Qt::Key_Backtab}, {Qt::Key_Period, Qt::KeypadModifier},
        {Qt::Key_F13}, {Qt::Key_Meta},    {Qt::Key_Semicolon},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DialogKeys keys(dialog_);
        std::vector<Press> presses = ignored;
        presses.push_back(c.press);
        keys.send_when_open(presses);
        group_.capture_key(KeySlot::drop);
        EXPECT_EQ(keys.openings, 1);
        EXPECT_EQ(keys.open_before_press, std::vector<bool>(presses.size(), true));
        EXPECT_FALSE(keys.left_open);
        EXPECT_EQ(dialog_.captured_key(), c.code);
        EXPECT_EQ(bindings_[KeySlot::drop], c.code);
        EXPECT_EQ(group_.field(KeySlot::drop)->text().toStdString(), c.name);
    }
}

TEST_F(KeyConfigurationTest, NothingButAnAcceptedKeyClosesTheDialog) {
    DialogKeys keys(dialog_);
    bool closed_by_request = true;
    QTimer::singleShot(0, [&] {
        EXPECT_TRUE(QTest::qWaitForWindowActive(&dialog_));
        closed_by_request = dialog_.close();
        QTest::keyClick(&dialog_, Qt::Key_Tab);
        EXPECT_TRUE(dialog_.isVisible());
        EXPECT_EQ(QApplication::focusWidget(), &dialog_);  // Tab moved no focus
        QTest::keyClick(&dialog_, Qt::Key_Space);
    });
    group_.capture_key(KeySlot::pause);
    EXPECT_FALSE(closed_by_request);
    EXPECT_EQ(bindings_[KeySlot::pause], 32);

    // A dialog that ends without a key (the program quitting) binds nothing.
    keys.send_when_open({{Qt::Key_Tab}});
    group_.capture_key(KeySlot::pause);
    EXPECT_TRUE(keys.left_open);
    EXPECT_EQ(bindings_[KeySlot::pause], 32);
}

TEST_F(KeyConfigurationTest, TheDialogLooksAsSpecified) {
    EXPECT_EQ(dialog_.windowTitle(), u"Key change");
    EXPECT_EQ(dialog_.size(), QSize(297, 87));
    EXPECT_FALSE(dialog_.windowFlags().testFlag(Qt::WindowCloseButtonHint));
    const auto* label = dialog_.findChild<QLabel*>();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), u"Press a key to change setting...");
    EXPECT_EQ(label->pos(), QPoint(42, 31));
    EXPECT_EQ(label->font().pixelSize(), 16);

    dialog_.show();
    EXPECT_EQ(dialog_.frameGeometry().center(), dialog_.screen()->availableGeometry().center());
    dialog_.hide();
}

TEST_F(KeyConfigurationTest, FieldsStandWhereTheyShouldAndAreReadOnly) {
    EXPECT_EQ(group_.size(), QSize(314, 224));
    EXPECT_EQ(group_.title(), u"Key configuration");
    const std::pair<KeySlot, int> rows[] = {
        {KeySlot::rotate_right, 17}, {KeySlot::rotate_left, 45}, {KeySlot::speed_up, 75},
        {KeySlot::drop, 105},        {KeySlot::move_left, 135},  {KeySlot::move_right, 165},
        {KeySlot::pause, 195},
    };
    for (const auto& [slot, y] : rows) {
        const QLineEdit* field = group_.field(slot);
        EXPECT_EQ(field->geometry(), QRect(176, y, 129, 21));
        EXPECT_TRUE(field->isReadOnly());
    }
    KeyTexts texts;
    texts[KeySlot::pause] = QStringLiteral("P");
    texts[KeySlot::drop] = QStringLiteral("Space");
    group_.set_key_texts(texts);
    EXPECT_EQ(group_.key_texts(), texts);
    QDir().mkpath(QStringLiteral(KUBRANO_ARTIFACT_DIR));
    group_.grab().save(QStringLiteral(KUBRANO_ARTIFACT_DIR "/key_configuration.png"));
}

// Clicks open the dialog on every field; keyboard focus on all but the pause field, so that
// tabbing through the settings never stops on a dialog for the pause key.
TEST_F(KeyConfigurationTest, ClicksAndTabbingOpenTheDialog) {
    std::vector<KeySlot> changed;
    QObject::connect(&group_, &KeyConfigGroup::binding_changed,
                     [&](KeySlot slot, play::KeyCode) { changed.push_back(slot); });
    DialogKeys keys(dialog_);

    keys.send_when_open({{Qt::Key_B}});
    QTest::mouseClick(group_.field(KeySlot::pause), Qt::LeftButton);
    EXPECT_EQ(keys.openings, 1);
    EXPECT_EQ(bindings_[KeySlot::pause], 66);

    window_.activateWindow();  // a window manager's work after a dialog closes
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window_));
    group_.field(KeySlot::move_left)->setFocus(Qt::OtherFocusReason);
    keys.send_when_open({{Qt::Key_B}});  // the same key as pause: allowed
    QTest::keyClick(group_.field(KeySlot::move_left), Qt::Key_Tab);
    EXPECT_EQ(keys.openings, 2);
    EXPECT_EQ(window_.focusWidget(), group_.field(KeySlot::move_right));
    EXPECT_EQ(bindings_[KeySlot::move_right], 66);
    EXPECT_EQ(group_.field(KeySlot::move_right)->text(), group_.field(KeySlot::pause)->text());

    // Tabbing on into the pause field opens nothing; the pending script stays unused.
    window_.activateWindow();  // a window manager's work after a dialog closes
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window_));
    keys.send_when_open({{Qt::Key_C}});
    QTest::keyClick(group_.field(KeySlot::move_right), Qt::Key_Tab);
    EXPECT_EQ(window_.focusWidget(), group_.field(KeySlot::pause));
    QApplication::processEvents();
    EXPECT_EQ(keys.openings, 2);
    EXPECT_EQ(changed, (std::vector<KeySlot>{KeySlot::pause, KeySlot::move_right}));
}

}  // namespace
}  // namespace kubrano::frontend
