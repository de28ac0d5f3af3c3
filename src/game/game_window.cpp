// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/game_window.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QTextEdit>
#include <QTimer>

#include "platform/fonts.h"
#include "platform/key_codes.h"
#include "words/game_words.h"

namespace kubrano::game {

using rules::Side;

namespace {

std::size_t index(Side side) {
    return side == Side::player ? 0 : 1;
}

QFont window_font(int pixel_size, bool bold) {
    return platform::sans_font_px(pixel_size, bold);
}

QLabel* make_label(QWidget* parent, const char* name, const QString& text, int x, int y,
                   bool bold) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setFont(window_font(11, bold));
    label->move(x, y);
    label->adjustSize();
    return label;
}

// A name panel: a raised inner and a lowered outer bevel around the name.
QLabel* make_name_panel(QWidget* parent, const char* name, int x, int y) {
    auto* panel = new QLabel(parent);
    panel->setObjectName(name);
    // A name is shown as it is written, even one that looks like markup.
    panel->setTextFormat(Qt::PlainText);
    panel->setFont(window_font(13, false));
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    panel->setLineWidth(2);
    panel->setAlignment(Qt::AlignCenter);
    panel->setGeometry(x, y, 192, 23);
    return panel;
}

}  // namespace

GameWindow::GameWindow(play::GameHost& host, rules::RandomSource& random,
                       rules::TimeOfDaySource& time_of_day, QWidget* parent, GameDriver driver)
    : QWidget(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint),
      pictures_([this](Side side, View view) { present(side, view); }),
      driver_(driver),
      timer1_(play::game_clock_start_ms, [this] { game_.Timer1Timer(); }),
      timer2_(play::game_clock_start_ms, [this] { game_.Timer2Timer(); }),
      timer3_(play::block_delay_ms, [this] { Timer3Timer(); }),
      game_(*this, host,
            driver == GameDriver::replay ? replay_clocks_.clocks()
                                         : play::Clocks{timer1_, timer2_, timer3_},
            random, time_of_day),
      repeat_clock_(play::default_repeat_delay_ms, [this] { key_repeat_.tick(); }),
      // A pause or the end of the game turns game_running off, and ends the repeat.
      key_repeat_(
          repeat_clock_, [this](play::KeyCode key) { game_.FormKeyDown(key); },
          [this] { return game_.state().game_running != 0; }) {
    setObjectName("TForm2");
    setWindowTitle(game_window_caption);
    setFixedSize(game_window_width, game_window_height);
    move(128, 62);
    setFont(window_font(11, true));
    // The game window never ends the program; closing it only hides it.
    setAttribute(Qt::WA_QuitOnClose, false);
    // Every key reaches the window itself, as with key preview: no control takes the focus.
    setFocusPolicy(Qt::StrongFocus);
    build_controls();
    for (Side side : {Side::player, Side::computer}) {
        QTimer*& timer = flash_timers_[static_cast<std::size_t>(side)];
        timer = new QTimer(this);
        timer->setSingleShot(true);
        timer->setInterval(flash_ms);
        connect(timer, &QTimer::timeout, this, [this, side] { end_flash(side); });
    }
    // The surfaces exist before the window's creation handler runs.
    DXDraw1InitializeSurface();
    game_.FormCreate();
}

GameWindow::~GameWindow() = default;

void GameWindow::build_controls() {
    pllab_ = make_name_panel(this, "pllab", -1, 11);
    complab_ = make_name_panel(this, "complab", 441, 11);

    const struct {
        const char* name;
        Side side;
        bool field;
        int x, y, w, h;
    } views[] = {
        {"DXDraw1", Side::player, true, -1, 33, field_width, field_height},
        {"DXDraw2", Side::computer, true, 441, 32, field_width, field_height},
        {"DXDraw3", Side::player, false, 203, 25, 74, 74},
        {"DXDraw4", Side::computer, false, 356, 24, 74, 74},
    };
    for (const auto& v : views) {
        auto* view =
            new SurfaceView(v.field ? pictures_.field(v.side) : pictures_.preview(v.side), this);
        view->setObjectName(v.name);
        view->setGeometry(v.x, v.y, v.w, v.h);
        (v.field ? fields_ : previews_)[index(v.side)] = view;
    }
    // The mouse pointer would hide the falling pieces.
    fields_[0]->setCursor(Qt::BlankCursor);
    fields_[1]->setCursor(Qt::BlankCursor);

    make_label(this, "Label3", "Next Piece:", 204, 12, false);
    make_label(this, "Label4", "Next Piece:", 356, 11, false);
    levlab_ = make_label(this, "levlab", "Level", 299, 110, true);
    lineslab_ = make_label(this, "lineslab", "Lines ", 231, 119, true);
    lineslab2_ = make_label(this, "lineslab2", "Lines", 356, 119, true);
    pauselab_ = make_label(this, "pauselab", "PAUSE", 281, 133, true);
    pauselab_->setFont(window_font(16, true));
    pauselab_->setStyleSheet("color: blue");
    pauselab_->adjustSize();
    pauselab_->hide();
    make_label(this, "Label5", "Attacks:", 198, 154, false);

    redit_ = new QTextEdit(this);
    redit_->setObjectName("redit");
    redit_->setGeometry(194, 169, 244, 217);
    redit_->setReadOnly(true);
    redit_->setFont(platform::narrow_font_px(11));
    redit_->setEnabled(false);
    // A disabled log still shows its entries in their own colours.
    QPalette palette = redit_->palette();
    for (QPalette::ColorRole role : {QPalette::Text, QPalette::Base}) {
        palette.setColor(QPalette::Disabled, role, palette.color(QPalette::Active, role));
    }
    redit_->setPalette(palette);
    attack_log_ = std::make_unique<AttackLog>(*redit_);
}

void GameWindow::DXDraw1InitializeSurface() {
    pictures_.initialize_surfaces();
    DXDraw1RestoreSurface();
}

bool GameWindow::DXDraw1RestoreSurface() {
    const platform::Result<> loaded = pictures_.restore_surfaces(tile_sheet_file_);
    if (loaded) {
        plain_tiles_ = false;
        return true;
    }
    if (pictures_.tile_sheet().empty()) {
        pictures_.use_plain_tile_sheet();
        plain_tiles_ = true;
    }
    // No picture named (before any theme is read) is nothing to tell the player about.
    if (!tile_sheet_file_.empty()) {
        show_message("Cannot load the theme picture.\n" + loaded.message() + "\n" +
                     (plain_tiles_ ? "Plain built-in tiles are drawn instead."
                                   : "The previous picture is kept."));
    }
    return false;
}

void GameWindow::redraw_after_theme_change() {
    const rules::GameState& s = game_.state();
    const bool with_layer = s.game_running || s.game_paused;
    for (Side side : {Side::player, Side::computer}) {
        pictures_.redraw_field(side, std::nullopt, with_layer ? WithLayer::yes : WithLayer::no);
    }
}

void GameWindow::set_ghost(bool on) {
    if (on == ghost_on_) return;
    ghost_on_ = on;
    const rules::GameState& s = game_.state();
    if (s.game_running || s.game_paused) redraw_field_now(Side::player);
}

void GameWindow::set_flash(bool on) {
    flash_on_ = on;
    if (!on) {
        for (Side side : {Side::player, Side::computer}) end_flash(side);
    }
}

void GameWindow::end_flash(Side side) {
    flash_timers_[static_cast<std::size_t>(side)]->stop();
    if (!pictures_.flashing(side)) return;
    pictures_.end_flash(side);
    redraw_field_now(side);
}

void GameWindow::redraw_field_now(Side side) {
    const rules::GameState& s = game_.state();
    const rules::side_rec& rec = s.side(side);
    std::optional<rules::PiecePlace> falling;
    if ((s.game_running || s.game_paused) && rec.piece_in_play)
        falling = rules::PiecePlace{rec.piece, rec.col, rec.row};
    show_field(side, falling);
}

void GameWindow::Timer3Timer() {
    game_.Timer3Timer();
    // Without the block delay the entry timer ticks every millisecond, and each of those ticks
    // does nothing while the player's piece is in play: it sleeps until the piece is gone.
    if (timer3_.interval() <= play::no_block_delay_ms && game_.state().player().piece_in_play)
        timer3_.timer().sleep();
}

void GameWindow::piece_gone(Side) {
    timer3_.timer().wake();
}

void GameWindow::set_key_repeat(bool on, int delay_ms, int rate_ms) {
    key_repeat_on_ = on;
    key_repeat_.set_timing(delay_ms, rate_ms);
    if (!on) key_repeat_.stop();
}

void GameWindow::keyPressEvent(QKeyEvent* event) {
    if (key_handler_) {
        key_handler_(event);
        return;
    }
    const play::KeyCode key = platform::virtual_key_code(*event);
    const bool own_repeat = key_repeat_on_ && player_keys_ && play::repeats(*player_keys_, key);
    if (own_repeat && event->isAutoRepeat()) {
        // The desktop's repeat: the game repeats this key itself, at the player's pace.
        event->accept();
        return;
    }
    game_.FormKeyDown(key);
    if (own_repeat) key_repeat_.press(key);
    const QString text = event->text();
    if (text.size() == 1 && text[0].unicode() < 128) {
        game_.FormKeyPress(static_cast<char>(text[0].unicode()));
    }
    event->accept();
}

void GameWindow::keyReleaseEvent(QKeyEvent* event) {
    if (!event->isAutoRepeat()) key_repeat_.release(platform::virtual_key_code(*event));
    QWidget::keyReleaseEvent(event);
}

void GameWindow::focusOutEvent(QFocusEvent* event) {
    // The release of a held key goes to whoever has the focus now: it must not repeat forever.
    key_repeat_.stop();
    QWidget::focusOutEvent(event);
}

bool GameWindow::focusNextPrevChild(bool) {
    // Tab is a key like any other here; it must not move the focus away from the game.
    return false;
}

void GameWindow::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // A replay brings its recorded activations itself.
    if (driver_ == GameDriver::replay) return;
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) game_.FormActivate();
}

void GameWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Showing the window makes it active; a window manager may not activate it at once (or at
    // all, without one), and a requested start must not wait for that.
    if (driver_ == GameDriver::live) game_.FormActivate();
    activateWindow();
    setFocus();
}

void GameWindow::closeEvent(QCloseEvent* event) {
    // Closing only hides the window; a running game goes on unseen.
    hide();
    event->ignore();
}

// ---- play::GameView ----

void GameWindow::show_field(Side side, std::optional<rules::PiecePlace> falling) {
    std::optional<rules::PiecePlace> ghost;
    if (ghost_on_ && side == Side::player && falling) {
        // From the rules' grid, not the picture: the ghost lands exactly where a drop would.
        ghost = falling;
        ghost->row = static_cast<std::uint8_t>(rules::landing_row(
            game_.state().side(Side::player).cells, falling->col, falling->row, falling->piece));
    }
    pictures_.redraw_field(side, falling, WithLayer::yes, ghost);
}

void GameWindow::show_field_background(Side side) {
    pictures_.redraw_field(side, std::nullopt, WithLayer::no);
}

void GameWindow::paint_layer_cell(Side side, int col, int row, int tile) {
    pictures_.paint_layer_cell(side, col, row, tile);
}

void GameWindow::remove_layer_rows(Side side, int first, int n, int stack_top_before) {
    if (flash_on_) {
        pictures_.start_flash(side, first, n);
        flash_timers_[static_cast<std::size_t>(side)]->start();
    }
    pictures_.remove_layer_rows(side, first, n, stack_top_before);
}

void GameWindow::raise_layer_rows(Side side, int k, int stack_top_before) {
    pictures_.raise_layer_rows(side, k, stack_top_before);
}

void GameWindow::draw_preview(Side side, int orientation) {
    pictures_.draw_preview(side, orientation);
}

void GameWindow::show_game_start_pictures() {
    pictures_.show_game_start();
}

void GameWindow::set_lines(Side side, std::int32_t lines) {
    QLabel* label = side == Side::player ? lineslab_ : lineslab2_;
    label->setText(words::GameWords::lines_label(lines));
    label->adjustSize();
}

void GameWindow::set_level(int level) {
    levlab_->setText(words::GameWords::level_label(level));
    levlab_->adjustSize();
}

QLabel* GameWindow::name_panel(Side side) const {
    return side == Side::player ? pllab_ : complab_;
}

void GameWindow::set_name(Side side, const std::string& name) {
    names_[index(side)] = name;
    name_panel(side)->setText(words::GameWords::name_panel(name));
}

void GameWindow::mark_winner(Side side) {
    name_panel(side)->setText(words::GameWords::winner_panel(names_[index(side)]));
}

void GameWindow::set_pause_label_visible(bool visible) {
    pauselab_->setVisible(visible);
}

void GameWindow::clear_attack_log() {
    attack_log_->clear();
}

void GameWindow::log_attack(const rules::AttackLogEntry& entry) {
    attack_log_->add(entry);
}

void GameWindow::repaint_window_now() {
    repaint();
}

void GameWindow::hide_game_window() {
    // A replay keeps its window up to show how the game ended; the watcher closes it.
    if (driver_ == GameDriver::replay) return;
    hide();
}

void GameWindow::show_message(const std::string& text) {
    if (message_sink_) {
        message_sink_(text);
        return;
    }
    // Modal; the clocks keep ticking meanwhile, as the game expects.
    QMessageBox::critical(isVisible() ? this : nullptr, QString(), QString::fromStdString(text));
}

void GameWindow::present(Side side, View view) {
    SurfaceView* control = (view == View::field ? fields_ : previews_)[index(side)];
    if (control) control->present();
}

}  // namespace kubrano::game
