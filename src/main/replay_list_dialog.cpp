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

QString q(const std::string& text) {
    return QString::fromStdString(text);
}

}  // namespace

QStringList replay_row(const StoredReplay& replay) {
    return {q(replay.header.date).replace(QLatin1Char('T'), QLatin1Char(' ')),
            q(replay.header.player_name), q(replay.header.computer_name),
            q(play::result_text(replay.header, replay.summary)),
            q(play::duration_text(replay.summary.duration_ms))};
}

ReplayListDialog::ReplayListDialog(const std::vector<StoredReplay>& replays, QWidget* parent,
                                   std::function<void(const QString& path)> watch)
    : QDialog(parent), replays_(replays), watch_(std::move(watch)) {
    setObjectName("replaylist");
    setWindowTitle(QStringLiteral("Recent replays"));
    list_ = new QTreeWidget(this);
    list_->setRootIsDecorated(false);
    list_->setHeaderLabels({QStringLiteral("Date"), QStringLiteral("Player"),
                            QStringLiteral("Computer"), QStringLiteral("Result"),
                            QStringLiteral("Length")});
    for (const StoredReplay& replay : replays_)
        list_->addTopLevelItem(new QTreeWidgetItem(replay_row(replay)));
    list_->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    statistics_ = new QLabel(this);
    statistics_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    statistics_->setText(replays_.empty() ? QStringLiteral("No game has been recorded yet.")
                                          : QString());

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    watch_button_ = buttons->addButton(QStringLiteral("Watch"), QDialogButtonBox::AcceptRole);
    watch_button_->setEnabled(false);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(watch_button_, &QPushButton::clicked, this, [this] { watch_chosen(); });
    connect(list_, &QTreeWidget::currentItemChanged, this, [this] { show_chosen(); });
    connect(list_, &QTreeWidget::itemActivated, this, [this] { watch_chosen(); });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(list_);
    layout->addWidget(statistics_);
    layout->addWidget(buttons);
    resize(560, 380);
    if (!replays_.empty()) list_->setCurrentItem(list_->topLevelItem(0));
}

void ReplayListDialog::show_chosen() {
    const int row = list_->indexOfTopLevelItem(list_->currentItem());
    watch_button_->setEnabled(row >= 0);
    if (row < 0) return;
    const StoredReplay& replay = replays_[static_cast<std::size_t>(row)];
    QStringList lines;
    for (const std::string& line : play::statistics_lines(replay.header, replay.summary))
        lines << q(line);
    statistics_->setText(lines.join(QLatin1Char('\n')));
}

void ReplayListDialog::watch_chosen() {
    const int row = list_->indexOfTopLevelItem(list_->currentItem());
    if (row < 0) return;
    const QString path = replays_[static_cast<std::size_t>(row)].path;
    accept();
    if (watch_) watch_(path);
}

}  // namespace kubrano::frontend
