// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/stop_signals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <array>
#include <cerrno>
#include <utility>

namespace kubrano::platform {

namespace {

constexpr std::array<int, 2> stop_signal_numbers{SIGTERM, SIGINT};

// Written by the handler, which may run at any moment on any thread: a plain int is all the
// state it touches.
volatile sig_atomic_t write_fd = -1;
std::array<struct sigaction, stop_signal_numbers.size()> previous_actions{};

extern "C" void on_stop_signal(int number) {
    const int saved_errno = errno;
    const auto byte = static_cast<unsigned char>(number);
    // A full pipe already holds a wake-up; losing this one changes nothing.
    [[maybe_unused]] const ssize_t written = write(write_fd, &byte, 1);
    errno = saved_errno;
}

}  // namespace

StopSignals::StopSignals(std::function<void(int)> on_stop) : on_stop_(std::move(on_stop)) {
    int fds[2];
    if (write_fd != -1 || pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) return;
    read_fd_ = fds[0];
    write_fd = fds[1];
    notifier_ = new QSocketNotifier(read_fd_, QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [this] { drain(); });

    struct sigaction action {};
    action.sa_handler = on_stop_signal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < stop_signal_numbers.size(); ++i)
        sigaction(stop_signal_numbers[i], &action, &previous_actions[i]);
    active_ = true;
}

StopSignals::~StopSignals() {
    if (!active_) return;
    for (std::size_t i = 0; i < stop_signal_numbers.size(); ++i)
        sigaction(stop_signal_numbers[i], &previous_actions[i], nullptr);
    // Forgotten before it is closed: a handler still running on another thread then writes to
    // no descriptor, never to a file that reuses the number.
    const int fd = write_fd;
    write_fd = -1;
    close(fd);
    close(read_fd_);
}

void StopSignals::drain() {
    // Signals that arrive together ask for one stop.
    unsigned char numbers[16];
    int last = 0;
    ssize_t count = 0;
    while ((count = read(read_fd_, numbers, sizeof numbers)) > 0) last = numbers[count - 1];
    if (last == 0) return;
    stop_requested_ = true;
    on_stop_(last);
}

}  // namespace kubrano::platform
