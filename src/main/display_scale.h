// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The whole program drawn at a whole-number scale, for large screens. Qt's device-independent
// pixels carry it: every position and size in the code, the rules' and the layout's, stays as at
// scale 1, while the windows, the text and the pictures come out larger on the screen. Text is
// drawn at the larger size; pictures are enlarged pixel for pixel (crisp_pixmap, and the
// drawing controls, which draw their surfaces without smoothing).

#include <QImage>
#include <QPixmap>
#include <QString>
#include <optional>
#include <string>

namespace kubrano::frontend {

inline constexpr int min_scale = 1;
inline constexpr int max_scale = 4;

// A scale as written after --scale or as "scale=" under [Misc]; nothing unless it is a whole
// number from 1 to 4.
std::optional<int> parse_scale(const QString& text);

// The largest scale at which a window `window_height` pixels high takes at most half of
// `available_height`; 1 at least.
int default_scale(int available_height, int window_height);

struct ScaleChoice {
    int factor = 1;
    QString problem;  // a stored value that could not be used, for the player to read
};

// The command line's scale, else the one `stored` under [Misc] in the settings file `file`, else
// the default for the primary screen's available height. When the player set QT_SCALE_FACTOR
// for Qt, the default leaves Qt's own scaling alone (factor 1).
ScaleChoice choose_scale(std::optional<int> from_command_line, const std::optional<QString>& stored,
                         const QString& file);

// Before the application exists: a scale the command line chose, through Qt's own variable, for
// a Qt that `apply_scale` cannot serve.
void prepare_scale(std::optional<int> from_command_line);

// Draws every window at `factor`. Call once the application exists and before any window.
void apply_scale(int factor);

// The picture enlarged pixel for pixel to the screen's pixels at `device_pixel_ratio`, so that a
// label draws it without smoothing.
QPixmap crisp_pixmap(const QImage& picture, qreal device_pixel_ratio);

}  // namespace kubrano::frontend
