/*
 * Feeds scripted JSON events into a simulated store client and checks how a play session reacts,
 * from login to the end of a run. An event waits in the client until session.advance polls it; the
 * session then moves its stage on and queues string codes and notices, which the tests read back
 * with poll_event and take_notices. The stages come in a fixed order, authorisation, real-name
 * check, play-time limits, so the helpers that reach a later stage replay the earlier answers
 * first. Reading codes removes them, so a code polled early is gone from later checks. The last
 * tests read JSON records directly, without a session.
 */
#include "game/platform/tap_tap_pc_session.h"

#include "game/platform/bridges/simulated_velm_tap_pc.h"
#include "game/platform/pc_bridge_event_record.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using nlohmann::json;

// The status is raw JSON rather than an int, so that tests can also send a string, a fraction or a
// number too large for an int.
json auth(json status) { return {{"type", "auth"}, {"status", std::move(status)}}; }
// All three fields are raw JSON for the same reason: a null id, the string "1" as an id or a
// numeric error flag can be sent.
json real_name(json request_id, json error, json status) {
    return {{"type", "real_name"},
            {"request_id", std::move(request_id)},
            {"error", std::move(error)},
            {"status", std::move(status)}};
}
json actions(json list) { return {{"type", "actions"}, {"actions", std::move(list)}}; }
// The default texts make a complete notice for tests that care about the kind alone; an empty
// title or description has to be passed explicitly.
json action(int kind, std::string title = "提醒", std::string description = "休息一下") {
    return {{"action", kind}, {"title", std::move(title)}, {"description", std::move(description)}};
}

// A session on a simulated store client, stepped as the shell does: advance, then the gate's poll reads.
struct SessionRig {
    explicit SessionRig(bool sdk_ready = true) : session(sdk, sdk_ready) {}

    // Push comes before advance, so the event is handled in the same step. The default step is one
    // frame at 60 per second, and it counts towards the stage's waiting time.
    void deliver(json event, double seconds = 1.0 / 60.0) {
        sdk->push_event(std::move(event));
        session.advance(seconds);
    }
    std::vector<std::string> codes() {
        std::vector<std::string> out;
        // An empty string means that no code is waiting, so it ends the loop and is not collected
        // itself.
        for (std::string code = session.poll_event(); !code.empty(); code = session.poll_event()) out.push_back(code);
        return out;
    }
    // Through authorisation and the real-name check, to the play-time limits.
    void reach_limits() {
        session.login();
        deliver(auth(1));
        // The id is read after the authorisation answer has been handled, because that is the
        // moment the real-name check is requested and numbered.
        deliver(real_name(session.get_request_id(), false, 1));
    }
    // Drains the code "500" that lets the player in, so that a test of what follows starts with an
    // empty queue.
    void reach_complete() {
        reach_limits();
        deliver(actions(json::array()));
        (void)codes();
    }
    // Drains the queue as part of its check, so it can be used once per session: a second call
    // would find no "1100" left.
    void expect_ended_with(std::string_view message) {
        EXPECT_TRUE(session.is_exit_requested());
        EXPECT_FALSE(session.is_allowed());
        EXPECT_EQ(session.get_stage(), PcSessionStage::Blocked);
        EXPECT_EQ(session.get_error_message(), message);
        EXPECT_EQ(codes(), std::vector<std::string>{"1100"}) << "a gate that still polls sees one refusal";
    }

    // Must stay declared before session: members are initialised in declaration order, and the
    // constructor hands sdk to session.
    std::shared_ptr<SimulatedVelmTapPC> sdk = std::make_shared<SimulatedVelmTapPC>();
    TapTapPCSession session;
};

// -- The way through -------------------------------------------------------------------------------

TEST(TapTapPCSession, PassesEachStageInTurnAndLetsThePlayerIn) {
    SessionRig rig;
    EXPECT_EQ(rig.session.get_stage(), PcSessionStage::Idle);
    rig.session.login();
    EXPECT_EQ(rig.session.get_stage(), PcSessionStage::Authorization);
    EXPECT_EQ(rig.sdk->calls().authorize, 1);

    rig.session.advance(1.0);
    // One advance makes one poll; login by itself does not poll the client.
    EXPECT_EQ(rig.sdk->calls().poll, 1);
    EXPECT_DOUBLE_EQ(rig.session.get_elapsed(), 1.0);

    rig.deliver(auth(1));
    EXPECT_EQ(rig.session.get_stage(), PcSessionStage::RealName);
    // The second spent in authorisation is dropped and the frame that brought the answer counts
    // for the new stage: 1/60, neither 1 + 1/60 nor 0. So the event is handled before the frame's
    // time is added.
    EXPECT_DOUBLE_EQ(rig.session.get_elapsed(), 1.0 / 60.0) << "the wait counts again from the new stage";
    EXPECT_EQ(rig.sdk->calls().real_name_requests, std::vector<int>{1});

    rig.deliver(real_name(1, false, 1));
    EXPECT_EQ(rig.session.get_stage(), PcSessionStage::AntiAddiction);
    EXPECT_EQ(rig.sdk->calls().enable_anti_addiction, 1);
    EXPECT_FALSE(rig.session.is_allowed());
    EXPECT_TRUE(rig.codes().empty());

    // An empty list is a valid answer from the limits service: with no action that ends the run,
    // the player is let in.
    rig.deliver(actions(json::array()));
    EXPECT_EQ(rig.session.get_stage(), PcSessionStage::Complete);
    EXPECT_TRUE(rig.session.is_allowed());
    EXPECT_EQ(rig.codes(), std::vector<std::string>{"500"});
    EXPECT_EQ(rig.session.poll_event(), "");
}

// Restoring takes the same route as login, including one authorize call, so a remembered player
// skips none of the checks.
TEST(TapTapPCSession, ARememberedLoginStartsTheSameChecks) {
    SessionRig rig;
    rig.session.restore_session();
    EXPECT_EQ(rig.session.get_stage(), PcSessionStage::Authorization);
    EXPECT_EQ(rig.sdk->calls().authorize, 1);
}

TEST(TapTapPCSession, TheSimulatedClientCanAnswerEveryRequestByItself) {
    SessionRig rig;
    rig.sdk->set_auto_answers(true);
    rig.session.login();
    // Three answers are needed, for authorisation, real name and limits; the loop allows four
    // steps for them.
    for (int frame = 0; frame < 4; ++frame) rig.session.advance(0.1);
    EXPECT_TRUE(rig.session.is_allowed());
    EXPECT_EQ(rig.codes(), std::vector<std::string>{"500"});
}

// -- Authorisation answers -------------------------------------------------------------------------

struct AuthCase {
    const char* name;
    // A null here stands for an event without the status key.
    json status;
    const char* code;
};

TEST(TapTapPCSession, ARefusedAuthorisationMayBeTriedAgain) {
    // A status of 2 gives "-2" and the other refusals give "-3". Several rows would pass for the
    // good status 1 if converted carelessly: 1.5 truncates to 1, the string "1" parses to 1, and
    // 4294967297 is 2^32 + 1, which cut to 32 bits leaves 1.
    const AuthCase cases[] = {
            {"cancelled by the player", 2, "-2"},
            {"failed", 0, "-3"},
            {"an unknown status", 7, "-3"},
            {"a negative status", -1, "-3"},
            {"a status that is not a number", "1", "-3"},
            {"a fractional status", 1.5, "-3"},
            {"a status past the range of a code", 4294967297LL, "-3"},
            {"no status at all", nullptr, "-3"},
    };
    for (const AuthCase& row : cases) {
        SCOPED_TRACE(row.name);
        SessionRig rig;
        rig.session.login();
        // Leaves the key out altogether for the null row instead of sending a null status.
        json event = row.status.is_null() ? json{{"type", "auth"}} : auth(row.status);
        rig.deliver(event);
        EXPECT_EQ(rig.session.get_stage(), PcSessionStage::Retry);
        EXPECT_FALSE(rig.session.is_allowed());
        EXPECT_FALSE(rig.session.is_exit_requested());
        EXPECT_EQ(rig.codes(), std::vector<std::string>{row.code});

        rig.session.login();
        EXPECT_EQ(rig.session.get_stage(), PcSessionStage::Authorization);
        // The count of 2 shows that the second login made a fresh authorize call rather than just
        // changing the stage.
        EXPECT_EQ(rig.sdk->calls().authorize, 2);
    }
}

TEST(TapTapPCSession, AnAuthorisationThatDoesNotStartMayBeTriedAgain) {
    struct Case {
        int result;
        bool started;
    };
    // Results 1 and 3 both count as started; 0, 2 and -1 do not. The refusal is known as soon as
    // login returns, so no advance is needed before the stage and the "-3" are checked.
    for (const Case row : {Case{1, true}, Case{3, true}, Case{0, false}, Case{2, false}, Case{-1, false}}) {
        SCOPED_TRACE(row.result);
        SessionRig rig;
        rig.sdk->set_authorize_result(row.result);
        rig.session.login();
        EXPECT_EQ(rig.session.get_stage(), row.started ? PcSessionStage::Authorization : PcSessionStage::Retry);
        EXPECT_EQ(rig.codes(), row.started ? std::vector<std::string>{} : std::vector<std::string>{"-3"});
    }
}

TEST(TapTapPCSession, LoginDoesNothingWhileAStageIsUnderWayOrAfterTheEnd) {
    SessionRig authorising;
    authorising.session.login();
    authorising.session.login();
    EXPECT_EQ(authorising.sdk->calls().authorize, 1);

    SessionRig complete;
    complete.reach_complete();
    complete.session.login();
    // The one call is the login made inside reach_complete; the extra login adds none.
    EXPECT_EQ(complete.sdk->calls().authorize, 1);
    EXPECT_TRUE(complete.session.is_allowed());

    SessionRig blocked;
    // Signing out ends the run even from the idle stage, before any login, and the login after it
    // must not reach the client.
    blocked.session.logout();
    blocked.session.login();
    EXPECT_EQ(blocked.sdk->calls().authorize, 0);
    EXPECT_EQ(blocked.session.get_stage(), PcSessionStage::Blocked);
}

// -- The ends of the run ---------------------------------------------------------------------------

struct EndCase {
    const char* name;
    std::function<void(SessionRig&)> steps;
    // A view does not own its text, so each row needs a string that outlives the table, such as a
    // literal or a class constant.
    std::string_view message;
};

TEST(TapTapPCSession, EveryEndOfTheRunSaysWhy) {
    const EndCase cases[] = {
            {"the real-name check did not start",
             [](SessionRig& rig) {
                 // Here 1 means that the check did not start, while for authorize 1 means that it
                 // did. It is set before the authorisation answer, which triggers the request.
                 rig.sdk->set_real_name_result(1);
                 rig.session.login();
                 rig.deliver(auth(1));
             },
             TapTapPCSession::REAL_NAME_NOT_STARTED_TEXT},
            {"the real-name check reported an error",
             [](SessionRig& rig) {
                 rig.session.login();
                 rig.deliver(auth(1));
                 // The error flag outweighs the status: 1 would pass if the flag were false.
                 rig.deliver(real_name(1, true, 1));
             },
             TapTapPCSession::REAL_NAME_NOT_PASSED_TEXT},
            {"the real name was not verified",
             [](SessionRig& rig) {
                 rig.session.login();
                 rig.deliver(auth(1));
                 rig.deliver(real_name(1, false, 0));
             },
             TapTapPCSession::REAL_NAME_NOT_PASSED_TEXT},
            {"an error flag that is not a boolean counts as an error",
             [](SessionRig& rig) {
                 rig.session.login();
                 rig.deliver(auth(1));
                 // The number 0 is not taken for false, so the check fails although the status
                 // beside it is good.
                 rig.deliver(real_name(1, 0, 1));
             },
             TapTapPCSession::REAL_NAME_NOT_PASSED_TEXT},
            {"the play-time limits did not start",
             [](SessionRig& rig) {
                 // Has to be set before the real-name answer is delivered, because the limits are
                 // switched on while that answer is handled.
                 rig.sdk->set_anti_addiction_result(1);
                 rig.session.login();
                 rig.deliver(auth(1));
                 rig.deliver(real_name(1, false, 1));
             },
             TapTapPCSession::LIMITS_NOT_STARTED_TEXT},
            {"the service ends the run with a reason",
             [](SessionRig& rig) {
                 rig.reach_limits();
                 // Action 3 ends the run and its description becomes the message, markup included.
                 // The toast ahead of it in the same batch must not survive, which the
                 // empty-notices check below confirms.
                 rig.deliver(actions(json::array({action(1), action(3, "", "<b>今日时长已用完</b>")})));
             },
             "<b>今日时长已用完</b>"},
            {"the service ends the run without a reason",
             [](SessionRig& rig) {
                 rig.reach_complete();
                 // Without a description the session falls back to its own text. This row also
                 // shows that the service can end a run after the player was let in.
                 rig.deliver(actions(json::array({json{{"action", 3}}})));
             },
             TapTapPCSession::END_OF_RUN_TEXT},
            {"the player signs out",
             [](SessionRig& rig) {
                 rig.reach_complete();
                 rig.session.logout();
             },
             TapTapPCSession::SIGNED_OUT_TEXT},
    };
    for (const EndCase& row : cases) {
        SCOPED_TRACE(row.name);
        SessionRig rig;
        row.steps(rig);
        rig.expect_ended_with(row.message);
        EXPECT_TRUE(rig.session.get_notices().empty()) << "nothing of the last batch is shown on the way out";
        rig.session.advance(200.0);
        EXPECT_EQ(rig.session.get_stage(), PcSessionStage::Blocked) << "an ended run stays ended";
    }
}

TEST(TapTapPCSession, EachWaitingStageTimesOutAfterTwoMinutesOfSilence) {
    // The entries pair by index with the stages array below, so both must be kept in the same
    // order.
    const std::function<void(SessionRig&)> reach[] = {
            [](SessionRig& rig) { rig.session.login(); },
            [](SessionRig& rig) {
                rig.session.login();
                rig.deliver(auth(1));
            },
            [](SessionRig& rig) { rig.reach_limits(); },
    };
    const PcSessionStage stages[] = {PcSessionStage::Authorization, PcSessionStage::RealName,
                                     PcSessionStage::AntiAddiction};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        SessionRig rig;
        reach[i](rig);
        rig.session.advance(119.0);
        EXPECT_EQ(rig.session.get_stage(), stages[i]);
        // Brings the wait to 119.5 seconds, still inside the limit. The next half second makes
        // exactly 120.0 in the first case, so reaching the limit is enough to end the run. The
        // other two cases also carry the 1/60 of their last delivery.
        rig.session.advance(0.5);
        EXPECT_FALSE(rig.session.is_exit_requested());
        rig.session.advance(0.5);
        rig.expect_ended_with(TapTapPCSession::TIMEOUT_TEXT);
    }

    SessionRig at_once;
    at_once.session.login();
    at_once.session.advance(121.0);
    at_once.expect_ended_with(TapTapPCSession::TIMEOUT_TEXT);

    SessionRig strange_time;
    strange_time.session.login();
    // A NaN added to the wait would stay there and make every later comparison with the limit
    // false; a negative step would put the timeout off.
    strange_time.session.advance(std::numeric_limits<double>::quiet_NaN());
    strange_time.session.advance(-500.0);
    EXPECT_DOUBLE_EQ(strange_time.session.get_elapsed(), 0.0) << "only real time passing counts";

    SessionRig complete;
    complete.reach_complete();
    complete.session.advance(500.0);
    EXPECT_TRUE(complete.session.is_allowed()) << "play itself never times out";
}

TEST(TapTapPCSession, WithoutTheStoreClientTheLoginEndsTheRunAtOnce) {
    // The client object exists but is marked as not ready, so login must stop before calling it.
    SessionRig rig(false);
    rig.session.login();
    rig.expect_ended_with(TapTapPCSession::STORE_CLIENT_MISSING_TEXT);
    EXPECT_EQ(rig.sdk->calls().authorize, 0);

    // The flag says ready while the pointer is null, so the session has to check the pointer as
    // well as the flag.
    TapTapPCSession without_bridge(nullptr, true);
    without_bridge.restore_session();
    EXPECT_TRUE(without_bridge.is_exit_requested());
    EXPECT_EQ(without_bridge.get_error_message(), TapTapPCSession::STORE_CLIENT_MISSING_TEXT);
}

TEST(TapTapPCSession, FailClearsTheWaitingCodesAndLeavesOneRefusal) {
    SessionRig rig;
    rig.session.login();
    rig.deliver(auth(2));
    ASSERT_EQ(rig.session.pending_code_count(), 1);
    // The waiting "-2" from the cancelled authorisation is replaced by "1100", which is why the
    // count is 1 both before and after.
    rig.session._fail("原因");
    EXPECT_EQ(rig.session.pending_code_count(), 1);
    rig.expect_ended_with("原因");
    EXPECT_EQ(rig.session.poll_event(), "");
}

TEST(TapTapPCSession, SigningOutInPlayEndsTheRunAndTheGateSeesOneRefusal) {
    SessionRig rig;
    rig.reach_complete();
    rig.session.logout();
    EXPECT_FALSE(rig.session.is_allowed());
    EXPECT_TRUE(rig.session.is_exit_requested());
    EXPECT_EQ(rig.session.poll_event(), "1100");
    EXPECT_EQ(rig.session.poll_event(), "");
}

// -- Events that do not fit ------------------------------------------------------------------------

TEST(TapTapPCSession, EventsOutOfTurnOrOfOtherTypesAreIgnored) {
    SessionRig rig;
    rig.session.login();
    // A passing real-name answer that arrives before any check was requested must not skip a
    // stage.
    rig.deliver(real_name(0, false, 1));
    rig.deliver(actions(json::array({action(1)})));
    rig.deliver({{"type", "payment"}, {"status", 1}});
    // An array and a bare string have no "type" key to look up, and the object after them has a
    // type that is not a string.
    rig.deliver(json::array({1, 2}));
    rig.deliver("auth");
    rig.deliver({{"type", 1}});
    EXPECT_EQ(rig.session.get_stage(), PcSessionStage::Authorization);
    EXPECT_TRUE(rig.session.get_notices().empty());

    rig.deliver(auth(1));
    rig.deliver(auth(2));
    EXPECT_EQ(rig.session.get_stage(), PcSessionStage::RealName) << "a second authorisation answer changes nothing";
    rig.deliver(real_name(0, false, 1));
    // A missing id matches nothing, and the string "1" is not read as the number 1 although the
    // current id is 1.
    rig.deliver(real_name(json(), false, 1));
    rig.deliver(real_name("1", false, 1));
    EXPECT_EQ(rig.session.get_stage(), PcSessionStage::RealName) << "answers to other checks are dropped";
    EXPECT_TRUE(rig.codes().empty());
}

TEST(TapTapPCSession, OnlyTheLatestRealNameCheckDecides) {
    SessionRig rig;
    rig.session.login();
    rig.deliver(auth(2));
    rig.session.login();
    rig.deliver(auth(1));
    // The second good answer arrives in the real-name stage and must not start another check. The
    // id is still 1 afterwards, which also shows that the cancelled attempt used up no number.
    rig.deliver(auth(1));
    ASSERT_EQ(rig.session.get_request_id(), 1);
    rig.session.login();
    EXPECT_EQ(rig.session.get_stage(), PcSessionStage::RealName);
    rig.deliver(real_name(0, true, 0));
    EXPECT_EQ(rig.session.get_stage(), PcSessionStage::RealName) << "one below the current number is ignored";
    rig.deliver(real_name(1, false, 1));
    EXPECT_EQ(rig.session.get_stage(), PcSessionStage::AntiAddiction);
}

TEST(TapTapPCSession, EventsOfOneFrameStopAtTheEndOfTheRun) {
    SessionRig rig;
    rig.session.login();
    rig.sdk->set_real_name_result(5);
    // Both events are pushed before a single advance, so they are handled in one step; the second
    // must be dropped once the first has ended the run.
    rig.sdk->push_event(auth(1));
    rig.sdk->push_event(real_name(1, false, 1));
    rig.session.advance(0.1);
    rig.expect_ended_with(TapTapPCSession::REAL_NAME_NOT_STARTED_TEXT);
    EXPECT_EQ(rig.sdk->calls().enable_anti_addiction, 0);
}

// -- Notices ---------------------------------------------------------------------------------------

TEST(TapTapPCSession, ToastsAndAlertsQueueInOrderWithoutASecondPass) {
    SessionRig rig;
    rig.reach_limits();
    // The kinds 9 and 0 and the plain string are skipped one by one, leaving "a" and "b" queued,
    // and the batch as a whole still lets the player in.
    rig.deliver(actions(json::array({action(2, "a"), action(9), action(1, "b"), json("junk"), action(0)})));
    EXPECT_EQ(rig.codes(), std::vector<std::string>{"500"});
    rig.deliver(actions(json::array({action(1, "c"), action(2, "d")})));
    EXPECT_TRUE(rig.codes().empty()) << "later batches never let the player in twice";

    const std::vector<AntiAddictionActionRecord> notices = rig.session.take_notices();
    ASSERT_EQ(notices.size(), 4u);
    const char* titles[] = {"a", "b", "c", "d"};
    const int kinds[] = {2, 1, 1, 2};
    for (std::size_t i = 0; i < notices.size(); ++i) {
        EXPECT_EQ(notices[i].title, titles[i]);
        EXPECT_EQ(notices[i].action, kinds[i]);
    }
    EXPECT_TRUE(rig.session.take_notices().empty());
}

TEST(TapTapPCSession, ShutdownStopsTheClientAndMayComeTwice) {
    SessionRig rig;
    rig.reach_complete();
    rig.session.shutdown();
    // The second call is passed on to the client too, as the count of 2 shows, so the client has
    // to bear being stopped twice.
    rig.session.shutdown();
    EXPECT_FALSE(rig.session.is_allowed());
    EXPECT_FALSE(rig.session.is_sdk_ready());
    EXPECT_EQ(rig.sdk->calls().shutdown, 2);
    const int polls = rig.sdk->calls().poll;
    rig.session.advance(1.0);
    EXPECT_EQ(rig.sdk->calls().poll, polls) << "a stopped client is not polled";
}

// -- Reading the store's records -------------------------------------------------------------------

TEST(PcBridgeEventRecord, WholeNumbersAreReadWithinRangeOnly) {
    struct Case {
        json value;
        std::optional<int> expected;
    };
    // A whole-valued 2.0 is accepted, and both ends of the int range are tried. The largest 64-bit
    // unsigned value would become -1 in a signed cast, and true must not read as 1.
    const Case cases[] = {
            {1, 1},
            {-3, -3},
            {2.0, 2},
            {2147483647, 2147483647},
            {-2147483648LL, std::numeric_limits<int>::min()},
            {2147483648LL, std::nullopt},
            {18446744073709551615ULL, std::nullopt},
            {1.5, std::nullopt},
            {1e300, std::nullopt},
            {std::numeric_limits<double>::quiet_NaN(), std::nullopt},
            {"1", std::nullopt},
            {true, std::nullopt},
            {nullptr, std::nullopt},
            {json::array({1}), std::nullopt},
    };
    for (const Case& row : cases) {
        // The JSON library writes NaN as null, so the NaN row and the null row show the same trace
        // text.
        SCOPED_TRACE(row.value.dump());
        EXPECT_EQ(PcBridgeEventRecord::read_whole_number(row.value), row.expected);
    }
}

TEST(AntiAddictionActionRecord, FieldsOfTheWrongKindReadAsMissing) {
    // An action of the wrong kind falls back to 0, a kind that the session queues no notice for,
    // while the good description beside it is still read.
    const auto record = AntiAddictionActionRecord::from_json(
            {{"action", "1"}, {"title", 5}, {"description", "文本"}, {"duration", "long"}});
    EXPECT_EQ(record.action, 0);
    EXPECT_FALSE(record.title);
    EXPECT_EQ(record.description, "文本");
    EXPECT_FALSE(record.duration);
    EXPECT_EQ(AntiAddictionActionRecord::from_json(json::array()), AntiAddictionActionRecord{});
    // The duration is 2^32 - 1, beyond the range of an int, so it is not held to the limit that
    // applies to whole-number codes.
    EXPECT_EQ(AntiAddictionActionRecord::from_json({{"duration", 4294967295.0}}).duration, 4294967295.0);
}

} // namespace
