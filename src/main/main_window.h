// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The main window, "Kubrano v0.3 beta": the program's home and a view of the session. It shows
// one of four views (the gameline, the settings, the winlist, About) above six buttons, shows
// and edits the session's settings, and asks the session to start, pause and stop games; each
// finished game is recorded when this window becomes active again (or at the next start).

#include <QRect>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "main/session.h"
#include "play/game_events.h"

class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTextEdit;

namespace kubrano::frontend {

class KeyConfigGroup;
class KeyDialog;
class MoreSettingsDialog;
class WinlistGroup;

inline constexpr const char* version_text = "Version 0.3 beta";
// Where players send comments and error reports.
inline constexpr const char* contact_address = "kubrano@example.org";
inline constexpr int main_window_width = 633;
inline constexpr int main_window_height = 456;
// The "More settings..." button of the settings view: right of the settings group and level with
// its bottom edge, in room that no control of the view takes.
inline constexpr QRect more_settings_button_place{516, 401, 110, 25};

enum class MainView : std::uint8_t { gameline = 1, settings = 2, winlist = 3, about = 4 };

// The open-file dialog; tests replace it.
struct MainWindowHooks {
    // Returns the chosen file, or empty when cancelled.
    std::function<QString(QWidget* parent, const QString& filter)> choose_file;
};

MainWindowHooks default_main_window_hooks();

// How much of the window its constructor builds: all of it, or only what the first frame shows
// (the buttons and the About view), with finish_start() building the rest once that frame is
// on the screen.
enum class MainWindowStart : std::uint8_t { complete, first_view_only };

// The key dialog lives in a base of its own, listed before QWidget: bases are destroyed in the
// reverse order, so it outlives the QWidget base and with it the key fields that refer to it.
// It is made with the views that use it, after the first frame.
// Everything else the children refer to belongs to the session, which outlives this window.
struct MainWindowDialogs {
    MainWindowDialogs();
    ~MainWindowDialogs();
    std::unique_ptr<KeyDialog> key_dialog_;
};

class MainWindow final : private MainWindowDialogs,
                         public QWidget,
                         private play::GameListener {
  public:
    explicit MainWindow(Session& session, MainWindowHooks hooks = default_main_window_hooks(),
                        MainWindowStart start = MainWindowStart::complete);
    ~MainWindow() override;

    // Finishes the session's start (the theme and the game window) and builds the rest of this
    // window. Once only; the buttons and a close call it when they come before.
    void finish_start();
    bool start_finished() const { return finished_; }

    Session& session() { return session_; }
    KeyDialog& key_dialog() { return *key_dialog_; }
    MainView main_view() const { return main_view_; }

    // The buttons' handlers.
    void btnStartgClick();
    void btnpauseClick();
    void btnShowfClick();
    void switch_view(MainView view);
    void btnExitClick() { close(); }
    void loadtheme();
    void Button4Click();
    void labemailClick();
    // Opens "More settings", or brings it to the front when it is open already.
    void btnmoreClick();

    // While a replay is watched, no game starts, pauses or stops from here.
    void set_watching(bool watching);
    bool watching() const { return watching_; }
    // The gameline view: its context menu offers the recent replays.
    QTextEdit* gameline_view() const { return redparty_; }

  protected:
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void on_game_event(const play::GameEvent& event) override;

    void build_first_view();
    void build_controls();
    void build_settings_group();
    void build_about_view();
    void FormCreate();
    void show_settings();
    void follow_settings_edits();
    void FormActivate();
    void EditnameExit();
    void record_pending_result();
    void start_game();
    void stop_game();
    std::vector<QWidget*> view_controls(MainView view) const;
    void set_view_visible(MainView view, bool visible);
    void gameline_insert(const QString& text, QColor colour);
    void gameline_break();

    Session& session_;
    MainWindowHooks hooks_;
    MainView main_view_ = MainView::about;
    bool finished_ = false;
    bool watching_ = false;

    QPushButton* btnShowf_ = nullptr;
    QPushButton* btngameline_ = nullptr;
    QPushButton* btnset_ = nullptr;
    QPushButton* btnwinlist_ = nullptr;
    QPushButton* btnabout_ = nullptr;
    QPushButton* btnExit_ = nullptr;
    QTextEdit* redparty_ = nullptr;
    QPushButton* btnStartg_ = nullptr;
    QPushButton* btnpause_ = nullptr;
    KeyConfigGroup* grupkeys_ = nullptr;
    QGroupBox* setGrup_ = nullptr;
    QComboBox* Editname_ = nullptr;
    QCheckBox* chkqfall_ = nullptr;
    QLineEdit* Editmid_ = nullptr;
    QCheckBox* chksnd_ = nullptr;
    QLineEdit* Edittheme_ = nullptr;
    QPushButton* btnmore_ = nullptr;
    MoreSettingsDialog* more_settings_ = nullptr;  // made when first opened
    WinlistGroup* Grpwinl_ = nullptr;
    QFrame* panellogo_ = nullptr;
    QLabel* lablogo_ = nullptr;
    QLabel* labver_ = nullptr;
    QLabel* labemail_ = nullptr;
};

// The About view's words: what the program is, and where to write.
QString notice_text();

}  // namespace kubrano::frontend
