// SPDX-License-Identifier: GPL-3.0-or-later
// Being told to stop reaches the program as an ordinary event on the UI thread, once per burst
// of signals, and the process's own handlers come back afterwards.

#include "platform/stop_signals.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <vector>

#include "platform/gamepads.h"
#include "platform/sound_device.h"

namespace kubrano::platform {
namespace {

void process_events_until(const std::function<bool()>& done) {
    const QDeadlineTimer deadline(5000);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
}

sighandler_t current_handler(int number) {
    struct sigaction action {};
    sigaction(number, nullptr, &action);
    return action.sa_handler;
}

// SDL would put its own handlers in while the program's are not yet there, and turn a stop into
// an event that nobody reads: starting the sound and the pads leaves the handlers alone.
TEST(StopSignals, StartingSdlInstallsNoHandlerOfItsOwn) {
    for (const int number : {SIGTERM, SIGINT}) ASSERT_EQ(current_handler(number), SIG_DFL);
    {
        const SoundDevice sound;
        const Gamepads pads;
        ASSERT_TRUE(pads.available()) << pads.error();
        for (const int number : {SIGTERM, SIGINT}) EXPECT_EQ(current_handler(number), SIG_DFL);
    }
}

TEST(StopSignals, TermAndIntArriveOnTheEventLoopAndTheOldHandlersComeBack) {
    for (int number : {SIGTERM, SIGINT}) {
        const sighandler_t before = current_handler(number);
        std::vector<int> stops;
        {
            StopSignals stop([&](int n) { stops.push_back(n); });
            ASSERT_TRUE(stop.active());
            ASSERT_EQ(raise(number), 0);
            // The handler only queued the request: nothing ran inside it.
            EXPECT_TRUE(stops.empty());
            process_events_until([&] { return !stops.empty(); });
            EXPECT_EQ(stops, std::vector<int>{number});

            // A burst asks for one stop.
            stops.clear();
            raise(number);
            raise(number);
            process_events_until([&] { return !stops.empty(); });
            QCoreApplication::processEvents();
            EXPECT_EQ(stops, std::vector<int>{number});
        }
        EXPECT_EQ(current_handler(number), before);
    }
}

TEST(StopSignals, OnlyOneAtATime) {
    StopSignals first([](int) {});
    StopSignals second([](int) {});
    EXPECT_TRUE(first.active());
    EXPECT_FALSE(second.active());
}

}  // namespace
}  // namespace kubrano::platform
