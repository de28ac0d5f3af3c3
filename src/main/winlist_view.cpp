// SPDX-License-Identifier: GPL-3.0-or-later
#include "main/winlist_view.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPainter>

#include "main/fonts.h"

namespace kubrano::frontend {

namespace {

// Paints the ten ranked entries as blue bands and runs the animation that drops their texts into
// place. The group's timer drives the passes; each one hands the row positions to the paint box,
// which keeps them as a layout and repaints from the winlist it refers to. While the box holds
// such a layout it draws that, otherwise the still table, so the last frame stays up until a
// refresh.
constexpr int row_band = 30;
constexpr int name_x = 5;
const QColor red(255, 0, 0);
const QColor amber(239, 170, 27);

// Rows counted from 0 at the top.
QColor band_colour(int row) {
    // From 255 in row 0 down to 255 - 16 * 9 = 111 in row 9; past row 15 the value would turn
    // negative, which is no valid colour.
    return QColor(0, 0, 255 - 16 * row);
}

QColor text_colour(int row) {
    if (row == 0) return red;
    if (row <= 2) return amber;
    return Qt::white;
}

// Text placed by its top edge.
void write(QPainter& painter, int x, int top, const QString& text) {
    // drawText takes the baseline, so the ascent of the painter's current font is added: set the
    // font before calling.
    painter.drawText(x, top + painter.fontMetrics().ascent(), text);
}

}  // namespace

WinlistLayout still_layout() {
    WinlistLayout layout{{}, {105, 180, 300}};
    // Tops run from 7 to 7 + 30 * 9 = 277, the same places where the drop-in's rows come to rest.
    for (int row = 0; row < winlist_size; ++row)
        layout.text_y[static_cast<std::size_t>(row)] = WinlistDropIn::first_row_y + row_band * row;
    return layout;
}

WinlistLayout drop_in_layout(const std::array<int, winlist_size>& text_y) {
    return {text_y, {105, 190, 290}};
}

void paint_winlist_rows(QPainter& painter, int width, const Winlist& winlist,
                        const WinlistLayout& layout) {
    const QFont bold = sans_font_px(16, true);
    QFont underlined = bold;
    underlined.setUnderline(true);
    painter.save();
    // Texts stand on a background of their row's own blue, as the classic canvas writes them:
    // a row still dropping in carries its colour over the rows it passes.
    painter.setBackgroundMode(Qt::OpaqueMode);
    // Top to bottom matters: a text still above its place covers the rows already painted there,
    // while the opposite order would let their bands wipe it out.
    for (int row = 0; row < winlist_size; ++row) {
        const auto index = static_cast<std::size_t>(row);
        const QColor band = band_colour(row);
        painter.fillRect(QRect(0, row_band * row, width, row_band), band);
        painter.setBackground(band);
        painter.setPen(text_colour(row));
        const scores_rec& entry = winlist.entries[index];
        const int y = layout.text_y[index];
        painter.setFont(entry.name.empty() ? bold : underlined);
        write(painter, name_x, y,
              entry.name.empty() ? QStringLiteral("None") : QString::fromStdString(entry.name));
        painter.setFont(bold);
        write(painter, layout.number_x[0], y, QString::number(entry.points));
        write(painter, layout.number_x[1], y, QString::number(entry.totalg));
        write(painter, layout.number_x[2], y, QString::number(entry.todayg));
    }
    painter.restore();
}

void paint_winlist_frame(QPainter& painter, QSize size) {
    painter.save();
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Qt::black, 0));
    // The outline reaches one pixel past the width it is given: in a box 398 wide, 397 puts the
    // right edge on the last column.
    painter.drawRect(0, 0, size.width() - 1, size.height() - 1);
    painter.setPen(QPen(Qt::white, 0));
    painter.drawRect(1, 1, size.width() - 3, size.height() - 3);
    painter.restore();
}

void paint_winlist(QPainter& painter, QSize size, const Winlist& winlist) {
    paint_winlist_rows(painter, size.width(), winlist, still_layout());
    paint_winlist_frame(painter, size);
}

WinlistPaintBox::WinlistPaintBox(const Winlist& winlist, QWidget* parent)
    : QWidget(parent), winlist_(winlist) {
    setObjectName(QStringLiteral("PaintBox1"));
    // Qt no longer clears the box before a paint, so the bands must cover it all: ten of 30 make
    // 300, enough for the 298 the group gives it.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void WinlistPaintBox::show_drop_in(const std::array<int, winlist_size>& text_y, bool finished) {
    drop_in_ = drop_in_layout(text_y);
    drop_in_finished_ = finished;
    update();
}

void WinlistPaintBox::show_still() {
    drop_in_.reset();
    update();
}

void WinlistPaintBox::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (!drop_in_) {
        paint_winlist(painter, size(), winlist_);
        return;
    }
    paint_winlist_rows(painter, width(), winlist_, *drop_in_);
    if (drop_in_finished_) paint_winlist_frame(painter, size());
}

WinlistGroup::WinlistGroup(const Winlist& winlist, rules::RandomSource& random,
                           rules::TimeOfDaySource& clock, QWidget* parent)
    : QGroupBox(QStringLiteral("Winlist"), parent),
      random_(random),
      clock_(clock),
      paint_box_(new WinlistPaintBox(winlist, this)) {
    setObjectName(QStringLiteral("Grpwinl"));
    setFixedSize(413, 340);
    constexpr std::array<std::pair<int, const char*>, 4> heads{
        {{10, "Players:"}, {108, "Points:"}, {184, "Total games won:"}, {298, "Today games won:"}}};
    for (const auto& [x, text] : heads) {
        auto* head = new QLabel(QString::fromLatin1(text), this);
        head->setFont(sans_font_pt(8, true));
        head->move(x, 17);
        head->adjustSize();
    }
    paint_box_->setGeometry(8, 34, 398, 298);
    timer_.setInterval(frame_ms);
    connect(&timer_, &QTimer::timeout, this, &WinlistGroup::pass);
}

void WinlistGroup::animate_winlist() {
    if (animating()) return;
    drop_in_.emplace(random_, clock_);
    timer_.start();
    pass();
}

void WinlistGroup::pass() {
    if (!drop_in_) return;
    const bool all_arrived = drop_in_->pass();
    paint_box_->show_drop_in(drop_in_->row_y(), false);
    if (all_arrived) finish();
}

// The timer stops first, so animating() is already false when the signal's receivers run, and the
// positions are handed over before reset() drops them. A stop halfway leaves the texts where they
// were, now framed.
void WinlistGroup::finish() {
    timer_.stop();
    if (drop_in_) paint_box_->show_drop_in(drop_in_->row_y(), true);
    drop_in_.reset();
    emit animation_finished();
}

void WinlistGroup::stop_animation() {
    if (animating()) finish();
}

// Nothing to do during a drop-in, since each pass repaints from the current entries.
void WinlistGroup::refresh() {
    if (!animating()) paint_box_->show_still();
}

void WinlistGroup::hideEvent(QHideEvent* event) {
    stop_animation();
    QGroupBox::hideEvent(event);
}

}  // namespace kubrano::frontend
