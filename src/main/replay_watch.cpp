// SPDX-License-Identifier: GPL-3.0-or-later
#include "main/replay_watch.h"

#include <QEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLabel>
#include <algorithm>

#include "game/game_window.h"
#include "main/session.h"
#include "play/replay_report.h"

namespace kubrano::frontend {

namespace {

// The free strip under the fields and the attack log.
constexpr QRect status_area{4, 389, 624, 62};
// A long wait is cut into parts, so that the timer's interval stays in range.
constexpr std::uint64_t longest_wait_ms = 60'000;

const QString keys_line = QStringLiteral("Space: pause   S: step   1, 2, 4: speed   Esc: close");

QString q(const std::string& text) {
    return QString::fromStdString(text);
}

// The code with which the message's own event loop ends when its inputs are through; any other
// end is the program's (QCoreApplication::exit ends every loop).
constexpr int message_done = 1;

}  // namespace

// A delivery under way; the outermost one tells of a close that came meanwhile.
class ReplayWatch::Delivering {
  public:
    explicit Delivering(ReplayWatch& watch) : watch_(watch) { ++watch_.depth_; }
    ~Delivering() {
        if (--watch_.depth_ == 0 && watch_.closed_) watch_.tell_closed();
    }
    Delivering(const Delivering&) = delete;
    Delivering& operator=(const Delivering&) = delete;

  private:
    ReplayWatch& watch_;
};

ReplayWatch::ReplayWatch(Session& session, play::Replay replay)
    : session_(session),
      replay_(std::move(replay)),
      player_(replay_, &session),
      window_(std::make_unique<game::GameWindow>(player_, random_, player_, nullptr,
                                                 game::GameDriver::replay)) {
    // The session has told the player already about a theme picture it could not load.
    window_->set_message_sink([](const std::string&) {});
    window_->set_tile_sheet_file(session.tile_sheet_file().toStdString());
    window_->DXDraw1RestoreSurface();
    // From here on the only message is the game's own "no move found": the inputs recorded
    // while it was open are delivered inside it, at once.
    window_->set_message_sink([this](const std::string&) { run_message(); });
    window_->set_key_handler([this](QKeyEvent* event) { key_pressed(event); });
    window_->installEventFilter(this);

    status_ = new QLabel(window_.get());
    status_->setObjectName("replaystatus");
    status_->setGeometry(status_area);
    status_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QFont font = status_->font();
    font.setPixelSize(11);
    font.setBold(false);
    status_->setFont(font);

    next_event_.setSingleShot(true);
    next_event_.setTimerType(Qt::PreciseTimer);
    connect(&next_event_, &QTimer::timeout, this, [this] { advance(); });
    player_.begin(window_->game());
}

ReplayWatch::~ReplayWatch() {
    window_->removeEventFilter(this);
}

void ReplayWatch::start() {
    window_->show();
    window_->raise();
    window_->activateWindow();
    pace_from_ms_ = player_.next_ms().value_or(0);
    pace_.start();
    advance();
}

std::uint64_t ReplayWatch::replay_now() const {
    if (paused_ || !pace_.isValid()) return pace_from_ms_;
    return pace_from_ms_ + static_cast<std::uint64_t>(pace_.elapsed()) * speed_;
}

void ReplayWatch::restart_pace() {
    pace_from_ms_ = replay_now();
    pace_.start();
}

void ReplayWatch::begin_turn() {
    turn_events_ = 0;
    turn_.start();
}

bool ReplayWatch::turn_over() const {
    return turn_events_ >= events_per_turn || turn_.elapsed() >= turn_ms;
}

bool ReplayWatch::deliver_one() {
    const play::ReplayPlayer::Step step = player_.step();
    if (step != play::ReplayPlayer::Step::delivered &&
        step != play::ReplayPlayer::Step::message_closed)
        return false;
    largest_turn_ = std::max(largest_turn_, ++turn_events_);
    return true;
}

void ReplayWatch::advance() {
    // A key or the timer inside the message's loop waits for the message to be through.
    if (paused_ || at_end_ || closed_ || depth_ > 0) return;
    const Delivering delivering(*this);
    const std::uint64_t now = replay_now();
    begin_turn();
    for (;;) {
        const std::optional<std::uint64_t> next = player_.next_ms();
        if (!next) return reached_end();
        if (*next > now) {
            const std::uint64_t wait = (*next - now + speed_ - 1) / speed_;
            next_event_.start(static_cast<int>(std::min(wait, longest_wait_ms)));
            break;
        }
        if (turn_over()) {
            // More is due: the window answers first.
            next_event_.start(0);
            break;
        }
        if (!deliver_one()) return reached_end();
        if (paused_ || closed_) return;
    }
    show_status();
}

void ReplayWatch::run_message() {
    const Delivering delivering(*this);
    player_.message_opened();
    const int level = player_.open_messages();
    // One turn's worth of the message's inputs; true once they are through.
    const auto deliver_turn = [this, level] {
        while (!turn_over()) {
            if (closed_ || player_.open_messages() < level) return true;
            if (!deliver_one()) return true;
        }
        return closed_;
    };
    // A message of few inputs, as in any real game, is through within the turn that opened it.
    if (deliver_turn()) return;
    QEventLoop loop;
    QTimer turns;
    connect(&turns, &QTimer::timeout, &loop, [&] {
        begin_turn();
        if (deliver_turn()) loop.exit(message_done);
    });
    turns.start(0);
    if (loop.exec() != message_done) close();
    if (!paused_ && !closed_) next_event_.start(0);
}

void ReplayWatch::reached_end() {
    next_event_.stop();
    // Whatever is left (a record that ends inside a message, or a divergence) is settled here.
    while (deliver_one()) {
    }
    at_end_ = true;
    show_status();
}

void ReplayWatch::toggle_pause() {
    if (at_end_) return;
    restart_pace();
    paused_ = !paused_;
    if (paused_) {
        next_event_.stop();
        show_status();
    } else {
        advance();
    }
}

void ReplayWatch::set_speed(int speed) {
    restart_pace();
    speed_ = speed;
    if (!paused_) {
        advance();
    } else {
        show_status();
    }
}

void ReplayWatch::step() {
    if (at_end_ || closed_ || depth_ > 0) return;
    const Delivering delivering(*this);
    if (!paused_) toggle_pause();
    const std::optional<std::uint64_t> moment = player_.next_ms();
    if (!moment) return reached_end();
    while (player_.next_ms() == moment) {
        if (!deliver_one()) return reached_end();
    }
    pace_from_ms_ = *moment;
    show_status();
}

void ReplayWatch::close() {
    if (closed_) return;
    closed_ = true;
    next_event_.stop();
    window_->hide();
    if (depth_ == 0) tell_closed();
}

void ReplayWatch::tell_closed() {
    if (closed_told_) return;
    closed_told_ = true;
    if (on_closed_) on_closed_();
}

void ReplayWatch::key_pressed(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Space:
            toggle_pause();
            break;
        case Qt::Key_1:
            set_speed(1);
            break;
        case Qt::Key_2:
            set_speed(2);
            break;
        case Qt::Key_4:
            set_speed(4);
            break;
        case Qt::Key_S:
            step();
            break;
        case Qt::Key_Escape:
            close();
            break;
        default:
            break;
    }
    event->accept();
}

bool ReplayWatch::eventFilter(QObject* watched, QEvent* event) {
    // Closing the window, or the game hiding it, ends the watch.
    if (watched == window_.get() && event->type() == QEvent::Hide && !closed_) close();
    return QObject::eventFilter(watched, event);
}

QString ReplayWatch::status_text() const {
    const play::ReplayHeader& h = replay_.header;
    if (at_end_) {
        QStringList lines;
        for (const std::string& line : play::statistics_lines(h, player_.summary()))
            lines << q(line);
        lines
            << (player_.matches()
                    ? QStringLiteral("End of the replay: the game ended as recorded.   Esc: close")
                    : QStringLiteral("End of the replay: it no longer fits the game's rules at %1.")
                          .arg(q(player_.divergence().empty() ? std::string("its end")
                                                              : player_.divergence())));
        return lines.join(QLatin1Char('\n'));
    }
    const std::uint64_t total = replay_.items.empty() ? 0 : replay_.items.back().ms;
    QString state = paused_ ? QStringLiteral("paused") : QStringLiteral("%1x").arg(speed_);
    return QStringLiteral("Replay: %1 against %2, played %3   %4 of %5   %6\n%7")
        .arg(q(h.player_name), q(h.computer_name), q(h.date).replace(QLatin1Char('T'), ' '),
             q(play::duration_text(std::min(replay_now(), total))), q(play::duration_text(total)),
             state, keys_line);
}

void ReplayWatch::show_status() {
    status_->setText(status_text());
}

}  // namespace kubrano::frontend
