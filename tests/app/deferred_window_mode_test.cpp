/*
 * Checks that DeferredWindowMode holds a requested mode back from the window until take_pending
 * collects it, while its own getter already reports the request. A recorded window stands in for
 * the real one.
 */
#include "engine/app/deferred_window_mode.h"

#include <gtest/gtest.h>

#include "engine/app/headless_services.h"

using namespace engine;

TEST(DeferredWindowMode, KeepsTheRequestUntilTheLoopTakesItAndReadsItBack) {
    RecordedWindowMode window;
    DeferredWindowMode requests(window);
    requests.set_window_mode(WindowMode::Fullscreen);
    EXPECT_EQ(requests.get_window_mode(), WindowMode::Fullscreen);
    EXPECT_EQ(window.get_window_mode(), WindowMode::Windowed);
    EXPECT_EQ(requests.take_pending(), WindowMode::Fullscreen);
    // Taking a request also clears it, so it is applied once.
    EXPECT_EQ(requests.take_pending(), std::nullopt);
}

TEST(DeferredWindowMode, AskingForTheModeInForceChangesNothing) {
    RecordedWindowMode window;
    DeferredWindowMode requests(window);
    requests.set_window_mode(WindowMode::Windowed);
    // The recorded window starts out windowed, so this request has nothing to change.
    EXPECT_EQ(requests.take_pending(), std::nullopt);
    // Asked for and taken back within one frame: the window never flickers.
    requests.set_window_mode(WindowMode::Maximized);
    requests.set_window_mode(WindowMode::Windowed);
    EXPECT_EQ(requests.take_pending(), std::nullopt);
    EXPECT_EQ(requests.get_window_mode(), WindowMode::Windowed);
}
