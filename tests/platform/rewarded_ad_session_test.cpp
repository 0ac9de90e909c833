/*
 * Checks the life of one rewarded ad request, from begin through the plug-in's events to an ending
 * status or a timeout. The session holds the pending id, the kind, the watershed and the status,
 * while the model keeps the boosts and the id last rewarded. Events go in through receive, which
 * returns true only when a reward is granted at that moment, and time goes in through advance,
 * which returns true only when silence ends the request. A reward leaves the request pending, so
 * an ending status must follow before another can begin.
 */
#include "game/platform/rewarded_ad_session.h"

#include "game/model/river_game_model.h"

#include <gtest/gtest.h>

#include <limits>
#include <set>
#include <string>

namespace {

constexpr const char* VALLEY = "valley_stream";
constexpr const char* FOREST = "forest_bend";

class RewardedAdSessionTest : public testing::Test {
protected:
    // A "max" grant that counts its calls and grants as told.
    RewardedAdSession::UpgradeAction counting_grant(bool grants = true) {
        // The action captures the fixture, so it must not be called after the test ends. It counts
        // the call even when it grants nothing.
        return [this, grants] {
            ++grant_calls;
            return grants;
        };
    }

    RiverGameModel model;
    RewardedAdSession session;
    int grant_calls = 0;
};

// -- Starting a request ----------------------------------------------------------------------------

TEST_F(RewardedAdSessionTest, EveryRefusalLeavesTheSessionAsItWas) {
    struct Case {
        const char* name;
        const char* id;
        const char* kind;
        bool with_action;
    };
    const Case cases[] = {
            {"an unknown kind", "one", "gold", true},
            {"a kind in the wrong case", "one", "Flow", true},
            {"max without a grant", "one", "max", false},
            {"an empty id", "", "flow", false},
            {"an id its events could not name", "on|e", "flow", false},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        RewardedAdSession fresh;
        // Each row gets a new session, so the values checked below are those of a session never
        // begun, and "flow" is simply the starting kind.
        EXPECT_FALSE(fresh.begin(model, row.id, row.kind, row.with_action ? counting_grant() : nullptr));
        EXPECT_FALSE(fresh.is_pending());
        EXPECT_EQ(fresh.status, "");
        EXPECT_EQ(fresh.kind, "flow");
        EXPECT_EQ(fresh.watershed, "");
    }

    ASSERT_TRUE(session.begin(model, "one"));
    EXPECT_FALSE(session.begin(model, "two", "max", counting_grant())) << "a request already pending";
    EXPECT_EQ(session.pending_id, "one");
    EXPECT_EQ(session.kind, "flow");

    ASSERT_TRUE(session.receive(model, "one|reward"));
    // Closing returns false although the reward was paid, because the return value speaks only for
    // the event just received.
    ASSERT_FALSE(session.receive(model, "one|closed"));
    EXPECT_FALSE(session.begin(model, "two")) << "flow where the boost is already on";
    EXPECT_TRUE(session.begin(model, "two", "max", counting_grant())) << "max is still offered there";
}

TEST_F(RewardedAdSessionTest, ARequestRemembersWhereAndWhatItWasFor) {
    model.current_watershed_id = FOREST;
    ASSERT_TRUE(session.begin(model, "abc", "max", counting_grant()));
    EXPECT_EQ(session.pending_id, "abc");
    EXPECT_EQ(session.kind, "max");
    // The watershed is noted at the start, since the player may move on before the reward arrives.
    EXPECT_EQ(session.watershed, FOREST);
    EXPECT_EQ(session.status, "loading");
    EXPECT_FALSE(session.reward_delivered);
    EXPECT_EQ(grant_calls, 0) << "nothing is granted before the ad says so";
}

// -- The course of a request -----------------------------------------------------------------------

TEST_F(RewardedAdSessionTest, AFlowRequestGrantsOnceAndEndsWithItsClosingStatus) {
    EXPECT_FALSE(session.receive(model, "foreign|reward")) << "nothing pending";
    ASSERT_TRUE(session.begin(model, "one"));
    EXPECT_FALSE(session.begin(model, "two"));
    // Closing without a reward frees the session but grants no boost, which is why "two" may begin
    // below in the same watershed.
    EXPECT_FALSE(session.receive(model, "one|closed"));
    EXPECT_FALSE(model.has_ad_flow_boost());
    EXPECT_FALSE(session.is_pending());

    ASSERT_TRUE(session.begin(model, "two"));
    // Only the pending id counts, so a late reward for "one" cannot be paid out to "two".
    EXPECT_FALSE(session.receive(model, "one|reward")) << "a late event of the earlier request";
    EXPECT_FALSE(session.receive(model, "two|loading"));
    EXPECT_FALSE(session.receive(model, "two|showing"));
    EXPECT_EQ(session.status, "showing");
    EXPECT_TRUE(session.receive(model, "two|reward"));
    EXPECT_TRUE(model.has_ad_flow_boost());
    EXPECT_EQ(model.last_ad_reward_id, "two");
    EXPECT_FALSE(session.receive(model, "two|reward")) << "a replayed reward pays nothing";
    EXPECT_TRUE(session.is_pending()) << "a reward never ends the request";
    EXPECT_FALSE(session.receive(model, "two|closed"));
    EXPECT_FALSE(session.is_pending());
    EXPECT_TRUE(session.reward_delivered) << "kept for the scene to read";
    EXPECT_EQ(session.status, "closed");
    EXPECT_FALSE(session.begin(model, "three")) << "the watershed already has its boost";

    // The boost belongs to one watershed, so moving to another makes a flow request possible
    // again.
    model.current_watershed_id = FOREST;
    ASSERT_TRUE(session.begin(model, "three"));
    EXPECT_FALSE(session.receive(model, "three|timeout"));
    EXPECT_FALSE(session.is_pending());
    EXPECT_FALSE(session.receive(model, "three|reward"));
    EXPECT_FALSE(model.has_ad_flow_boost(FOREST));
}

TEST_F(RewardedAdSessionTest, EveryEndingStatusEndsTheRequest) {
    // Anything that is not loading, showing or reward ends the request, even an empty status.
    // "id|reward|extra" is cut at the first bar into "id" and "reward|extra", which is not the
    // word reward, so it ends the request without paying. A consent status from the plug-in ends
    // it as well.
    const char* endings[] = {"closed",      "cancelled",           "bridge_missing", "timeout", "unavailable",
                             "video_error", "configuration_error", "error_test",     "",        "reward|extra",
                             "consent"};
    for (const char* ending : endings) {
        SCOPED_TRACE(ending);
        RewardedAdSession fresh;
        ASSERT_TRUE(fresh.begin(model, "id"));
        EXPECT_FALSE(fresh.receive(model, std::string("id|") + ending));
        EXPECT_FALSE(fresh.is_pending());
        EXPECT_EQ(fresh.status, ending) << "the status is split once, at the first bar";
    }
    for (const char* retry : {"timeout", "unavailable", "video_error", "configuration_error"}) {
        EXPECT_TRUE(RewardedAdSession::offers_retry(retry)) << retry;
    }
    for (const char* final_word : {"closed", "cancelled", "bridge_missing", "error_test"}) {
        EXPECT_FALSE(RewardedAdSession::offers_retry(final_word)) << final_word;
    }
}

TEST_F(RewardedAdSessionTest, MalformedAndForeignEventsChangeNothing) {
    ASSERT_TRUE(session.begin(model, "abc"));
    // The id must match exactly: a longer or shorter one, another case, or a space or line break
    // beside it makes the event foreign. Text without a bar is dropped too, as are bytes that are
    // not valid text.
    const char* events[] = {"",           "abc",         "reward",      "|reward",         "abcd|reward", "ab|reward",
                            "ABC|reward", " abc|reward", "abc |reward", "\xff\xfe|closed", "abc\n|closed"};
    for (const char* event : events) {
        SCOPED_TRACE(event);
        EXPECT_FALSE(session.receive(model, event));
        EXPECT_TRUE(session.is_pending());
        EXPECT_EQ(session.status, "loading");
    }
    EXPECT_FALSE(model.has_ad_flow_boost());
}

TEST_F(RewardedAdSessionTest, ARewardAfterLeavingTheWatershedGrantsNothing) {
    ASSERT_TRUE(session.begin(model, "one"));
    model.current_watershed_id = FOREST;
    // The refusal does not use the reward up. The request stays pending with its watershed, so the
    // same event pays once the player is back.
    EXPECT_FALSE(session.receive(model, "one|reward"));
    EXPECT_FALSE(model.has_ad_flow_boost(VALLEY));
    EXPECT_FALSE(model.has_ad_flow_boost(FOREST));
    model.current_watershed_id = VALLEY;
    EXPECT_TRUE(session.receive(model, "one|reward")) << "back where it began, the reward is still due";
}

TEST_F(RewardedAdSessionTest, AMaxGrantIsGuardedByTheRequestIdAcrossRequests) {
    ASSERT_TRUE(session.begin(model, "one", "max", counting_grant()));
    EXPECT_TRUE(session.receive(model, "one|reward"));
    EXPECT_EQ(grant_calls, 1);
    // The paid id is written to the model and not only to the session, so it outlives the request.
    EXPECT_EQ(model.last_ad_reward_id, "one");
    EXPECT_FALSE(session.receive(model, "one|reward"));
    EXPECT_EQ(grant_calls, 1);
    EXPECT_FALSE(session.receive(model, "one|closed"));

    // The same id again, as after a reload that replays the plug-in's answer.
    ASSERT_TRUE(session.begin(model, "one", "max", counting_grant()));
    // The session has begun afresh, but the model still names "one" as paid, so the grant is not
    // even called.
    EXPECT_FALSE(session.receive(model, "one|reward"));
    EXPECT_EQ(grant_calls, 1);
}

TEST_F(RewardedAdSessionTest, AMaxGrantThatUpgradesNothingMayBeTriedAgain) {
    bool grants = false;
    // The flag is captured by reference, so changing it later alters the answer of the action
    // already stored in the session.
    ASSERT_TRUE(session.begin(model, "one", "max", [&] {
        ++grant_calls;
        return grants;
    }));
    EXPECT_FALSE(session.receive(model, "one|reward"));
    EXPECT_FALSE(session.reward_delivered);
    // The id is noted only after a grant that worked. Noting it earlier would make the second try
    // look like a replay and lose the player's reward.
    EXPECT_EQ(model.last_ad_reward_id, "");
    grants = true;
    EXPECT_TRUE(session.receive(model, "one|reward"));
    EXPECT_EQ(grant_calls, 2);

    RewardedAdSession dropped;
    ASSERT_TRUE(dropped.begin(model, "two", "max", counting_grant()));
    // The action is taken away while the request is pending, so receive has to check for it before
    // calling.
    dropped.upgrade_action = nullptr;
    EXPECT_FALSE(dropped.receive(model, "two|reward")) << "a grant no longer there";
}

// -- A plug-in that falls silent -------------------------------------------------------------------

TEST_F(RewardedAdSessionTest, NinetySecondsOfSilenceEndTheRequestAsATimeout) {
    ASSERT_TRUE(session.begin(model, "one"));
    EXPECT_FALSE(session.advance(60.0));
    EXPECT_FALSE(session.receive(model, "one|showing"));
    // The 60 seconds before the showing event no longer count, or this step would reach 149.5. The
    // event for "other" does not restart the count, so the next half second makes 89.5 + 0.5 = 90
    // and ends the request.
    EXPECT_FALSE(session.advance(89.5)) << "each event for the request starts the count again";
    EXPECT_FALSE(session.receive(model, "other|showing"));
    EXPECT_TRUE(session.advance(0.5)) << "events for other ids do not count as news";
    EXPECT_FALSE(session.is_pending());
    EXPECT_EQ(session.status, "timeout");
    EXPECT_TRUE(RewardedAdSession::offers_retry(session.status));
    EXPECT_FALSE(session.advance(100.0)) << "ended once";
    EXPECT_FALSE(session.receive(model, "one|reward")) << "a late answer is dropped";
    EXPECT_FALSE(model.has_ad_flow_boost());
    EXPECT_TRUE(session.begin(model, "two"));
}

TEST_F(RewardedAdSessionTest, ThePlayerReadingTheConsentTextIsNotSilence) {
    ASSERT_TRUE(session.begin(model, "one"));
    // The status is set directly here, not by an event, because a consent event from outside would
    // end the request.
    session.status = RewardedAdSession::STATUS_CONSENT;
    EXPECT_FALSE(session.advance(600.0));
    EXPECT_TRUE(session.is_pending());
    session.status = RewardedAdSession::STATUS_LOADING;
    // Neither a value that is not a number nor a negative step may touch the count. Had -200 been
    // added, 89 + 1 would fall far short of 90. The 600 seconds spent in consent are left out too,
    // or the step of 89 would already end the request.
    EXPECT_FALSE(session.advance(std::numeric_limits<double>::quiet_NaN()));
    EXPECT_FALSE(session.advance(-200.0));
    EXPECT_FALSE(session.advance(89.0));
    EXPECT_TRUE(session.advance(1.0));
}

// -- Request ids -----------------------------------------------------------------------------------

TEST(RewardedAdRequestId, ThirtyTwoLowercaseHexDigitsThatDoNotRepeat) {
    std::set<std::string> seen;
    for (int i = 0; i < 64; ++i) {
        const std::string id = RewardedAdSession::make_request_id();
        ASSERT_EQ(id.size(), 32u);
        EXPECT_EQ(id.find_first_not_of("0123456789abcdef"), std::string::npos) << id;
        seen.insert(id);
    }
    // The set drops duplicates, so a size of 64 means that no two of the ids were equal.
    EXPECT_EQ(seen.size(), 64u);
}

} // namespace
