// SPDX-License-Identifier: GPL-3.0-or-later
// The yardstick for start-up: a bare Qt 6 window with sixteen ordinary widgets, about what the
// game's main window shows first, and nothing else.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QWidget window;
    window.setWindowTitle("Sixteen widgets");
    auto* grid = new QGridLayout(&window);
    for (int i = 0; i < 6; ++i) grid->addWidget(new QPushButton(QString("Button %1").arg(i)), 0, i);
    for (int i = 0; i < 4; ++i) grid->addWidget(new QLabel(QString("Label %1").arg(i)), 1, i);
    grid->addWidget(new QLineEdit("a line"), 2, 0, 1, 3);
    grid->addWidget(new QLineEdit("another line"), 2, 3, 1, 3);
    grid->addWidget(new QCheckBox("one choice"), 3, 0, 1, 3);
    grid->addWidget(new QCheckBox("another choice"), 3, 3, 1, 3);
    auto* combo = new QComboBox;
    combo->addItems({"first", "second"});
    grid->addWidget(combo, 4, 0, 1, 6);
    grid->addWidget(new QTextEdit("Some text in a box."), 5, 0, 1, 6);
    window.resize(640, 480);
    window.show();
    return application.exec();
}
