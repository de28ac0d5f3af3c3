// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The winlist view: the "Winlist" group with its column heads and the painted table, which
// drops its rows in from the top each time the view is opened.

#include <QGroupBox>
#include <QTimer>
#include <QWidget>
#include <array>
#include <optional>

#include "main/winlist.h"
#include "rules/chance.h"

class QPainter;

namespace kubrano::frontend {

// Where a drawing puts the rows' texts and the three number columns.
struct WinlistLayout {
    std::array<int, winlist_size> text_y;
    std::array<int, 3> number_x;  // points, games won in all, games won today
};

// The still table: rows at their places, numbers under their heads.
WinlistLayout still_layout();
// A frame of the drop-in; its number columns differ a little from the still table's.
WinlistLayout drop_in_layout(const std::array<int, winlist_size>& text_y);

// Fills the ten row bands and writes every entry's texts as `layout` places them.
void paint_winlist_rows(QPainter& painter, int width, const Winlist& winlist,
                        const WinlistLayout& layout);
// A black outline on the edge and a white one just inside it.
void paint_winlist_frame(QPainter& painter, QSize size);
// The still table with its frame, as the paint box shows it between drop-ins.
void paint_winlist(QPainter& painter, QSize size, const Winlist& winlist);

// The paint box (`PaintBox1`).
class WinlistPaintBox : public QWidget {
    Q_OBJECT

  public:
    WinlistPaintBox(const Winlist& winlist, QWidget* parent);

    // Shows a drop-in frame; the frame outlines too when `finished`.
    void show_drop_in(const std::array<int, winlist_size>& text_y, bool finished);
    // Back to the still table.
    void show_still();

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    const Winlist& winlist_;
    std::optional<WinlistLayout> drop_in_;
    bool drop_in_finished_ = false;
};

// The group (`Grpwinl`).
class WinlistGroup : public QGroupBox {
    Q_OBJECT

  public:
    // One pass of the drop-in per display frame.
    static constexpr int frame_ms = 16;

    // `winlist`, `random` and `clock` must outlive the group; the drop-in reseeds `random` from
    // `clock` each time it starts.
    WinlistGroup(const Winlist& winlist, rules::RandomSource& random, rules::TimeOfDaySource& clock,
                 QWidget* parent = nullptr);

    WinlistPaintBox* paint_box() const { return paint_box_; }

    // Starts the drop-in, unless one is running.
    void animate_winlist();
    // Ends a running drop-in at once; leaving the view (hiding the group) does the same.
    void stop_animation();
    bool animating() const { return timer_.isActive(); }

    // Redraws the still table, after the winlist changed.
    void refresh();

  signals:
    void animation_finished();

  protected:
    void hideEvent(QHideEvent* event) override;

  private:
    void pass();
    void finish();

    rules::RandomSource& random_;
    rules::TimeOfDaySource& clock_;
    WinlistPaintBox* paint_box_;
    QTimer timer_;
    std::optional<WinlistDropIn> drop_in_;
};

}  // namespace kubrano::frontend
