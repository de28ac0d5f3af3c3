// SPDX-License-Identifier: GPL-3.0-or-later
#include "main/main_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDesktopServices>
#include <QFile>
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
#include "main/display_scale.h"
#include "main/fonts.h"
#include "main/key_config_group.h"
#include "main/key_dialog.h"
#include "main/more_settings_dialog.h"
#include "main/nickname_input.h"
#include "main/start_hint.h"
#include "main/theme.h"
#include "main/window_placement.h"
#include "main/winlist_view.h"
#include "platform/surface.h"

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
        "Kubrano is free: play it, copy it, share it. It is a beta; some features, such as the "
        "special blocks, are not there yet.\n\n"
        "Comments and error reports are most welcome at the address below.");
}

MainWindowHooks default_main_window_hooks() {
    MainWindowHooks hooks;
    hooks.choose_file = [](QWidget* parent, const QString& filter) {
        return QFileDialog::getOpenFileName(parent, QString(), QString(), filter);
    };
    return hooks;
}

MainWindowDialogs::MainWindowDialogs() = default;
MainWindowDialogs::~MainWindowDialogs() = default;

MainWindow::MainWindow(Session& session, MainWindowHooks hooks, MainWindowStart start)
    : QWidget(nullptr, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                           Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint |
                           Qt::MSWindowsFixedSizeDialogHint),
      session_(session),
      hooks_(std::move(hooks)) {
    setObjectName("TForm1");
    setFixedSize(main_window_width, main_window_height);
    // A click on the window's free area takes the keyboard focus back from a button or a box,
    // so that Escape closes the window again.
    setFocusPolicy(Qt::ClickFocus);
    setFont(sans_font_pt(8));
    build_first_view();
    session_.set_message_window(this);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        move(screen->availableGeometry().center() - rect().center());
    }
    if (start == MainWindowStart::complete) finish_start();
}

void MainWindow::finish_start() {
    if (finished_) return;
    finished_ = true;
    session_.finish_start();
    key_dialog_ = std::make_unique<KeyDialog>();
    build_controls();
    FormCreate();
    session_.game().add_listener(*this);
    session_.game_window().installEventFilter(this);
    new GameWindowPlacement(*this, session_.game_window());  // a child of the game window
}

MainWindow::~MainWindow() {
    session_.set_message_window(nullptr);
    if (!finished_) return;
    // The session and its game window live on after this window: they stop telling it.
    session_.game_window().removeEventFilter(this);
    session_.game().remove_listener(*this);
}

// What the first frame shows: the six buttons and the About view. The buttons, and a close,
// finish the window's start themselves when they come before it has finished.
void MainWindow::build_first_view() {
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
    build_about_view();
    setWindowTitle(main_window_caption);
    labver_->setText(version_text);
    shrink_to_fit(labver_);
    lablogo_->setText(notice_text());
    shrink_to_fit(lablogo_);
    panellogo_->move(34, 27);
    main_view_ = MainView::about;
    // The contact link turns back to blue once the mouse leaves it for the window's free area.
    setMouseTracking(true);
}

void MainWindow::build_controls() {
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
    new StartHint(*btnStartg_, *this);
    connect(btnpause_, &QPushButton::clicked, this, [this] { btnpauseClick(); });

    grupkeys_ = new KeyConfigGroup(session_.bindings(), *key_dialog_, this);
    grupkeys_->setObjectName("grupkeys");
    grupkeys_->resize(314, 224);
    build_settings_group();
    Grpwinl_ = new WinlistGroup(session_.winlist(), session_.random(), session_.time_of_day(), this);
    Grpwinl_->setObjectName("Grpwinl");
    Grpwinl_->resize(413, 340);

    for (MainView view : {MainView::gameline, MainView::settings, MainView::winlist})
        set_view_visible(view, false);
    // Made after the About view, they would cover it: they go below it, where it was made
    // first.
    for (QWidget* control : view_controls(MainView::about)) control->raise();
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
    Editname_->lineEdit()->setPlaceholderText(QStringLiteral("Your name"));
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

    // Beside the settings group, level with its bottom edge, in room the view leaves free.
    btnmore_ = make_button(this, "btnmore", "More settings...", more_settings_button_place);
    connect(btnmore_, &QPushButton::clicked, this, [this] { btnmoreClick(); });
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
    QFile logo_file(QStringLiteral(":/kubrano/about_logo.bmp"));
    logo_file.open(QIODevice::ReadOnly);
    logo->setPixmap(crisp_pixmap(platform::decode_picture(logo_file.readAll(), "bmp"),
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
    Grpwinl_->move(120, 19);
    grupkeys_->move(169, 4);
    setGrup_->move(149, 229);
    redparty_->setGeometry(13, 11, 489, 415);
    show_settings();
    if (session_.start_allowed()) btnStartg_->setEnabled(true);
    Editname_->addItems(session_.nickname_choices());
    Editname_->setEditText(session_.settings().nickname);
    Grpwinl_->refresh();
    follow_settings_edits();
}

// The settings view shows the session's settings ...
void MainWindow::show_settings() {
    const Settings& values = session_.settings();
    Edittheme_->setText(values.theme);
    Editname_->setEditText(values.nickname);
    chksnd_->setChecked(values.sound_effects);
    chkqfall_->setChecked(values.quick_fall);
    grupkeys_->set_key_texts(values.key_texts);
    Editmid_->setText(values.midi_file);
}

// ... and every edit there changes them at once, so that the game and the save see what the
// player sees.
void MainWindow::follow_settings_edits() {
    Settings& values = session_.settings();
    connect(Editname_, &QComboBox::editTextChanged, this,
            [&values](const QString& text) { values.nickname = text; });
    connect(chksnd_, &QCheckBox::toggled, this, [&values](bool on) { values.sound_effects = on; });
    connect(chkqfall_, &QCheckBox::toggled, this, [&values](bool on) { values.quick_fall = on; });
    connect(Editmid_, &QLineEdit::textChanged, this,
            [&values](const QString& text) { values.midi_file = text; });
    connect(grupkeys_, &KeyConfigGroup::binding_changed, this,
            [this, &values] { values.key_texts = grupkeys_->key_texts(); });
}

void MainWindow::loadtheme() {
    const QString file = hooks_.choose_file(this, theme_filter);
    if (file.isEmpty()) return;
    session_.load_theme(file);
    Edittheme_->setText(file);
    Editmid_->setText(session_.settings().midi_file);
}

void MainWindow::Button4Click() {
    const QString file = hooks_.choose_file(this, midi_filter);
    if (file.isEmpty()) return;
    session_.choose_music(file);
    Editmid_->setText(file);
}

void MainWindow::btnmoreClick() {
    if (more_settings_ == nullptr) {
        more_settings_ = new MoreSettingsDialog(
            session_.settings(), [this] { session_.apply_settings(); }, this);
    }
    more_settings_->show();
    more_settings_->raise();
    more_settings_->activateWindow();
}

// ---- starting, pausing and stopping ----

void MainWindow::btnStartgClick() {
    if (session_.game_on()) {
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
    session_.launch_game();
}

void MainWindow::stop_game() {
    gameline_break();
    gameline_insert("* The game has ended *", start_end_colour);
    gameline_break();
    btnStartg_->setText("Start game");
    btnpause_->setEnabled(false);
    session_.stop_game();
    btnpause_->setText("Pause game");
}

void MainWindow::btnpauseClick() {
    session_.toggle_pause();
}

void MainWindow::set_watching(bool watching) {
    watching_ = watching;
    btnStartg_->setEnabled(!watching && session_.start_allowed());
    btnpause_->setEnabled(!watching && session_.game_on());
}

void MainWindow::btnShowfClick() {
    finish_start();
    session_.bring_up_game_window();
}

void MainWindow::on_game_event(const play::GameEvent& event) {
    if (const auto* pause = std::get_if<play::PauseChanged>(&event))
        btnpause_->setText(pause->paused ? "Unpause game" : "Pause game");
}

// ---- the result of a finished game ----

void MainWindow::FormActivate() {
    record_pending_result();
}

void MainWindow::record_pending_result() {
    const std::optional<GameResult> result = session_.record_pending_result();
    if (!result) return;
    btnpause_->setEnabled(false);
    btnStartg_->setText("Start game");
    if (main_view_ == MainView::gameline) redparty_->setFocus();
    gameline_break();
    gameline_insert(q(game_ended_line), start_end_colour);
    gameline_break();
    for (const std::string& line : result->lines) {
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
        case MainView::settings: return {grupkeys_, setGrup_, btnmore_};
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
    finish_start();
    // The winlist would otherwise drop in a second time.
    if (view == MainView::winlist && main_view_ == MainView::winlist) return;
    set_view_visible(view, true);
    if (view != main_view_) set_view_visible(main_view_, false);
    main_view_ = view;
    if (view == MainView::winlist) Grpwinl_->animate_winlist();
}

// ---- the nickname ----

void MainWindow::EditnameExit() {
    const NicknameExit exit = session_.leave_nickname(Editname_->currentText());
    Editname_->setEditText(QString::fromStdString(exit.text));
    if (exit.enable_start && !watching_) btnStartg_->setEnabled(true);
    Grpwinl_->refresh();
}

// ---- events ----

void MainWindow::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && finished_) FormActivate();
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
    // A close before the rest was built saves what any other close saves: the theme, which
    // names the music, is read first.
    finish_start();
    if (!session_.save_before_close()) {
        // The player chose to stay; closing may be tried again.
        event->ignore();
        return;
    }
    event->accept();
    session_.game_window().hide();
    key_dialog_->hide();
    if (more_settings_ != nullptr) more_settings_->hide();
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
    } else if (!finished_) {
        // Nothing else is watched before the start has finished.
    } else if ((watched == Editname_ || watched == Editname_->lineEdit()) &&
               event->type() == QEvent::FocusOut) {
        // Moving between the box and its own line edit is not leaving it.
        if (!Editname_->isAncestorOf(QApplication::focusWidget())) EditnameExit();
    } else if (watched == &session_.game_window() && event->type() == QEvent::Hide) {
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

}  // namespace kubrano::frontend
