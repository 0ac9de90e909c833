/*
 * Raises real signals in the test process to check how termination requests are caught and passed
 * on. The parameterised tests hold a TerminationSignals object in scope, raise SIGTERM or SIGHUP,
 * and look at the request, at a second signal, and at the handler left behind. The last test
 * drives a HeadlessApp step by step and counts what a node in its tree is told.
 */
#include "engine/app/termination_signals.h"

#include <gtest/gtest.h>

#include <csignal>
#include <string>

#include <signal.h>

#include "engine/app/headless_app.h"
#include "engine/scene/node.h"
#include "engine/scene/scene_tree.h"
#include "engine/scene/viewport.h"

using namespace engine;

namespace {

struct CaughtSignal {
    const char* name;
    int number;
};

class TerminationSignalsCatch : public testing::TestWithParam<CaughtSignal> {};

TEST_P(TerminationSignalsCatch, ARaisedSignalBecomesOneRequestAndTheProgramGoesOn) {
    TerminationSignals signals;
    EXPECT_FALSE(signals.take_request());
    // raise returns after the handler has run, so the request can be read on the very next line.
    ASSERT_EQ(std::raise(GetParam().number), 0);
    EXPECT_TRUE(signals.take_request());
    // Taking the request also clears it, so one signal yields one true.
    EXPECT_FALSE(signals.take_request());
}

TEST_P(TerminationSignalsCatch, ASecondSignalBeforeTheProgramEndedEndsItAtOnce) {
    const int number = GetParam().number;
    // The block runs in a child process, because the second raise is meant to kill it. If that
    // signal were caught too, _Exit(0) would end the child normally and the KilledBySignal check
    // would fail.
    EXPECT_EXIT(
            {
                TerminationSignals signals;
                std::raise(number);
                std::raise(number);
                std::_Exit(0);
            },
            testing::KilledBySignal(number), "");
}

TEST_P(TerminationSignalsCatch, TheHandlerThatWasThereComesBack) {
    // Static because a lambda used as a plain C handler cannot capture, and volatile sig_atomic_t
    // because a handler writes it.
    static volatile std::sig_atomic_t earlier_handler_ran = 0;
    struct sigaction earlier {};
    earlier.sa_handler = [](int) { earlier_handler_ran = 1; };
    sigemptyset(&earlier.sa_mask);
    struct sigaction saved {};
    ASSERT_EQ(sigaction(GetParam().number, &earlier, &saved), 0);
    {
        TerminationSignals signals;
        std::raise(GetParam().number);
        EXPECT_TRUE(signals.take_request());
        // While the object lives its own handler stands in for the earlier one and does not call
        // on to it.
        EXPECT_EQ(earlier_handler_ran, 0);
    }
    std::raise(GetParam().number);
    EXPECT_EQ(earlier_handler_ran, 1);
    // Puts back what the process had before the test, so later tests do not inherit this handler.
    sigaction(GetParam().number, &saved, nullptr);
    // The static survives into the run for the next signal, which expects to start from 0.
    earlier_handler_ran = 0;
}

INSTANTIATE_TEST_SUITE_P(Signals, TerminationSignalsCatch,
                         testing::Values(CaughtSignal{"SIGTERM", SIGTERM}, CaughtSignal{"SIGHUP", SIGHUP}),
                         [](const testing::TestParamInfo<CaughtSignal>& row) { return std::string(row.param.name); });

// Counts into the test's own variable, which outlives the tree's end.
class TerminationWatcher : public Node {
public:
    explicit TerminationWatcher(int& notices) : Node("Watcher"), notices_(notices) {}

protected:
    void notification(Notification what) override {
        if (what == Notification::TerminateRequest) ++notices_;
    }

private:
    int& notices_;
};

TEST(HeadlessTermination, ARaisedSigtermReachesTheTreeAtTheNextStepAndEndsIt) {
    HeadlessApp app(HeadlessAppOptions{.catch_termination_signals = true});
    int notices = 0;
    app.get_tree().get_root()->make_child<TerminationWatcher>(notices);
    // Not even a tree that refuses closes keeps running.
    app.get_tree().set_auto_accept_quit(false);
    // A step with no signal pending first, so the zero count below covers an ordinary step as well
    // as the raise.
    app.step(1.0 / 60.0);
    ASSERT_EQ(std::raise(SIGTERM), 0);
    EXPECT_EQ(notices, 0);
    EXPECT_FALSE(app.get_tree().is_quitting());

    app.step(1.0 / 60.0);

    EXPECT_EQ(notices, 1);
    EXPECT_TRUE(app.get_tree().is_finished());
    EXPECT_EQ(app.get_tree().get_exit_code(), 0);
}

} // namespace
