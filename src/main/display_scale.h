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

// The command line's scale, else the one stored under [Misc] in the settings file in
// `start_dir`, else the default for the primary screen's available height. When the player set
// QT_SCALE_FACTOR for Qt, the default leaves Qt's own scaling alone (factor 1).
// `start_folder`: `start_dir` in the file system's bytes when known apart (settings_store.h).
ScaleChoice choose_scale(std::optional<int> from_command_line, const QString& start_dir,
                         const std::string& start_folder = {});

// Draws every window at `factor`. Call once the application exists and before any window.
void apply_scale(int factor);

// The picture enlarged pixel for pixel to the screen's pixels at `device_pixel_ratio`, so that a
// label draws it without smoothing.
QPixmap crisp_pixmap(const QImage& picture, qreal device_pixel_ratio);

}  // namespace kubrano::frontend
