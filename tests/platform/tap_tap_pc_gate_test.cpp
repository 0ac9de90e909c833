/*
 * Drives the real access gate through a store session and a simulated SDK, frame by frame, and
 * checks that the two agree. A login started at the gate is carried on by the session and picked
 * up by the gate's polling, so a result shows only after frames have run. Refusals and signing out
 * travel back the same way, as an exit request with its text on the session.
 */
#include "engine/ui/button.h"
#include "game/platform/access_gate.h"
#include "game/platform/bridges/simulated_velm_tap_pc.h"
#include "game/platform/tap_tap_pc_session.h"
#include "tests/platform/access_gate_test_rig.h"

#include <gtest/gtest.h>

#include <memory>

// The start-up gate with the PC store session as its login bridge, as the PC edition runs them: the
// session advances first in every frame, then the gate polls.

namespace {

using gate_test::Bridge;
using gate_test::GateRig;

struct PcGateRig {
    // The gate rig is built without a bridge of its own, and the session is put in its place
    // before the login stage is reached. Automatic answers let the SDK's checks finish without the
    // test replying to each one.
    explicit PcGateRig(const std::filesystem::path& folder, bool sdk_ready)
        : rig(folder, {"Windows", "windows", pc_flags()}, Bridge::None, false, true),
          session(std::make_shared<TapTapPCSession>(sdk, sdk_ready)) {
        rig.gate->bridge = session;
        sdk->set_auto_answers(true);
        rig.reach_login();
    }
    static engine::FeatureFlags pc_flags() {
        engine::FeatureFlags flags;
        flags.taptap_pc = true;
        return flags;
    }
    void frames(int count) {
        for (int i = 0; i < count; ++i) {
            session->advance(1.0 / 60.0);
            rig.frame();
        }
    }

    GateRig rig;
    // Has to stay above session, whose initialiser passes this object on.
    std::shared_ptr<SimulatedVelmTapPC> sdk = std::make_shared<SimulatedVelmTapPC>();
    std::shared_ptr<TapTapPCSession> session;
};

TEST(TapTapPCGate, TheLoginButtonRunsTheStoreChecksUntilPlayIsAllowed) {
    gate_test::TemporaryFolder folder;
    PcGateRig pc(folder.path, true);
    ASSERT_EQ(pc.rig.gate->get_stage(), AccessStage::Login);
    pc.rig.gate->_login();
    EXPECT_TRUE(pc.rig.gate->state.busy);
    // Four frames are enough for the whole chain of automatic answers.
    pc.frames(4);
    EXPECT_TRUE(pc.rig.gate->state.allowed);
    EXPECT_EQ(pc.rig.gate->get_stage(), AccessStage::Complete);
    EXPECT_TRUE(pc.rig.gate->get_preferences().login_remember);
}

TEST(TapTapPCGate, WithoutTheStoreClientTheGateDoesNotWaitForGood) {
    gate_test::TemporaryFolder folder;
    PcGateRig pc(folder.path, false);
    pc.rig.gate->_login();
    // A single frame must be enough, since without a ready SDK no answer will arrive later.
    pc.frames(1);
    EXPECT_FALSE(pc.rig.gate->state.busy) << "the login panel no longer says it is logging in";
    EXPECT_FALSE(pc.rig.gate->state.allowed);
    EXPECT_TRUE(pc.session->is_exit_requested()) << "the shell shows the exit dialog";
    EXPECT_EQ(pc.session->get_error_message(), TapTapPCSession::STORE_CLIENT_MISSING_TEXT);
}

TEST(TapTapPCGate, SigningOutEndsTheRun) {
    gate_test::TemporaryFolder folder;
    PcGateRig pc(folder.path, true);
    pc.rig.gate->_login();
    pc.frames(4);
    ASSERT_TRUE(pc.rig.gate->state.allowed);
    pc.rig.gate->sign_out();
    pc.frames(1);
    EXPECT_TRUE(pc.session->is_exit_requested());
    EXPECT_EQ(pc.session->get_error_message(), TapTapPCSession::SIGNED_OUT_TEXT);
    EXPECT_FALSE(pc.rig.gate->state.allowed);
    EXPECT_FALSE(pc.rig.gate->get_preferences().login_remember);
}

TEST(TapTapPCGate, AGateClosedForTheExitReadsNoMoreAndOffersNoLogin) {
    gate_test::TemporaryFolder folder;
    PcGateRig pc(folder.path, true);
    pc.rig.gate->_login();
    ASSERT_TRUE(pc.rig.gate->state.busy);
    int withdrawn = 0;
    // Counts only the signals that withdraw access, so closing twice must still add up to one.
    auto watch = pc.rig.gate->access_changed.connect_scoped([&](bool allowed) { withdrawn += allowed ? 0 : 1; });
    pc.rig.gate->close_for_exit();
    pc.rig.gate->close_for_exit();
    EXPECT_EQ(withdrawn, 1);
    EXPECT_FALSE(pc.rig.gate->state.busy);
    EXPECT_EQ(pc.rig.gate->state.message, "");
    EXPECT_FALSE(pc.rig.gate->get_login_button()->is_visible());

    // The store still lets the player in, but the run is over: the gate no longer listens.
    pc.frames(4);
    EXPECT_TRUE(pc.session->is_allowed());
    EXPECT_FALSE(pc.rig.gate->state.allowed);
    EXPECT_FALSE(pc.rig.gate->poll());
    // The count is taken after the session has finished, so an increase could only come from the
    // login attempt that follows.
    const int authorisations = pc.sdk->calls().authorize;
    pc.rig.gate->_login();
    EXPECT_EQ(pc.sdk->calls().authorize, authorisations);
}

} // namespace
