// SPDX-License-Identifier: GPL-3.0-or-later
#include "main/main_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFontMetrics>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QTextEdit>
#include <QUrl>

#include "game/game_window.h"
#include "game/gamepad_control.h"
#include "main/display_scale.h"
#include "main/fonts.h"
#include "main/key_config_group.h"
#include "main/key_dialog.h"
#include "main/nickname_input.h"
#include "main/short_list.h"
#include "main/theme.h"
#include "main/winlist_view.h"

namespace kubrano::frontend {

namespace {

const QColor start_end_colour(255, 0, 0);
const QColor result_colour(0, 128, 0);
const QColor link_colour(0, 0, 255);
const QColor link_hover_colour(255, 0, 0);

QString q(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QPushButton* make_button(QWidget* parent, const char* name, const QString& text, QRect place,
                         const QString& hint = {}) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setGeometry(place);
    if (!hint.isEmpty()) button->setToolTip(hint);
    return button;
}

QLabel* make_label(QWidget* parent, const QString& text, int x, int y) {
    auto* label = new QLabel(text, parent);
    label->move(x, y);
    label->adjustSize();
    return label;
}

// The system's sans font runs wider than the classic dialog font the layout was made for: a
// label that must keep its box gets a smaller font until its text fits.
void shrink_to_fit(QLabel* label) {
    QFont font = label->font();
    const auto fits = [&] {
        const QFontMetrics metrics(font);
        const int flags = label->wordWrap() ? Qt::TextWordWrap : Qt::TextSingleLine;
        const QRect need =
            metrics.boundingRect(QRect(0, 0, label->width(), 10000), flags, label->text());
        return need.width() <= label->width() && need.height() <= label->height();
    };
    while (!fits() && font.pixelSize() > 8) font.setPixelSize(font.pixelSize() - 1);
    label->setFont(font);
}

void set_label_colour(QLabel* label, const QColor& colour) {
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
}

}  // namespace

QString notice_text() {
    return QStringLiteral(
        "Kubrano is free: play it, copy it and give it to your friends. It is a beta, and some "
        "features, such as the special blocks, are not there yet.\n\n"
        "Comments, ideas and error reports are most welcome at the address below.");
}

MainWindowHooks default_main_window_hooks() {
    MainWindowHooks hooks;
    hooks.start_dir = working_directory();
    hooks.today = today_short_date;
    hooks.choose_file = [](QWidget* parent, const QString& filter) {
        return QFileDialog::getOpenFileName(parent, QString(), QString(), filter);
    };
    return hooks;
}

MainWindow::MainWindow(MainWindowHooks hooks)
    : QWidget(nullptr, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                           Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint |
                           Qt::MSWindowsFixedSizeDialogHint),
      hooks_(std::move(hooks)),
      music_(sound_),
      store_(hooks_.start_dir,
             SettingsHooks{hooks_.today, [this](const QString& file) { read_theme(file); },
                           [this](const QString& text) { show_message(text); }}) {
    setObjectName("TForm1");
    setFixedSize(main_window_width, main_window_height);
    // A click on the window's free area takes the keyboard focus back from a button or a box,
    // so that Escape closes the window again.
    setFocusPolicy(Qt::ClickFocus);
    setFont(sans_font_pt(8));
    key_dialog_ = std::make_unique<KeyDialog>();
    build_controls();
    music_.set_completion_handler([this] { MPlayer1Notify(); });
    FormCreate();
    // The game window is made once the settings and the theme have named its players and its
    // picture.
    game_window_ = std::make_unique<game::GameWindow>(*this, random_, time_of_day_);
    game_window_->set_message_sink(
        [this](const std::string& text) { show_message(QString::fromStdString(text)); });
    game_window_->set_tile_sheet_file(tile_sheet_file_.toStdString());
    game_window_->DXDraw1RestoreSurface();
    game_window_->redraw_after_theme_change();
    game_window_->installEventFilter(this);
    gamepads_ = std::make_unique<game::GamepadControl>(*game_window_, bindings_);
    apply_gamepad_settings();
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        move(screen->availableGeometry().center() - rect().center());
    }
}

MainWindow::~MainWindow() {
    // The game window hides while it is destroyed: that is no hand-over to this window.
    if (game_window_) game_window_->removeEventFilter(this);
}

void MainWindow::build_controls() {
    const int y = 428;
    btnShowf_ = make_button(this, "btnShowf", "Show fields", {2, y, 100, 25});
    btngameline_ = make_button(this, "btngameline", "Gameline", {108, y, 100, 25});
    btnset_ = make_button(this, "btnset", "Settings", {214, y, 100, 25});
    btnwinlist_ = make_button(this, "btnwinlist", "Winlist", {320, y, 100, 25});
    btnabout_ = make_button(this, "btnabout", "About", {426, y, 100, 25});
    btnExit_ = make_button(this, "btnExit", "Exit", {532, y, 100, 25}, "Are you sure?");
    connect(btnShowf_, &QPushButton::clicked, this, [this] { btnShowfClick(); });
    connect(btngameline_, &QPushButton::clicked, this, [this] { switch_view(MainView::gameline); });
    connect(btnset_, &QPushButton::clicked, this, [this] { switch_view(MainView::settings); });
    connect(btnwinlist_, &QPushButton::clicked, this, [this] { switch_view(MainView::winlist); });
    connect(btnabout_, &QPushButton::clicked, this, [this] { switch_view(MainView::about); });
    connect(btnExit_, &QPushButton::clicked, this, [this] { btnExitClick(); });

    redparty_ = new QTextEdit(this);
    redparty_->setObjectName("redparty");
    redparty_->setReadOnly(true);
    redparty_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    redparty_->setFont(sans_font_pt(8, true));
    btnStartg_ = make_button(this, "btnStartg", "Start game", {529, 370, 97, 25}, "Go");
    btnStartg_->setEnabled(false);
    btnpause_ = make_button(this, "btnpause", "Pause game", {530, 330, 97, 25}, "Wait a minute");
    btnpause_->setEnabled(false);
    connect(btnStartg_, &QPushButton::clicked, this, [this] { btnStartgClick(); });
    connect(btnpause_, &QPushButton::clicked, this, [this] { btnpauseClick(); });

    grupkeys_ = new KeyConfigGroup(bindings_, *key_dialog_, this);
    grupkeys_->setObjectName("grupkeys");
    grupkeys_->resize(314, 224);
    build_settings_group();
    Grpwinl_ = new WinlistGroup(winlist_, random_, time_of_day_, this);
    Grpwinl_->setObjectName("Grpwinl");
    Grpwinl_->resize(413, 340);
    build_about_view();

    for (MainView view : {MainView::gameline, MainView::settings, MainView::winlist})
        set_view_visible(view, false);
    // The contact link turns back to blue once the mouse leaves it for the window's free area.
    setMouseTracking(true);
}

void MainWindow::build_settings_group() {
    setGrup_ = new QGroupBox("Settings", this);
    setGrup_->setObjectName("setGrup");
    setGrup_->resize(356, 197);

    make_label(setGrup_, "Nick Name:", 12, 24);
    Editname_ = new QComboBox(setGrup_);
    Editname_->setObjectName("Editname");
    Editname_->setEditable(true);
    Editname_->setInsertPolicy(QComboBox::NoInsert);
    Editname_->setGeometry(90, 20, 180, 22);
    restrict_nickname_input(*Editname_->lineEdit());
    Editname_->lineEdit()->installEventFilter(this);
    Editname_->installEventFilter(this);

    chkqfall_ = new QCheckBox("Swiftfall (no block delay)", setGrup_);
    chkqfall_->setObjectName("chkqfall");
    chkqfall_->move(12, 50);
    chkqfall_->adjustSize();

    make_label(setGrup_, "Midi file to play during game:", 12, 76);
    Editmid_ = new QLineEdit(setGrup_);
    Editmid_->setObjectName("Editmid");
    Editmid_->setGeometry(12, 92, 300, 21);
    auto* midi_button = make_button(setGrup_, "Button4", "...", {318, 92, 26, 21});
    connect(midi_button, &QPushButton::clicked, this, [this] { Button4Click(); });

    chksnd_ = new QCheckBox("Sound effects activated", setGrup_);
    chksnd_->setObjectName("chksnd");
    chksnd_->move(12, 120);
    chksnd_->adjustSize();

    make_label(setGrup_, "Blockwire/Kubrano Graphic/sound/music theme:", 12, 146);
    Edittheme_ = new QLineEdit(setGrup_);
    Edittheme_->setObjectName("Edittheme");
    Edittheme_->setReadOnly(true);
    Edittheme_->setGeometry(12, 162, 300, 21);
    auto* theme_button = make_button(setGrup_, "Button3", "...", {318, 162, 26, 21});
    connect(theme_button, &QPushButton::clicked, this, [this] { loadtheme(); });
}

void MainWindow::build_about_view() {
    panellogo_ = new QFrame(this);
    panellogo_->setObjectName("panellogo");
    panellogo_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    panellogo_->setLineWidth(1);
    panellogo_->resize(339, 203);
    auto* logo = new QLabel(panellogo_);
    logo->setObjectName("logo");
    logo->setGeometry(1, 1, 337, 201);
    // Enlarged pixel for pixel when the program is drawn at a larger scale.
    logo->setPixmap(crisp_pixmap(QImage(QStringLiteral(":/kubrano/about_logo.bmp")),
                                 logo->devicePixelRatioF()));

    lablogo_ = new QLabel(this);
    lablogo_->setObjectName("lablogo");
    lablogo_->setWordWrap(true);
    lablogo_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QFont arial = sans_font_px(13);
    arial.setFamilies({QStringLiteral("Arial"), arial.family()});
    lablogo_->setFont(arial);
    lablogo_->setGeometry(34, 264, 337, 89);

    labver_ = new QLabel(this);
    labver_->setObjectName("labver");
    labver_->setAlignment(Qt::AlignCenter);
    labver_->setFont(sans_font_px(21, true));
    set_label_colour(labver_, QColor(0, 0, 128));
    labver_->setGeometry(433, 201, 174, 25);

    labemail_ = new QLabel(q(contact_address), this);
    labemail_->setObjectName("labemail");
    labemail_->setFont(sans_font_px(13, true));
    set_label_colour(labemail_, link_colour);
    labemail_->setCursor(Qt::PointingHandCursor);
    labemail_->move(123, 369);
    labemail_->adjustSize();
    labemail_->setMouseTracking(true);
    labemail_->installEventFilter(this);
}

void MainWindow::FormCreate() {
    setWindowTitle(main_window_caption);
    labver_->setText(version_text);
    shrink_to_fit(labver_);
    lablogo_->setText(notice_text());
    shrink_to_fit(lablogo_);
    panellogo_->move(34, 27);
    Grpwinl_->move(120, 19);
    grupkeys_->move(169, 4);
    setGrup_->move(149, 229);
    redparty_->setGeometry(13, 11, 489, 415);
    main_view_ = MainView::about;

    SettingsControls values;
    const RestoredSettings restored = store_.restore(values, winlist_, bindings_);
    Edittheme_->setText(values.theme);
    Editname_->setEditText(values.nickname);
    chksnd_->setChecked(values.sound_effects);
    chkqfall_->setChecked(values.quick_fall);
    grupkeys_->set_key_texts(values.key_texts);
    if (restored.enable_start) btnStartg_->setEnabled(true);
    Editname_->addItems(restored.nickname_choices);
    Editname_->setEditText(values.nickname);
    gamepad_settings_ = restored.gamepad;
    Grpwinl_->refresh();
}

void MainWindow::apply_gamepad_settings() {
    std::vector<std::pair<std::string, std::string>> pairs;
    for (const auto& [button, action] : gamepad_settings_)
        pairs.emplace_back(button.toStdString(), action.toStdString());
    game::GamepadMapping mapping;
    const std::vector<std::string> problems = mapping.apply(pairs);
    gamepads_->keys().set_mapping(mapping);
    if (problems.empty()) return;
    QStringList items;
    for (const std::string& problem : problems) items << QString::fromStdString(problem);
    show_message(short_list(
        QStringLiteral("The [Gamepad] section of kubrano.ini has entries that were left out:"),
        items));
}

SettingsControls MainWindow::controls() const {
    SettingsControls values;
    values.theme = Edittheme_->text();
    values.nickname = Editname_->currentText();
    values.sound_effects = chksnd_->isChecked();
    values.quick_fall = chkqfall_->isChecked();
    values.key_texts = grupkeys_->key_texts();
    return values;
}

void MainWindow::read_theme(const QString& file) {
    const platform::Result<Theme> read = read_theme_file(file, hooks_.start_dir);
    const Theme theme = read ? read.value() : Theme{};
    Editmid_->setText(theme.midi_field);
    tile_sheet_file_ = theme.tile_sheet_file;
    QStringList problems = load_theme_sounds(theme, sound_);
    if (!read) problems.prepend(QString::fromStdString(read.message()));
    if (!problems.isEmpty()) show_message(problems.join(QLatin1Char('\n')));
}

void MainWindow::loadtheme() {
    const QString file = hooks_.choose_file(this, theme_filter);
    if (file.isEmpty()) return;
    read_theme(file);
    Edittheme_->setText(file);
    game_window_->set_tile_sheet_file(tile_sheet_file_.toStdString());
    game_window_->DXDraw1RestoreSurface();
    game_window_->redraw_after_theme_change();
}

void MainWindow::Button4Click() {
    const QString file = hooks_.choose_file(this, midi_filter);
    if (file.isEmpty()) return;
    if (const platform::Result<> opened = music_.open(file.toStdString()); !opened)
        show_message(QString::fromStdString(opened.message()));
    music_.notify_next();
    Editmid_->setText(file);
}

// ---- starting, pausing and stopping ----

void MainWindow::btnStartgClick() {
    if (game_window_->game().game_on()) {
        stop_game();
    } else {
        start_game();
    }
}

void MainWindow::start_game() {
    // A result still waiting (the game ended while this window was already active) is recorded
    // before the next game begins, so that none is lost.
    record_pending_result();
    btnStartg_->setText("Stop game");
    btnpause_->setEnabled(true);
    gameline_insert("* The game has started *", start_end_colour);
    launch_game();
}

void MainWindow::launch_game() {
    game_window_->game().request_new_game();
    play_sound("game_start");
    if (music_chosen()) open_music_for_start();
    bring_up_game_window();
}

void MainWindow::end_demo() {
    demo_running_ = false;
    game::GameWindow& fields = *game_window_;
    if (fields.game().game_on()) fields.game().stop();
    fields.game().state().game_ended = 0;
    fields.game().state().new_game_requested = 0;
    fields.hide();
    show();
    raise();
    activateWindow();
}

void MainWindow::bring_up_game_window() {
    game_window_->show();
    game_window_->raise();
    game_window_->activateWindow();
    // Its activation starts a requested game. A window that is already active, or a desktop
    // without a window manager, may never report one, and the start must not wait for it.
    game_window_->game().FormActivate();
}

void MainWindow::open_music_for_start() {
    const QString file = midi_path(Editmid_->text(), hooks_.start_dir);
    if (QString::fromStdString(music_.file_name()) != file) {
        // The game goes on without music; the player learns why.
        if (const platform::Result<> opened = music_.open(file.toStdString()); !opened) {
            show_message(QString::fromStdString(opened.message()));
        }
    }
    music_.notify_next();
}

void MainWindow::stop_game() {
    gameline_break();
    gameline_insert("* The game has ended *", start_end_colour);
    gameline_break();
    btnStartg_->setText("Start game");
    btnpause_->setEnabled(false);
    game_window_->game().stop();
    btnpause_->setText("Pause game");
}

void MainWindow::btnpauseClick() {
    const bool paused = game_window_->game().toggle_pause();
    // Back to the game: the fields come to the front to take the keys.
    if (!paused) bring_up_game_window();
}

void MainWindow::btnShowfClick() {
    bring_up_game_window();
}

// ---- the result of a finished game ----

void MainWindow::FormActivate() {
    record_pending_result();
}

void MainWindow::record_pending_result() {
    rules::GameState& state = game_window_->game().state();
    if (!state.game_ended || demo_running_) return;
    state.game_ended = 0;
    btnpause_->setEnabled(false);
    btnStartg_->setText("Start game");
    if (main_view_ == MainView::gameline) redparty_->setFocus();
    const GameResult result = record_result(winlist_, state);
    gameline_break();
    gameline_insert(q(game_ended_line), start_end_colour);
    gameline_break();
    for (const std::string& line : result.lines) {
        gameline_insert(QString::fromStdString(line), result_colour);
        gameline_break();
    }
    Grpwinl_->refresh();
}

void MainWindow::gameline_insert(const QString& text, QColor colour) {
    QTextCursor cursor = redparty_->textCursor();
    cursor.movePosition(QTextCursor::End);
    QTextCharFormat format;
    format.setForeground(colour);
    cursor.insertText(text, format);
    redparty_->setTextCursor(cursor);
    redparty_->ensureCursorVisible();
}

void MainWindow::gameline_break() {
    QTextCursor cursor = redparty_->textCursor();
    cursor.movePosition(QTextCursor::End);
    cursor.insertBlock();
    redparty_->setTextCursor(cursor);
}

// ---- views ----

std::vector<QWidget*> MainWindow::view_controls(MainView view) const {
    switch (view) {
        case MainView::gameline: return {redparty_, btnStartg_, btnpause_};
        case MainView::settings: return {grupkeys_, setGrup_};
        case MainView::winlist: return {Grpwinl_};
        case MainView::about: return {panellogo_, lablogo_, labver_, labemail_};
    }
    return {};
}

void MainWindow::set_view_visible(MainView view, bool visible) {
    const std::vector<QWidget*> controls = view_controls(view);
    if (!visible) {
        // Hiding the focused control would pass the focus on as Tab does, and a key field that
        // receives it so opens the key dialog: the window itself takes the focus instead.
        const QWidget* focus = QApplication::focusWidget();
        for (QWidget* control : controls) {
            if (focus && (control == focus || control->isAncestorOf(focus))) setFocus();
        }
    }
    for (QWidget* control : controls) control->setVisible(visible);
}

void MainWindow::switch_view(MainView view) {
    // The winlist would otherwise drop in a second time.
    if (view == MainView::winlist && main_view_ == MainView::winlist) return;
    set_view_visible(view, true);
    if (view != main_view_) set_view_visible(main_view_, false);
    main_view_ = view;
    if (view == MainView::winlist) Grpwinl_->animate_winlist();
}

// ---- the nickname ----

void MainWindow::EditnameExit() {
    const NicknameExit exit = editname_exit(winlist_, Editname_->currentText().toStdString());
    Editname_->setEditText(QString::fromStdString(exit.text));
    if (exit.enable_start) btnStartg_->setEnabled(true);
    Grpwinl_->refresh();
}

// ---- the music ----

void MainWindow::MPlayer1Notify() {
    // The tune repeats for as long as the game runs; paused or over, it stays silent.
    if (!game_window_->game().state().game_running) return;
    music_.rewind();
    music_.play();
    music_.notify_next();
}

// ---- play::GameHost ----

bool MainWindow::no_block_delay() const {
    return chkqfall_->isChecked();
}

std::string MainWindow::entry_name(rules::Side side) const {
    return winlist_
        .at(side == rules::Side::player ? winlist_.player_entry : winlist_.computer_entry)
        .name;
}

void MainWindow::play_sound(std::string_view name) {
    if (chksnd_->isChecked()) sound_.play(std::string(name));
}

bool MainWindow::music_chosen() const {
    return !Editmid_->text().isEmpty();
}

void MainWindow::rewind_and_play_music() {
    music_.rewind();
    music_.play();
}

void MainWindow::stop_music() {
    music_.stop();
}

void MainWindow::pause_changed(bool paused) {
    btnpause_->setText(paused ? "Unpause game" : "Pause game");
}

// ---- events ----

void MainWindow::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) FormActivate();
}

void MainWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The window itself holds the keyboard focus at first, so that Escape closes it.
    setFocus();
}

void MainWindow::keyPressEvent(QKeyEvent* event) {
    // Only when the window itself has the focus: a focused button or box keeps Escape.
    const QWidget* focus = QApplication::focusWidget();
    if (event->key() == Qt::Key_Escape && (focus == nullptr || focus == this)) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // A demo leaves the file as it found it.
    if (!demo_running_ && !store_.save(controls(), Editmid_->text(), winlist_)) {
        // The player has been told; the window stays so that closing can be tried again.
        event->ignore();
        return;
    }
    event->accept();
    game_window_->hide();
    key_dialog_->hide();
    QApplication::quit();
}

void MainWindow::mouseMoveEvent(QMouseEvent* event) {
    if (labemail_->palette().color(QPalette::WindowText) == link_hover_colour)
        set_label_colour(labemail_, link_colour);
    QWidget::mouseMoveEvent(event);
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == labemail_) {
        if (event->type() == QEvent::MouseMove || event->type() == QEvent::Enter) {
            set_label_colour(labemail_, link_hover_colour);
            // A label passes moves on to the window, whose free area would turn it blue again.
            return true;
        } else if (event->type() == QEvent::MouseButtonRelease) {
            labemailClick();
        }
    } else if ((watched == Editname_ || watched == Editname_->lineEdit()) &&
               event->type() == QEvent::FocusOut) {
        // Moving between the box and its own line edit is not leaving it.
        if (!Editname_->isAncestorOf(QApplication::focusWidget())) EditnameExit();
    } else if (watched == game_window_.get() && event->type() == QEvent::Hide) {
        // The game window went away: this window comes back to the front, as a window manager
        // would bring it, and its activation records a finished game.
        if (isVisible()) {
            raise();
            activateWindow();
            if (isActiveWindow()) FormActivate();
        }
    }
    return QWidget::eventFilter(watched, event);
}

void MainWindow::labemailClick() {
    QUrl url;
    url.setScheme(QStringLiteral("mailto"));
    url.setPath(q(contact_address));
    url.setQuery(QStringLiteral("subject=Kubrano"));
    QDesktopServices::openUrl(url);
}

void MainWindow::show_message(const QString& text) {
    if (hooks_.show_message) {
        hooks_.show_message(text);
        return;
    }
    QMessageBox::critical(isVisible() ? this : nullptr, main_window_caption, text);
}

}  // namespace kubrano::frontend
