// SPDX-License-Identifier: GPL-3.0-or-later
// One copy of the game for the two-copies test: a whole session on the given folder that names
// its player, wins one game, says "ready", and closes as Exit does once a line comes on its
// standard input. Messages go to standard error.
//   one_copy FOLDER NICKNAME
// FOLDER "." is the working folder, found as the program finds it.

#include <QApplication>
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "main/session.h"
#include "platform/ini_file.h"
#include "play/game.h"
#include "rules/field_text.h"

int main(int argc, char** argv) {
    using namespace kubrano;
    QApplication app(argc, argv);
    if (argc != 3) return 2;
    frontend::SessionHooks hooks = frontend::default_session_hooks();
    if (std::string(argv[1]) != ".") {
        hooks.start_folder = argv[1];
        hooks.start_dir = platform::shown_path(hooks.start_folder);
    }
    hooks.show_message = [](const QString& text) {
        std::fprintf(stderr, "one_copy: %s\n", text.toLocal8Bit().constData());
    };
    frontend::Session session(std::move(hooks));
    session.leave_nickname(QString::fromLocal8Bit(argv[2]));
    session.launch_game();
    // The computer's next piece cannot enter: the next tick of the game clock ends the game.
    std::string error;
    const std::vector<std::string> blocked(22, "#.##########");
    if (!rules::read_field_text(rules::field_text_from_bottom(blocked),
                                session.game().state().computer(), error))
        return 3;
    session.game().Timer1Timer();
    if (!session.record_pending_result()) return 4;
    std::puts("ready");
    std::fflush(stdout);
    std::string line;
    std::getline(std::cin, line);
    return session.save_before_close() ? 0 : 1;
}
