// The gameplay scene's rewarded ads on the simulated plug-in: which editions get the buttons, every way a
// request is refused, the consent in front of the plug-in, the plug-in's events (foreign, malformed,
// replayed, late), the "max" reward, and a river that stands still while a request is pending.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/scene/canvas_layer.h"
#include "engine/ui/button.h"
#include "engine/ui/check_box.h"
#include "engine/ui/control.h"
#include "engine/ui/label.h"
#include "game/hud/player_guidance.h"
#include "game/model/river_game_model.h"
#include "game/model/river_save_store.h"
#include "game/platform/ad_consent_dialog.h"
#include "game/platform/bridges/simulated_tap_ad_bridge.h"
#include "game/platform/rewarded_ad_session.h"
#include "game/shell/river_game_start_menu.h"
#include "tests/game/scene/river_game_harness.h"

namespace {

using scene_test::HarnessOptions;
using scene_test::RiverGameHarness;
using scene_test::TestRiverGame;

// Holds a game on the harness together with the simulated plug-in it talks to. Both sides share
// one plug-in object, so a test can read the requests the game made and queue events for it. A
// test presses, accepts, answers, and then steps a frame before it looks at the result.
struct AdRig {
    explicit AdRig(std::string os_name = "Android", bool with_plugin = true, bool unlock_all = false)
        : h(options(std::move(os_name), with_plugin, unlock_all)) {
        h.step();
    }

    // Runs inside the constructor's initialiser list, before h exists, so it must not touch h or
    // the accessors below that go through it. The two flags are captured by value because the
    // callback outlives this call.
    HarnessOptions options(std::string os_name, bool with_plugin, bool unlock_all) {
        HarnessOptions result;
        result.os_name = std::move(os_name);
        // Only "Linux" counts as a desktop here. Every other name gets the "android" display
        // server and a touchscreen, so the iOS row of the editions test differs from the Android
        // one in os_name alone.
        result.display_server = result.os_name == "Linux" ? "x11" : "android";
        result.touchscreen = result.os_name != "Linux";
        result.arrival_sequences = false;
        result.configure = [this, with_plugin, unlock_all](TestRiverGame& game) {
            // Without the plug-in the game's bridge is left as it was, while the rig still owns
            // its own copy. Checks on plugin->requests() therefore work in either case.
            if (with_plugin) game.rewarded_ad_bridge = plugin;
            game.test_unlock_all_watersheds = unlock_all;
        };
        return result;
    }

    TestRiverGame& game() { return h.game(); }
    RewardedAdSession& session() { return h.game().rewarded_ad_session; }
    AdConsentDialog* dialog() { return h.game().ad_consent_dialog; }
    std::string message() { return h.game().message_label ? h.game().message_label->get_text() : std::string(); }

    // A flow request through the button, accepted in the dialog.
    std::string accepted_flow_request(bool personalized = false) {
        game().rewarded_ad_button->pressed.emit();
        // ASSERT_NE needs a function that returns void, so the failure is recorded with EXPECT_NE
        // and an empty id is returned before the missing dialog can be dereferenced.
        EXPECT_NE(dialog(), nullptr);
        if (!dialog()) return {};
        // The box has to be set before accepting, since the request goes to the plug-in from
        // within the accept button's signal.
        dialog()->get_personalized()->set_pressed(personalized);
        dialog()->get_accept_button()->pressed.emit();
        return session().pending_id;
    }
    // Queues all the statuses for the latest request before a frame runs, so {"reward", "closed"}
    // reaches the game within one frame and in that order. The caller must step the harness
    // afterwards, or nothing has been read yet.
    void answer(std::initializer_list<std::string_view> statuses) {
        for (std::string_view status : statuses) plugin->answer_last_request(status);
    }
    void open_panel(std::string_view focus) { game()._on_facility_npc_button_pressed(focus); }

    // Must stay declared above h. Members are initialised in declaration order, and the configure
    // callback reads plugin through this, so a game configured during h's construction would
    // otherwise copy a pointer that does not exist yet.
    std::shared_ptr<SimulatedTapAdBridge> plugin = std::make_shared<SimulatedTapAdBridge>();
    RiverGameHarness h;
};

// An empty string passes too, so a caller that needs a real id has to check its length as well.
bool is_lower_hex(const std::string& text) {
    for (char c : text) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    }
    return true;
}

// -- Editions --------------------------------------------------------------------------------------

struct EditionCase {
    const char* name;
    const char* os_name;
    bool with_plugin;
    // Stands for two expectations: that the game kept its bridge and that it made the flow button.
    // The test compares both with this one flag.
    bool flow_button;
    bool panel_button_shown;
};

const EditionCase EDITION_CASES[] = {
        {"a desktop drops any plug-in handed in", "Linux", true, false, false},
        {"a phone with the plug-in", "Android", true, true, true},
        {"a phone without the plug-in", "Android", false, false, false},
        {"an iPhone with the plug-in", "iOS", true, true, true},
};

TEST(RiverGameRewardedAds, OnlyAPhoneWithThePlugInHasAdButtons) {
    for (const EditionCase& row : EDITION_CASES) {
        SCOPED_TRACE(row.name);
        AdRig rig(row.os_name, row.with_plugin);
        EXPECT_EQ(rig.game().rewarded_ad_bridge != nullptr, row.flow_button);
        EXPECT_EQ(rig.game().rewarded_ad_button != nullptr, row.flow_button);
        rig.open_panel("hand_net");
        rig.h.step();
        // The button may never have been made or may merely be hidden, and both count as not
        // shown. The null test has to come first for that reason.
        const engine::Button* panel_button = rig.game().panel_max_ad_button;
        EXPECT_EQ(panel_button && panel_button->is_visible(), row.panel_button_shown);
        // Pressing what would ask for an advert does nothing without one; the panel works as usual.
        rig.game()._request_rewarded_ad();
        rig.game()._request_panel_max_ad();
        // Where there is a plug-in, the first of the two calls really starts a request, so the
        // checks for nothing pending hold only for the rows without one.
        if (!row.flow_button) {
            EXPECT_FALSE(rig.session().is_pending());
            EXPECT_EQ(rig.dialog(), nullptr);
        }
        EXPECT_TRUE(rig.game().upgrade_panel->is_visible());
    }
}

TEST(RiverGameRewardedAds, TheFlowButtonSitsAtTheBottomWithItsVideoMark) {
    AdRig rig;
    engine::Button* button = rig.game().rewarded_ad_button;
    ASSERT_NE(button, nullptr);
    rig.h.flush_frame();
    EXPECT_TRUE(button->is_visible());
    EXPECT_EQ(button->get_text(), "观看广告 · 鱼流翻倍");
    EXPECT_TRUE(button->get_icon());
    const engine::Rect2 rect = button->get_global_rect();
    // On the 1280 by 720 view the centre lies at x = 486.4, so a width of 300 spans 336.4 to
    // 636.4. Vertically the button runs from 638 to 700, which leaves 20 below it.
    EXPECT_DOUBLE_EQ(rect.position.x + rect.size.x / 2.0, 1280.0 * 0.38);
    EXPECT_DOUBLE_EQ(rect.size.x, 300.0);
    EXPECT_DOUBLE_EQ(rect.position.y, 720.0 - 82.0);
    EXPECT_DOUBLE_EQ(rect.position.y + rect.size.y, 720.0 - 20.0);
}

struct PlacementCase {
    const char* name;
    const char* focus;
    // Points to the handler that starts the placement. It is a member of the base class and is
    // called on the test subclass through ->* style dispatch, so each row can name a different
    // handler.
    void (RiverGame::*start)();
};

TEST(RiverGameRewardedAds, TheFlowButtonLeavesTheRiverWhileAFacilityIsPlaced) {
    const PlacementCase cases[] = {
            {"a new net", "net", &RiverGame::_on_add_net_button_pressed},
            {"a new hatchery", "inlet", &RiverGame::_on_add_hatchery_button_pressed},
    };
    for (const PlacementCase& row : cases) {
        SCOPED_TRACE(row.name);
        AdRig rig;
        // Plenty of coins, so that the price of a net or a hatchery does not keep the placement
        // from starting.
        rig.game().model.coins = 100000;
        rig.h.step();
        engine::Button* button = rig.game().rewarded_ad_button;
        ASSERT_NE(button, nullptr);
        rig.open_panel(row.focus);
        (rig.game().*row.start)();
        // An empty kind means that no placement is running. Without this stop, the checks below
        // would be judging a river on which nothing is being placed.
        ASSERT_FALSE(rig.game()._placement_kind().empty());
        EXPECT_FALSE(button->is_visible()) << "hidden as the panel closes, before the next frame";
        rig.h.step_frames(3);
        EXPECT_FALSE(button->is_visible()) << "and for as long as the placement lasts";
        // Hiding is expected at once, but the return of the button is given one frame after the
        // placement ends.
        rig.game()._cancel_placement();
        rig.h.step();
        EXPECT_TRUE(button->is_visible());
    }
}

// -- Refusals --------------------------------------------------------------------------------------

struct RefusalCase {
    const char* name;
    // Brings a fresh game into the state that should cause the refusal; request then makes the
    // attempt. Keeping them apart lets the test check the outcome of the attempt in one place.
    std::function<void(AdRig&)> arrange;
    std::function<void(AdRig&)> request;
};

// The table is built on first use and then shared. An ASSERT inside one of its lambdas returns
// from that lambda only, so after a failed arrangement the test records the failure and still goes
// on to the request.
const std::vector<RefusalCase>& refusal_cases() {
    static const std::vector<RefusalCase> cases = {
            {"the gate denies play", [](AdRig& rig) { rig.game().access_allowed = false; },
             [](AdRig& rig) { rig.game()._request_rewarded_ad(); }},
            {"the flow boost is already on",
             [](AdRig& rig) { ASSERT_TRUE(rig.game().model.activate_ad_boost("earlier", {})); },
             [](AdRig& rig) { rig.game()._request_rewarded_ad(); }},
            {"an unknown kind", [](AdRig&) {}, [](AdRig& rig) { rig.game()._request_rewarded_ad("coins"); }},
            {"max for the inlet panel", [](AdRig& rig) { rig.open_panel("inlet"); },
             [](AdRig& rig) { rig.game()._request_panel_max_ad(); }},
            {"max with the panel closed",
             [](AdRig& rig) {
                 rig.open_panel("hand_net");
                 // The panel is opened and then hidden, so the request is made for a panel that no
                 // longer shows, not for one that was never chosen.
                 rig.game().upgrade_panel->hide();
             },
             [](AdRig& rig) { rig.game()._request_panel_max_ad(); }},
            {"max on a panel already at its top",
             [](AdRig& rig) {
                 rig.open_panel("hand_net");
                 // The grant is called directly, without an advert, and leaves the panel with
                 // nothing to upgrade. The request that follows has nothing it could give.
                 ASSERT_TRUE(rig.game()._grant_panel_max("hand_net"));
             },
             [](AdRig& rig) { rig.game()._request_panel_max_ad(); }},
    };
    return cases;
}

TEST(RiverGameRewardedAds, EveryRefusedRequestLeavesNothingPendingAndOpensNoDialog) {
    for (const RefusalCase& row : refusal_cases()) {
        SCOPED_TRACE(row.name);
        // A new rig for each row keeps denied access or a running boost from leaking into the next
        // row and refusing its request for the wrong reason.
        AdRig rig;
        row.arrange(rig);
        row.request(rig);
        // An empty request list alone would prove little, because the plug-in hears of a request
        // only after consent. The session and the dialog show whether the attempt was turned away
        // before that point.
        EXPECT_FALSE(rig.session().is_pending());
        EXPECT_FALSE(rig.game()._ad_consent_dialog_visible());
        EXPECT_TRUE(rig.plugin->requests().empty());
    }
}

TEST(RiverGameRewardedAds, ASecondTapWhileARequestRunsKeepsTheFirst) {
    AdRig rig;
    rig.game().rewarded_ad_button->pressed.emit();
    const std::string first = rig.session().pending_id;
    // The id is 32 lowercase hexadecimal digits, enough for 128 bits. The length check also covers
    // the empty string, which the digit check would let through.
    EXPECT_EQ(first.size(), 32u);
    EXPECT_TRUE(is_lower_hex(first));
    EXPECT_EQ(rig.session().status, RewardedAdSession::STATUS_CONSENT);
    // Called directly because the button is disabled while consent is open. This shows that the
    // request function itself refuses, whatever the button does.
    rig.game()._request_rewarded_ad();
    rig.open_panel("hand_net");
    // The second attempt is of the other kind and made on an open panel that still has upgrades,
    // so only the running request stands in its way. The kind checked at the end must still be the
    // first one.
    rig.game()._request_panel_max_ad();
    EXPECT_EQ(rig.session().pending_id, first);
    EXPECT_EQ(rig.dialog()->get_request_id(), first);
    EXPECT_EQ(rig.session().kind, RewardedAdSession::KIND_FLOW);
}

TEST(RiverGameRewardedAds, EachRequestHasItsOwnId) {
    AdRig rig;
    std::vector<std::string> ids;
    for (int i = 0; i < 3; ++i) {
        ids.push_back(rig.accepted_flow_request());
        // Cancelling ends the request without a reward. A reward would switch the flow boost on,
        // and the next round of the loop would then be refused.
        rig.answer({"cancelled"});
        rig.h.step();
        // The next press is accepted only once this request has ended. Stopping here avoids
        // comparing ids that came from one and the same request.
        ASSERT_FALSE(rig.session().is_pending());
    }
    EXPECT_NE(ids[0], ids[1]);
    EXPECT_NE(ids[1], ids[2]);
    // The first and last ids are compared as well, since two ids used in turn would pass the
    // checks on neighbours.
    EXPECT_NE(ids[0], ids[2]);
}

// -- Consent ---------------------------------------------------------------------------------------

TEST(RiverGameRewardedAds, ThePlugInHearsOfARequestOnlyAfterTheDecision) {
    AdRig rig;
    rig.game().model.coins = 77;
    // Raised by hand because the test changes coins behind the game's back. It gives the game an
    // unsaved run at the moment the request starts.
    rig.game().save_dirty = true;
    rig.game().rewarded_ad_button->pressed.emit();
    ASSERT_TRUE(rig.game()._ad_consent_dialog_visible());
    EXPECT_TRUE(rig.plugin->requests().empty());
    EXPECT_TRUE(rig.h.save_exists()) << "the run is saved before the dialog opens";
    EXPECT_EQ(rig.game().rewarded_ad_button->get_text(), "请确认是否观看广告");
    EXPECT_TRUE(rig.game().rewarded_ad_button->is_disabled());

    rig.dialog()->get_accept_button()->pressed.emit();
    // No frame is stepped between accepting and this check: the call to the plug-in happens within
    // the accept button's signal.
    ASSERT_EQ(rig.plugin->requests().size(), 1u);
    EXPECT_EQ(rig.plugin->requests()[0].request_id, rig.session().pending_id);
    EXPECT_TRUE(rig.plugin->requests()[0].consent);
    // The box was not touched, so agreeing to an advert does not by itself agree to personalised
    // ones. The two answers travel as separate flags.
    EXPECT_FALSE(rig.plugin->requests()[0].personalized);
    // The status moves on when the request is handed over, before the plug-in has answered
    // anything.
    EXPECT_EQ(rig.session().status, RewardedAdSession::STATUS_LOADING);
}

TEST(RiverGameRewardedAds, ATickedBoxAsksForPersonalisedAds) {
    AdRig rig;
    rig.accepted_flow_request(true);
    ASSERT_EQ(rig.plugin->requests().size(), 1u);
    EXPECT_TRUE(rig.plugin->requests()[0].personalized);
}

struct DeclineCase {
    const char* name;
    // Each way of declining starts from an open consent dialog and must end in the same state as
    // the others.
    std::function<void(AdRig&)> decline;
};

TEST(RiverGameRewardedAds, ADeclinedRequestEndsAsCancelledWithoutThePlugIn) {
    const DeclineCase cases[] = {
            {"the cancel button", [](AdRig& rig) { rig.dialog()->get_cancel_button()->pressed.emit(); }},
            {"the back key", [](AdRig& rig) { rig.h.send_notice(engine::AppNotice::GoBackRequest); }},
            {"accepted after the gate closed",
             [](AdRig& rig) {
                 // Only the flag changes and _on_access_changed is not called, so nothing has
                 // closed the dialog. Accepting therefore has to look at access again before it
                 // reaches the plug-in.
                 rig.game().access_allowed = false;
                 rig.dialog()->get_accept_button()->pressed.emit();
             }},
    };
    for (const DeclineCase& row : cases) {
        SCOPED_TRACE(row.name);
        AdRig rig;
        rig.game().rewarded_ad_button->pressed.emit();
        row.decline(rig);
        rig.h.flush_frame();
        EXPECT_FALSE(rig.session().is_pending());
        EXPECT_EQ(rig.session().status, RewardedAdSession::STATUS_CANCELLED);
        EXPECT_TRUE(rig.plugin->requests().empty());
        EXPECT_FALSE(rig.game().model.has_ad_flow_boost());
        EXPECT_FALSE(rig.game()._ad_consent_dialog_visible());
    }
}

TEST(RiverGameRewardedAds, AnOlderPlugInWithoutTheConsentRequestEndsTheRequest) {
    AdRig rig;
    // The plug-in is present, so the button exists and consent is asked as usual. The missing
    // request shows only on accepting, and the session must then end at once, because no event
    // will ever come to end it.
    rig.plugin->set_offers_request(false);
    rig.accepted_flow_request();
    EXPECT_FALSE(rig.session().is_pending());
    EXPECT_EQ(rig.session().status, RewardedAdSession::STATUS_BRIDGE_MISSING);
    EXPECT_TRUE(rig.plugin->requests().empty());
    EXPECT_EQ(rig.message(), "广告组件不匹配，请安装完整更新包后重试。");
}

// -- The plug-in's events --------------------------------------------------------------------------

TEST(RiverGameRewardedAds, RewardAndClosingOnTheSameFrameGrantSaveAndShowTheBoost) {
    AdRig rig;
    rig.accepted_flow_request();
    // Both events are read in the one frame below, and the button shows the later of the two.
    rig.answer({"loading", "showing"});
    rig.h.step();
    EXPECT_EQ(rig.game().rewarded_ad_button->get_text(), "广告播放中…");
    // The order matters: closing ends the request, and a reward that arrives after the end finds
    // no request to pay for.
    rig.answer({"reward", "closed"});
    rig.h.step();
    EXPECT_FALSE(rig.session().is_pending());
    EXPECT_TRUE(rig.game().model.has_ad_flow_boost());
    EXPECT_EQ(rig.message(), "本流域鱼流翻倍，离开或重启后仍有效。");
    EXPECT_EQ(rig.game().rewarded_ad_button->get_text(), "本流域鱼流翻倍");
    EXPECT_TRUE(rig.game().rewarded_ad_button->is_disabled());

    // Saved at once, and the boost survives a restart.
    RiverGameModel reloaded;
    ASSERT_TRUE(RiverSaveStore(rig.h.user_dir()).load_model(reloaded, rig.h.save_path()));
    EXPECT_TRUE(reloaded.has_ad_flow_boost());
}

TEST(RiverGameRewardedAds, ForeignMalformedAndReplayedEventsGrantNothingMore) {
    AdRig rig;
    const std::string id = rig.accepted_flow_request();
    const std::int64_t coins = rig.game().model.coins;
    // An event is an id, a bar and a status. These cases lack the bar, the id or everything, carry
    // a short or foreign id, or have too many bars, and none may be taken for the pending request.
    for (const char* event : {"", "reward", "|reward", "0123|reward", "other-request|reward", "garbage|||"}) {
        rig.plugin->push_event(event);
    }
    // Has 31 of the 32 characters right, so a comparison by prefix would wrongly accept it.
    rig.plugin->push_event(id.substr(0, 31) + "|reward");
    rig.h.step();
    EXPECT_TRUE(rig.session().is_pending()) << "none of them was about this request";
    EXPECT_FALSE(rig.game().model.has_ad_flow_boost());

    // Two rewards in one frame check that the second is ignored while the request is still open,
    // which is a different path from a reward that comes after the ending.
    rig.answer({"reward", "reward"});
    rig.h.step();
    EXPECT_TRUE(rig.session().reward_delivered);
    EXPECT_TRUE(rig.session().is_pending()) << "a reward is not an ending";
    EXPECT_EQ(rig.game().rewarded_ad_button->get_text(), "奖励已到账");
    rig.answer({"closed", "reward"});
    rig.h.step();
    EXPECT_FALSE(rig.session().is_pending());
    // The flow reward is a boost and pays no coins, so the balance must be the same after all
    // these events.
    EXPECT_EQ(rig.game().model.coins, coins);
    // The model remembers the id of the request it rewarded, which ties the boost to this one
    // request.
    EXPECT_EQ(rig.game().model.last_ad_reward_id, id);

    // The same id again after the request ended changes nothing either.
    rig.plugin->push_event(id + "|reward");
    rig.h.step();
    EXPECT_FALSE(rig.session().is_pending());
}

TEST(RiverGameRewardedAds, ARewardAfterTheWatershedWasLeftPaysNothing) {
    // All watersheds are unlocked so that the switch below succeeds. With the defaults the target
    // could still be closed and the test would stop there.
    AdRig rig("Android", true, true);
    rig.accepted_flow_request();
    const std::string started_in = rig.game().model.current_watershed_id;
    // Switched through the model, because the scene takes no input while a request is pending.
    ASSERT_TRUE(rig.game().model.switch_watershed(RiverGameModel::WATERSHED_FOREST_BEND));
    rig.answer({"reward", "closed"});
    rig.h.step();
    EXPECT_FALSE(rig.session().is_pending());
    // The request still ends normally, but the reward counts as not delivered, and so the message
    // is the one for an advert without a reward.
    EXPECT_FALSE(rig.session().reward_delivered);
    // Both places are checked: the boost must neither follow the player to the new watershed nor
    // go to the old one in their absence.
    EXPECT_FALSE(rig.game().model.has_ad_flow_boost(RiverGameModel::WATERSHED_FOREST_BEND));
    EXPECT_FALSE(rig.game().model.has_ad_flow_boost(started_in));
    EXPECT_EQ(rig.message(), "广告未完成或暂时不可用，未领取加成。");
}

struct EndingCase {
    const char* status;
    const char* button_text;
};

// The endings fall into two groups. The first four are failures and change the button's text to a
// retry; being cancelled, or closed without a reward, brings back the normal offer. In all six the
// button is enabled and the message is the same.
TEST(RiverGameRewardedAds, AFailedAdOffersARetryAndACancelledOneDoesNot) {
    const EndingCase cases[] = {
            {"timeout", "广告暂不可用 · 点击重试"},     {"unavailable", "广告暂不可用 · 点击重试"},
            {"video_error", "广告暂不可用 · 点击重试"}, {"configuration_error", "广告暂不可用 · 点击重试"},
            {"cancelled", "观看广告 · 鱼流翻倍"},       {"closed", "观看广告 · 鱼流翻倍"},
    };
    for (const EndingCase& row : cases) {
        SCOPED_TRACE(row.status);
        AdRig rig;
        rig.accepted_flow_request();
        rig.answer({row.status});
        rig.h.step();
        EXPECT_FALSE(rig.session().is_pending());
        EXPECT_EQ(rig.game().rewarded_ad_button->get_text(), row.button_text);
        EXPECT_FALSE(rig.game().rewarded_ad_button->is_disabled());
        EXPECT_EQ(rig.message(), "广告未完成或暂时不可用，未领取加成。");
    }
}

TEST(RiverGameRewardedAds, APlugInThatFallsSilentNoLongerFreezesTheRiver) {
    AdRig rig;
    rig.accepted_flow_request();
    // Frames of exactly 20 ms, so the clock's whole milliseconds add up to the seconds named here.
    constexpr double TICK = 0.02;
    // 89 times 50 frames of 20 ms make 89 seconds, which is just short of the limit on silence.
    rig.h.step_frames(89 * 50, TICK);
    EXPECT_TRUE(rig.session().is_pending());
    // An event for the request restarts the count.
    rig.answer({"loading"});
    // By the end of this, 178 seconds have passed since consent but only 89 since the last event.
    // Still being pending shows that the count really began again.
    rig.h.step_frames(89 * 50, TICK);
    ASSERT_TRUE(rig.session().is_pending());
    // Another 100 frames add 2 seconds, so the silence reaches 91 seconds. The limit therefore
    // lies between 89 and 91.
    rig.h.step_frames(2 * 50, TICK);
    EXPECT_FALSE(rig.session().is_pending());
    EXPECT_EQ(rig.session().status, RewardedAdSession::STATUS_TIMEOUT);
    EXPECT_EQ(rig.game().rewarded_ad_button->get_text(), "广告暂不可用 · 点击重试");
    // A late answer finds no request.
    rig.answer({"reward"});
    rig.h.step();
    EXPECT_FALSE(rig.game().model.has_ad_flow_boost());
}

TEST(RiverGameRewardedAds, TheConsentDialogDoesNotCountAsThePlugInsSilence) {
    AdRig rig;
    rig.game().rewarded_ad_button->pressed.emit();
    // At sixty frames a second these 6000 frames last 100 seconds, longer than the silence that
    // ends a request once the plug-in has it. A player may read the dialog for as long as they
    // like.
    rig.h.step_frames(60 * 100);
    EXPECT_TRUE(rig.session().is_pending());
    EXPECT_EQ(rig.session().status, RewardedAdSession::STATUS_CONSENT);
}

// -- Play stands still ------------------------------------------------------------------------------

TEST(RiverGameRewardedAds, WhileARequestIsPendingTheRiverIgnoresInputAndStandsStill) {
    AdRig rig;
    rig.accepted_flow_request();
    TestRiverGame& game = rig.game();
    // The starting values are taken after consent, when the request is already with the plug-in,
    // so any difference later comes from play that should have been stopped.
    const double ambient = game.ambient_time;
    const double autosave = game.autosave_elapsed;
    const int casts = static_cast<int>(game.hand_net_casts.size());

    rig.h.click({640.0, 420.0});
    rig.h.tap({700.0, 400.0});
    rig.h.press_key(engine::Key::Escape);
    rig.h.release_key(engine::Key::Escape);
    // The HUD's own buttons lie under the shield.
    const engine::Rect2 menu = game.menu_button->get_global_rect();
    // A real click at the button's centre is needed here. Emitting its pressed signal would bypass
    // the shield that is being tested.
    rig.h.click(menu.position + menu.size / 2.0);
    rig.h.step_frames(30);

    EXPECT_EQ(static_cast<int>(game.hand_net_casts.size()), casts);
    EXPECT_FALSE(game._start_menu_visible());
    EXPECT_DOUBLE_EQ(game.ambient_time, ambient);
    EXPECT_DOUBLE_EQ(game.autosave_elapsed, autosave);
    ASSERT_NE(game.rewarded_ad_shield, nullptr);
    EXPECT_TRUE(game.rewarded_ad_shield->is_visible());

    rig.answer({"closed"});
    rig.h.step();
    EXPECT_FALSE(game.rewarded_ad_shield->is_visible());
    // The frame before this one was spent on ending the request. One more gives play a full frame
    // in which to move its clock.
    rig.h.step();
    EXPECT_GT(game.ambient_time, ambient) << "play goes on once the request has ended";
}

TEST(RiverGameRewardedAds, LosingAccessWhileTheDialogIsOpenCancelsSavesAndShowsTheMenu) {
    AdRig rig;
    rig.game().save_dirty = true;
    rig.game().rewarded_ad_button->pressed.emit();
    // The save written when the request began is deleted and the run marked unsaved again, so a
    // file found at the end can only come from the loss of access.
    std::filesystem::remove(rig.h.save_path());
    rig.game().save_dirty = true;
    rig.game().access_allowed = false;
    // The flag is set before the handler runs, so that code which reads either the flag or the
    // argument sees access as lost.
    rig.game()._on_access_changed(false);
    rig.h.flush_frame();
    EXPECT_FALSE(rig.game()._ad_consent_dialog_visible());
    EXPECT_FALSE(rig.session().is_pending());
    EXPECT_EQ(rig.session().status, RewardedAdSession::STATUS_CANCELLED);
    EXPECT_TRUE(rig.h.save_exists());
    EXPECT_FALSE(rig.game().gameplay_active);
    EXPECT_TRUE(rig.game()._start_menu_visible());
}

// -- The "max" reward ------------------------------------------------------------------------------

TEST(RiverGameRewardedAds, MaxOnTheHandNetPanelTopsEveryUpgradeFreeWithOneChange) {
    AdRig rig;
    // With no coins at all, an upgrade that charged its price could not be bought, and an
    // unchanged zero at the end shows that none did.
    rig.game().model.coins = 0;
    rig.open_panel("hand_net");
    // Counting begins after the panel has opened, so it covers the reward alone. All the levels
    // have to arrive under a single changed signal, not one for each purchase.
    int changes = 0;
    auto counting = rig.game().model.changed.connect_scoped([&] { ++changes; });

    rig.game().panel_max_ad_button->pressed.emit();
    ASSERT_TRUE(rig.session().is_pending());
    EXPECT_EQ(rig.session().kind, RewardedAdSession::KIND_MAX);
    rig.dialog()->get_accept_button()->pressed.emit();
    rig.h.step();
    EXPECT_EQ(rig.game().panel_max_ad_button->get_text(), "广告进行中…");
    EXPECT_TRUE(rig.game().panel_max_ad_button->is_disabled());
    rig.answer({"reward", "closed"});
    rig.h.step();

    EXPECT_EQ(changes, 1);
    EXPECT_EQ(rig.game().model.coins, 0);
    EXPECT_FALSE(rig.game()._panel_has_upgrades("hand_net"));
    for (std::string_view key : rig.game()._panel_ad_keys("hand_net")) {
        SCOPED_TRACE(key);
        // A price of zero or less means that a row has nothing left to sell. Checking row by row
        // names the one that was left unfinished, which the answer for the whole panel cannot do.
        EXPECT_LE(rig.game()._panel_ad_spec(key)->price(rig.game().model), 0);
    }
    EXPECT_EQ(rig.message(), "本面板升级已完成。");
    EXPECT_EQ(rig.game().panel_max_ad_button->get_text(), "本面板已满级");
    EXPECT_TRUE(rig.game().panel_max_ad_button->is_disabled());
    EXPECT_FALSE(rig.game().model.has_ad_flow_boost()) << "a max reward is not the flow boost";
}

TEST(RiverGameRewardedAds, MaxOnTheNetPanelBuildsNetsApartThenUpgradesAndHiresTheCrew) {
    AdRig rig;
    RiverGameModel& model = rig.game().model;
    model.coins = 12;
    // With no net and no crew, the grant has to build and hire before there is anything to
    // upgrade. These two checks guard that starting point.
    ASSERT_EQ(model.net_count(), 0);
    ASSERT_FALSE(model.manager_hired);
    rig.open_panel("net");
    ASSERT_TRUE(rig.game()._grant_panel_max("net"));

    EXPECT_EQ(model.coins, 12);
    EXPECT_GT(model.net_count(), 0);
    // Only a range is asked for, since the number of nets also depends on finding spots that are
    // far enough apart.
    EXPECT_LE(model.net_count(), RiverGameModel::MAX_NET_COUNT);
    for (std::size_t i = 0; i < model.net_positions.size(); ++i) {
        // Starting at i + 1 compares each pair once and never a net with itself; three nets give
        // three comparisons.
        for (std::size_t j = i + 1; j < model.net_positions.size(); ++j) {
            EXPECT_GE(model.net_positions[i].distance_to(model.net_positions[j]), 100.0);
        }
    }
    EXPECT_TRUE(model.manager_hired);
    EXPECT_FALSE(rig.game()._panel_has_upgrades("net"));
}

struct KeysCase {
    const char* focus;
    std::string_view watershed;
    std::vector<std::string_view> keys;
};

// The rows follow both the panel and the watershed. The net panel drops "bait" on the snow source,
// the rod panel turns to ice fishing there, and the stone gorge adds "transport". The inlet and an
// empty focus have no rows, which fits the refusal of a max request for the inlet.
TEST(RiverGameRewardedAds, EachPanelWalksItsOwnUpgradeRows) {
    const KeysCase cases[] = {
            {"hand_net", RiverGameModel::WATERSHED_FOREST_BEND, {"hand", "hand_size", "auto_hand", "lure"}},
            {"net", RiverGameModel::WATERSHED_FOREST_BEND, {"add_net", "net", "maintenance", "bait"}},
            {"net", RiverGameModel::WATERSHED_SNOW_SOURCE, {"add_net", "net", "maintenance"}},
            {"rod", RiverGameModel::WATERSHED_SNOW_SOURCE, {"ice_hole", "ice_bait", "ice_net", "ice_auto"}},
            {"rod",
             RiverGameModel::WATERSHED_STONE_GORGE,
             {"rod", "rod_count", "rod_speed", "rod_quality", "transport"}},
            {"rod", RiverGameModel::WATERSHED_FOREST_BEND, {"rod", "rod_count", "rod_speed", "rod_quality"}},
            {"inlet", RiverGameModel::WATERSHED_FOREST_BEND, {}},
            {"", RiverGameModel::WATERSHED_FOREST_BEND, {}},
    };
    AdRig rig("Android", true, true);
    for (const KeysCase& row : cases) {
        SCOPED_TRACE(std::string(row.focus) + " in " + std::string(row.watershed));
        // The id is written directly, without switch_watershed, because only the choice of rows is
        // under test and nothing is bought.
        rig.game().model.current_watershed_id = std::string(row.watershed);
        const auto keys = rig.game()._panel_ad_keys(row.focus);
        // The order is compared too, as the upgrades are walked in it: "add_net" has to come
        // before "net".
        EXPECT_EQ(std::vector<std::string_view>(keys.begin(), keys.end()), row.keys);
    }
}

TEST(RiverGameRewardedAds, TheMaintenanceRowHiresTheCrewBeforeItUpgradesIt) {
    AdRig rig;
    EXPECT_EQ(rig.game()._panel_ad_spec("maintenance")->operation, "purchase_net_maintenance");
    // The same row name must now give the other operation, so the row has to be looked up again
    // after hiring and not kept from before.
    rig.game().model.manager_hired = true;
    EXPECT_EQ(rig.game()._panel_ad_spec("maintenance")->operation, "upgrade_net_maintenance");
    EXPECT_EQ(rig.game()._panel_ad_spec("no_such_row"), nullptr);
}

TEST(RiverGameRewardedAds, TheIceHoleSpotsAreValidOnTheSnowSource) {
    AdRig rig("Android", true, true);
    RiverGameModel& model = rig.game().model;
    ASSERT_TRUE(model.switch_watershed(RiverGameModel::WATERSHED_SNOW_SOURCE));
    // One frame lets the scene catch up with the watershed that was switched in the model, before
    // it is asked for a spot.
    rig.h.step();
    model.coins = 5;
    const std::optional<engine::Vector2> spot = rig.game()._ad_placement("ice_hole");
    ASSERT_TRUE(spot.has_value());
    EXPECT_TRUE(rig.game()._is_valid_ice_hole_position(*spot));
    // The row asked for is "net", the upgrade of nets that already stand, and not "add_net", which
    // does need a place.
    EXPECT_FALSE(rig.game()._ad_placement("net").has_value()) << "only new nets and ice holes need a spot";
    rig.open_panel("rod");
    // On the snow source the "rod" panel holds the ice rows, so this grant is the one that has to
    // make the holes.
    ASSERT_TRUE(rig.game()._grant_panel_max("rod"));
    EXPECT_GT(model.ice_hole_positions.size(), 0u);
    EXPECT_EQ(model.coins, 5);
}

} // namespace
