/*
 * Brings a GateRig's gate to one screen per test, checks a few sizes, positions or colours there
 * and saves the frame as a PNG. render() steps the tree by zero seconds before it draws, so taking
 * a picture does not use up the time of the health notice. The fixture skips every test when the
 * rig has no font, because the screens measure their text with it. Pictures within the login test
 * build on each other: one rig goes from idle to busy to failed.
 */
#include "engine/render/render_item.h"
#include "engine/render/renderer.h"
#include "engine/ui/accept_dialog.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/panel_container.h"
#include "game/platform/access_gate.h"
#include "tests/platform/access_gate_test_rig.h"
#include "tests/support/test_output.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

// Pictures of every gate screen at 1280 x 720 for people to look at, written into the build tree's
// test-output folder; the checks only make sure each screen shows what it should.

namespace {

namespace fs = std::filesystem;
using gate_test::Bridge;
using gate_test::GateRig;

struct Picture {
    engine::Color top_left;
    bool written = false;
};

// An invalid renderer gives a default Picture whose written is false, so the caller's check on
// written reports it.
Picture render(GateRig& rig, const std::string& name) {
    rig.tree.step(0.0);
    engine::SoftwareRenderer renderer(1280, 720);
    if (!renderer.is_valid()) return {};
    engine::RenderQueue queue;
    rig.tree.collect_render_queue(queue);
    renderer.render(queue);
    const fs::path out = test_output_path("access_gate_" + name + ".png");
    return Picture{renderer.get_pixel(4, 4), renderer.save_png(out.string()).ok()};
}

class AccessGateScreens : public testing::Test {
protected:
    void SetUp() override {
        if (!GateRig::default_font()) GTEST_SKIP() << "no CJK font in the build tree";
    }
    gate_test::TemporaryFolder folder;
};

TEST_F(AccessGateScreens, PrivacyPage) {
    GateRig rig(folder.path, gate_test::phone(), Bridge::None);
    rig.tree.step(0.0);
    const engine::Rect2 panel = rig.gate->get_privacy_panel()->get_global_rect();
    EXPECT_GE(panel.size.x, 820);
    EXPECT_GE(panel.size.y, 600);
    EXPECT_NEAR(panel.get_center().x, 640, 1);
    EXPECT_TRUE(render(rig, "privacy").written);
}

TEST_F(AccessGateScreens, HealthNotice) {
    GateRig rig(folder.path, gate_test::phone(), Bridge::Simulated, true);
    const Picture picture = render(rig, "health");
    EXPECT_TRUE(picture.written);
    // Pixel (4, 4) lies in the window's corner and has the notice's colour only if the notice
    // reaches that far. Red 0x17 is 23 of 255, about 0.09.
    EXPECT_NEAR(picture.top_left.r, 0x17 / 255.0, 0.01) << "the notice fills the window";
}

TEST_F(AccessGateScreens, LoginPageAndItsStates) {
    GateRig rig(folder.path, gate_test::phone(), Bridge::Simulated, true);
    rig.reach_login();
    rig.tree.step(0.0);
    const engine::Rect2 button = rig.gate->get_login_button()->get_global_rect();
    EXPECT_GE(button.size.x, 324);
    EXPECT_GE(button.size.y, 60);
    EXPECT_NEAR(button.get_center().x, 640, 1);
    EXPECT_NEAR(rig.gate->get_login_panel()->get_global_rect().position.y, 180, 0.5);
    EXPECT_TRUE(render(rig, "login").written);

    rig.gate->_login();
    EXPECT_TRUE(render(rig, "login_busy").written);

    rig.bridge->push_event("-3");
    // The poll inside frame() reads the -3, so this has to run before the status is checked and
    // the last picture is taken.
    rig.frame();
    EXPECT_TRUE(rig.gate->get_status()->is_visible_in_tree());
    EXPECT_TRUE(render(rig, "login_failed").written);
}

TEST_F(AccessGateScreens, SignOutConfirmation) {
    GateRig rig(folder.path, gate_test::phone(), Bridge::Simulated, true);
    rig.reach_login();
    rig.log_in_with("500");
    rig.gate->request_sign_out();
    rig.tree.step(0.0);
    const engine::Rect2 dialog = rig.gate->get_logout_dialog()->get_global_rect();
    EXPECT_GE(dialog.size.x, 560);
    EXPECT_TRUE(render(rig, "sign_out").written);
}

} // namespace
