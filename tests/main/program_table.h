// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The whole program in a fresh folder of its own: a default theme with a picture and every
// sound, an optional settings file, and the main window made over them with its outside world
// replaced (today's date, the file chooser, the message boxes).

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <memory>

#include "game/game_window.h"
#include "main/main_window.h"
#include "main/session.h"
#include "main/theme.h"

namespace kubrano::frontend {
namespace {

// A silent wave, long enough to be still sounding when a test looks.
void write_wave(const QString& file, int milliseconds = 3000) {
    const int rate = 8000;
    const quint32 samples = static_cast<quint32>(rate * milliseconds / 1000);
    QByteArray data;
    const auto u32 = [&](quint32 v) {
        for (int i = 0; i < 4; ++i) data.append(static_cast<char>((v >> (8 * i)) & 0xff));
    };
    const auto u16 = [&](quint16 v) {
        data.append(static_cast<char>(v & 0xff));
        data.append(static_cast<char>(v >> 8));
    };
    data.append("RIFF");
    u32(36 + samples * 2);
    data.append("WAVEfmt ");
    u32(16);
    u16(1);  // PCM
    u16(1);  // mono
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    data.append("data");
    u32(samples * 2);
    data.append(QByteArray(static_cast<int>(samples * 2), '\0'));
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(data);
}

void write_text(const QString& file, const QString& text) {
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(text.toUtf8());
}

void write_picture(const QString& file) {
    QImage sheet(192, 376, QImage::Format_RGB32);
    sheet.fill(qRgb(30, 40, 90));
    for (int x = 0; x < 80; ++x)
        for (int y = 0; y < 16; ++y) sheet.setPixel(x, y, qRgb(200, 40 * (x / 16), 60));
    ASSERT_TRUE(sheet.save(file));
}

// A session in `folder` on a fixed day, whose messages are collected instead of shown.
SessionHooks test_session_hooks(const QString& folder, QStringList& messages) {
    SessionHooks hooks;
    hooks.start_dir = folder;
    hooks.today = [] { return QStringLiteral("16/12/2026"); };
    hooks.show_message = [&messages](const QString& m) { messages << m; };
    return hooks;
}

struct ProgramTable {
    QTemporaryDir dir;
    QStringList messages;
    QString chosen_file;
    std::unique_ptr<Session> session;  // outlives its window
    std::unique_ptr<MainWindow> window;
    // The session as the program makes it: sound and gamepads wait for open_sound_later().
    bool staged = false;

    explicit ProgramTable(const QString& settings = {}, bool with_theme = true,
                          bool show_window = true) {
        if (with_theme) {
            QDir(dir.path()).mkpath("default");
            write_picture(dir.filePath("default/tiles.bmp"));
            QString sounds;
            for (std::string_view name : sound_names) {
                const QString n = QString::fromLatin1(name.data(), qsizetype(name.size()));
                write_wave(dir.filePath("default/" + n + ".wav"));
                sounds += n + "=default\\" + n + ".wav\n";
            }
            write_text(dir.filePath("default.zth"),
                       "[Graphics]\nbitmaps_file=default\\tiles.bmp\n[Sounds]\n" + sounds +
                           "[Music]\nmidifile=\n");
        }
        if (!settings.isEmpty()) write_text(dir.filePath("kubrano.ini"), settings);
        make_window(show_window);
    }

    void make_window(bool show_window = true) {
        window.reset();
        session.reset();
        session = staged ? std::make_unique<Session>(test_session_hooks(dir.path(), messages),
                                                     Session::StagedStart{})
                         : std::make_unique<Session>(test_session_hooks(dir.path(), messages));
        window = std::make_unique<MainWindow>(
            *session,
            MainWindowHooks{[this](QWidget*, const QString&) { return chosen_file; }});
        if (!show_window) return;
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }

    template <class T>
    T* control(const char* name) {
        auto* w = window->findChild<T*>(name);
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    void click(const char* button) {
        QTest::mouseClick(control<QPushButton>(button), Qt::LeftButton);
    }
    game::GameWindow& game_window() { return session->game_window(); }
    rules::GameState& state() { return game_window().game().state(); }
    QString gameline() { return control<QTextEdit>("redparty")->toPlainText(); }
    void set_nickname(const QString& name) {
        window->switch_view(MainView::settings);
        auto* edit = control<QWidget>("Editname")->findChild<QLineEdit*>();
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, name);
        control<QPushButton>("btnExit")->setFocus();  // leaving the box names the entry
    }
    // The colour of the gameline's line `n` (0-based).
    QColor line_colour(int n) {
        QTextBlock block = control<QTextEdit>("redparty")->document()->findBlockByNumber(n);
        return block.begin().fragment().charFormat().foreground().color();
    }
};

}  // namespace
}  // namespace kubrano::frontend
