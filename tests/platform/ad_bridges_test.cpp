#include "engine/ui/accept_dialog.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "game/platform/bridges/simulated_tap_ad_bridge.h"
#include "game/platform/desktop_ad_simulator.h"
#include "game/platform/stand_in_ad_plugin.h"
#include "tests/platform/platform_test_tree.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Everything waiting in a plug-in or the simulator, oldest first.
template <typename Source>
std::vector<std::string> drain(Source& source) {
    std::vector<std::string> out;
    // An empty string means the queue is empty, so it ends the loop. Polling also removes what it
    // returns, so a second drain shows only events queued since the first.
    for (std::string event = source.poll_event(); !event.empty(); event = source.poll_event()) out.push_back(event);
    return out;
}

TEST(SimulatedTapAdBridge, AnswersRequestsEventByEvent) {
    SimulatedTapAdBridge bridge;
    EXPECT_TRUE(bridge.has_java_method(TapAdBridge::REQUEST_METHOD));
    EXPECT_FALSE(bridge.has_java_method("requestReward"));
    // Answering before any request must leave the queue empty, since there is no id to put in
    // front of the status.
    bridge.answer_last_request("closed");
    EXPECT_EQ(bridge.poll_event(), "") << "no request, no answer";

    bridge.request_reward_with_consent("abc", true, false);
    bridge.answer_last_request("showing");
    bridge.answer_last_request("reward");
    EXPECT_EQ(bridge.poll_event(), "abc|showing");
    EXPECT_EQ(bridge.poll_event(), "abc|reward");
    EXPECT_EQ(bridge.poll_event(), "");
    ASSERT_EQ(bridge.requests().size(), 1u);
    EXPECT_TRUE(bridge.requests()[0].consent);
    EXPECT_FALSE(bridge.requests()[0].personalized);

    // With the offer switched off, the request for "def" is not recorded, so the count stays at
    // the one entry left by "abc".
    bridge.set_offers_request(false);
    EXPECT_FALSE(bridge.has_java_method(TapAdBridge::REQUEST_METHOD));
    bridge.request_reward_with_consent("def", true, true);
    EXPECT_EQ(bridge.requests().size(), 1u) << "an older plug-in does not take the call";
}

struct SimulatorCase {
    const char* name;
    // A pointer to member lets one loop body run all three answers, and run each a second time
    // after its dialog has gone.
    void (DesktopAdSimulator::*answer)();
    std::vector<std::string> events;
};

TEST(DesktopAdSimulator, EachAnswerQueuesWhatAPlugInWouldSendAndClosesTheDialog) {
    const SimulatorCase cases[] = {
            {"watched", &DesktopAdSimulator::simulate_watched, {"id1|reward", "id1|closed"}},
            {"cancelled", &DesktopAdSimulator::simulate_cancelled, {"id1|cancelled"}},
            {"failed", &DesktopAdSimulator::simulate_failed, {"id1|error_test"}},
    };
    for (const SimulatorCase& row : cases) {
        SCOPED_TRACE(row.name);
        platform_test::TestTree tree;
        DesktopAdSimulator simulator(*tree.tree.get_root());
        simulator.request_reward("id1");
        engine::ConfirmationDialog* dialog = simulator.get_dialog();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->get_title(), "桌面广告流程模拟");
        EXPECT_EQ(dialog->get_text(), "这不是实际广告，不会请求广告服务或产生收益。\n本流域鱼流翻倍，永久保留至新游戏。"
                                      "\n奖励会影响当前存档。");
        EXPECT_TRUE(drain(simulator).empty()) << "nothing before the answer";
        (simulator.*row.answer)();
        EXPECT_EQ(drain(simulator), row.events);
        // A step of zero seconds is enough for the dialog to go. The repeated answer after it
        // finds no open request and must queue nothing.
        tree.frame(0.0);
        EXPECT_EQ(simulator.get_dialog(), nullptr) << "the dialog is freed";
        (simulator.*row.answer)();
        EXPECT_TRUE(drain(simulator).empty()) << "one answer per request";
    }
}

TEST(DesktopAdSimulator, TheDialogsButtonsAnswer) {
    platform_test::TestTree tree;
    DesktopAdSimulator simulator(*tree.tree.get_root());
    simulator.request_reward_for_benefit("a", "本面板内全部升级项升至满级，不消耗金币。");
    simulator.get_dialog()->get_ok_button()->emit_pressed();
    simulator.request_reward("b");
    simulator.get_dialog()->get_cancel_button()->emit_pressed();
    // "c" is left unanswered on purpose: asking for "d" queues "c|cancelled". "d" is still open at
    // the end, so no event carries its id.
    simulator.request_reward("c");
    simulator.request_reward("d");
    EXPECT_EQ(drain(simulator), (std::vector<std::string>{"a|reward", "a|closed", "b|cancelled", "c|cancelled"}))
            << "a new request cancels the one still open";
}

TEST(StandInAdPlugin, ShowsItsAdScreenAboveTheGameOnlyAfterConsentAndReportsTheEnding) {
    platform_test::TestTree tree;
    StandInAdPlugin plugin(*tree.tree.get_root());
    ASSERT_NE(plugin.get_screen_layer(), nullptr);
    EXPECT_EQ(plugin.get_screen_layer()->get_layer(), StandInAdPlugin::SCREEN_LAYER);
    EXPECT_TRUE(plugin.has_java_method(TapAdBridge::REQUEST_METHOD)) << "it takes the request with consent";
    EXPECT_FALSE(plugin.has_java_method("requestReward"));

    plugin.request_reward_with_consent("no", false, false);
    EXPECT_EQ(plugin.get_ad_screen().get_dialog(), nullptr) << "no ad without consent";
    EXPECT_EQ(drain(plugin), (std::vector<std::string>{"no|cancelled"}));

    // With consent given, loading and showing are queued at once, before any button is pressed.
    // Only the OK press adds reward and then closed, in that order.
    plugin.request_reward_with_consent("yes", true, true);
    engine::ConfirmationDialog* screen = plugin.get_ad_screen().get_dialog();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->get_parent(), plugin.get_screen_layer());
    EXPECT_EQ(drain(plugin), (std::vector<std::string>{"yes|loading", "yes|showing"}))
            << "then it waits for the ending";
    screen->get_ok_button()->emit_pressed();
    EXPECT_EQ(drain(plugin), (std::vector<std::string>{"yes|reward", "yes|closed"}));
}

} // namespace
