// SPDX-License-Identifier: GPL-3.0-or-later
#include "main/replay_list_dialog.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "play/replay_report.h"

namespace kubrano::frontend {

namespace {

// Shows stored replays as rows of a tree and hands the path of the chosen one to a callback. Tree
// row i stands for replays_[i], so show_replays() fills both in the same order and chosen_row()
// turns the current item back into an index. A change of the current item runs show_chosen(),
// which updates the label and the button. The button or an activated row runs watch_chosen(),
// which closes the dialog and then calls the callback.
QString q(const std::string& text) {
    return QString::fromStdString(text);
}

}  // namespace

QStringList replay_row(const StoredReplay& replay) {
    // A recorded "2026-12-16T20:30:15" is listed as "2026-12-16 20:30:15".
    const QString date = q(replay.header.date).replace(QLatin1Char('T'), QLatin1Char(' '));
    if (!replay.figures_fit)
        return {date, q(replay.header.player_name), q(replay.header.computer_name),
                QStringLiteral("summary does not fit"), QString()};
    return {date, q(replay.header.player_name), q(replay.header.computer_name),
            q(play::result_text(replay.header, replay.summary)),
            q(play::duration_text(replay.summary.duration_ms))};
}

ReplayListDialog::ReplayListDialog(RecentReplays replays, QWidget* parent,
                                   std::function<void(const QString& path)> watch)
    : ReplayListDialog(parent, std::move(watch)) {
    // The delegated constructor has already built the widgets and connections that this call
    // relies on.
    show_replays(std::move(replays));
}

ReplayListDialog::ReplayListDialog(QWidget* parent, std::function<void(const QString& path)> watch)
    : QDialog(parent), watch_(std::move(watch)) {
    setObjectName("replaylist");
    setWindowTitle(QStringLiteral("Recent replays"));
    list_ = new QTreeWidget(this);
    list_->setRootIsDecorated(false);
    list_->setHeaderLabels({QStringLiteral("Date"), QStringLiteral("Player"),
                            QStringLiteral("Computer"), QStringLiteral("Result"),
                            QStringLiteral("Length")});
    list_->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    statistics_ = new QLabel(this);
    statistics_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    statistics_->setText(QStringLiteral("Reading the replays..."));

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    watch_button_ = buttons->addButton(QStringLiteral("Watch"), QDialogButtonBox::AcceptRole);
    watch_button_->setEnabled(false);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(watch_button_, &QPushButton::clicked, this, [this] { watch_chosen(); });
    // Connected before there are rows, so that the first selection made by show_replays() already
    // fills the label and enables the button.
    connect(list_, &QTreeWidget::currentItemChanged, this, [this] { show_chosen(); });
    connect(list_, &QTreeWidget::itemActivated, this, [this] { watch_chosen(); });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(list_);
    layout->addWidget(statistics_);
    layout->addWidget(buttons);
    resize(560, 380);
}

void ReplayListDialog::show_replays(RecentReplays replays) {
    replays_ = std::move(replays.replays);
    list_->clear();
    for (const StoredReplay& replay : replays_)
        list_->addTopLevelItem(new QTreeWidgetItem(replay_row(replay)));
    // The note comes after the replays, so their row numbers still match replays_.
    if (replays.stopped_after > 0) {
        auto* note = new QTreeWidgetItem(
            {QStringLiteral("Stopped after %1 files; older replays are not listed.")
                 .arg(replays.stopped_after)});
        note->setFlags(Qt::NoItemFlags);
        list_->addTopLevelItem(note);
        // Spanning takes effect only on an item that is already in the tree.
        note->setFirstColumnSpanned(true);
    }
    // Set before a row is chosen: setCurrentItem() leads to show_chosen(), whose statistics would
    // otherwise be wiped.
    statistics_->setText(replays_.empty() ? QStringLiteral("No game has been recorded yet.")
                                          : QString());
    if (!replays_.empty()) list_->setCurrentItem(list_->topLevelItem(0));
}

int ReplayListDialog::chosen_row() const {
    const int row = list_->indexOfTopLevelItem(list_->currentItem());
    // With 3 replays the note is row 3, which is out of range and gives -1, as does having no
    // current item (index -1).
    return row >= 0 && row < static_cast<int>(replays_.size()) ? row : -1;
}

void ReplayListDialog::show_chosen() {
    const int row = chosen_row();
    watch_button_->setEnabled(row >= 0);
    // The label keeps its text here, so the messages set by show_replays() stay.
    if (row < 0) return;
    const StoredReplay& replay = replays_[static_cast<std::size_t>(row)];
    if (!replay.figures_fit) {
        statistics_->setText(
            QStringLiteral("The figures in this replay's summary cannot come from its game.\n"
                           "Watch it to see how the game went."));
        return;
    }
    QStringList lines;
    for (const std::string& line : play::statistics_lines(replay.header, replay.summary))
        lines << q(line);
    statistics_->setText(lines.join(QLatin1Char('\n')));
}

void ReplayListDialog::watch_chosen() {
    const int row = chosen_row();
    if (row < 0) return;
    // A copy, so the path doesn't depend on replays_ once the dialog is accepted.
    const QString path = replays_[static_cast<std::size_t>(row)].path;
    accept();
    // Calling an empty std::function would throw.
    if (watch_) watch_(path);
}

}  // namespace kubrano::frontend
