// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// SIGTERM and SIGINT ask the program to close as if the player had pressed Exit, so that a
// logout, a `kill` or Ctrl+C in a terminal keeps the settings and the winlist. A signal handler
// may do almost nothing safely, so it only writes the signal's number into a pipe; the pipe's
// reading end wakes the UI thread's event loop, which then calls `on_stop` like any other event.

#include <QObject>
#include <functional>

class QSocketNotifier;

namespace kubrano::platform {

class StopSignals final : public QObject {
  public:
    // At most one at a time: the handlers are process-wide. The previous handlers come back
    // when it is destroyed.
    explicit StopSignals(std::function<void(int signal_number)> on_stop);
    ~StopSignals() override;
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    // False when the pipe or the handlers could not be set up; the program then stops on a
    // signal the default way.
    bool active() const { return active_; }
    // A stop signal has come: from then on the program only ends, and asks the player nothing.
    bool stop_requested() const { return stop_requested_; }

  private:
    void drain();

    std::function<void(int)> on_stop_;
    int read_fd_ = -1;
    QSocketNotifier* notifier_ = nullptr;
    bool active_ = false;
    bool stop_requested_ = false;
};

}  // namespace kubrano::platform
