// SPDX-License-Identifier: GPL-3.0-or-later
// Kubrano: a falling-block puzzle game against a computer opponent.

#include <QApplication>
#include <QDateTime>
#include <QDialog>
#include <QEvent>
#include <QIcon>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <cstdio>
#include <optional>
#include <utility>

#include "main/command_line.h"
#include "main/demo_mode.h"
#include "main/display_scale.h"
#include "main/first_paint.h"
#include "main/main_window.h"
#include "main/replay_browser.h"
#include "main/session.h"
#include "platform/stop_signals.h"

namespace {

// With KUBRANO_REPORT_SHOWN set, the moment the main window first paints is written to stderr
// as milliseconds since the epoch, so that scripts/measure.sh can time the start-up from outside.
class ShownReporter : public QObject {
  public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            std::fprintf(stderr, "kubrano: shown %lld\n",
                         static_cast<long long>(QDateTime::currentMSecsSinceEpoch()));
            watched->removeEventFilter(this);
        }
        return false;
    }
};

// Each modal box that is open gives way, as if the player had pressed Escape; the code that
// opened it goes on as it would then.
void close_modal_dialogs() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* dialog = qobject_cast<QDialog*>(widget);
        if (dialog != nullptr && dialog->isVisible() && dialog->isModal()) dialog->reject();
    }
}

}  // namespace

int main(int argc, char** argv) {
    namespace frontend = kubrano::frontend;
    // Before the toolkit starts, which needs a display: help, the version and a mistyped option
    // are answered without one.
    const frontend::CommandLine options =
        frontend::parse_command_line(frontend::arguments_of(argc, argv));
    if (options.help || options.version) {
        const QString text = options.help ? frontend::usage_text() : frontend::version_line();
        std::fputs(text.toLocal8Bit().constData(), stdout);
        return 0;
    }
    if (!options.error.isEmpty()) {
        std::fprintf(stderr, "kubrano: %s\nTry 'kubrano --help' for more information.\n",
                     options.error.toLocal8Bit().constData());
        return frontend::usage_error_status;
    }
    frontend::prepare_scale(options.scale);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kubrano"));
    // The installed menu entry and icon carry this name; desktops match the windows to them.
    QApplication::setDesktopFileName(QStringLiteral(KUBRANO_APP_ID));
    // Being told to stop ends the program as Exit does, with the settings saved. The handlers
    // come before anything that starts SDL (the session does), and a stop also closes the modal
    // boxes that may be open: one at start-up, "error, no move found", a failed save's question.
    QPointer<frontend::MainWindow> main_window;
    kubrano::platform::StopSignals stop_signals([&main_window](int) {
        close_modal_dialogs();
        if (main_window) main_window->close();
    });
    frontend::SessionHooks hooks = frontend::default_session_hooks();
    hooks.stopping = [&stop_signals] { return stop_signals.stop_requested(); };
    // The scale comes with the other settings, before the session shows anything.
    frontend::ScaleChoice scale;
    hooks.settings_read = [&options, &scale](const frontend::Settings& settings,
                                             const QString& file) {
        scale = frontend::choose_scale(options.scale, settings.scale, file);
        frontend::apply_scale(scale.factor);
    };

    // Before the first frame only the settings file is read (it holds the scale) and only what
    // that frame shows is built: the buttons and the About view. The main window and the demo
    // are views of the session, made after it and destroyed before it.
    frontend::Session session(std::move(hooks), frontend::Session::StagedStart{});
    frontend::MainWindow window(session, frontend::default_main_window_hooks(),
                                frontend::MainWindowStart::first_view_only);
    main_window = &window;
    // Told to stop while the session was being made: it ends before it shows anything, saved
    // as at any close.
    if (stop_signals.stop_requested()) {
        session.finish_start();
        session.save_before_close();
        return 0;
    }
    ShownReporter reporter;
    if (qEnvironmentVariableIsSet("KUBRANO_REPORT_SHOWN")) window.installEventFilter(&reporter);
    std::optional<frontend::DemoMode> demo;
    std::optional<frontend::ReplayBrowser> replays;
    // The rest: the theme, the game window, the other views, the demo and the replays, then
    // sound and gamepads on a worker thread.
    const auto finish_start = [&] {
        if (replays) return;
        window.finish_start();
        demo.emplace(session, window);
        replays.emplace(session, window);
        // The icon theme's look-up reads the icon folders.
        QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral(KUBRANO_APP_ID)));
        session.open_sound_later({});
    };
    if (options.demo || !options.replay.isEmpty()) {
        // What is asked for needs the whole program at once.
        finish_start();
    } else {
        new frontend::AfterFirstPaint(window, finish_start);  // a child of the window
    }
    if (options.demo) {
        demo->start();
    } else {
        window.show();
    }
    if (!options.replay.isEmpty()) {
        if (const std::optional<QString> problem = replays->watch_file(options.replay)) {
            std::fprintf(stderr, "kubrano: %s\n", problem->toLocal8Bit().constData());
            QMessageBox::critical(&window, window.windowTitle(), *problem);
            return frontend::usage_error_status;
        }
    }
    if (!scale.problem.isEmpty()) {
        // Once the window is up, so that the message has something to stand in front of.
        QTimer::singleShot(0, &window, [&window, &scale] {
            QMessageBox::warning(&window, window.windowTitle(), scale.problem);
        });
    }
    return QApplication::exec();
}
