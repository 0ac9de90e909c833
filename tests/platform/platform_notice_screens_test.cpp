/*
 * Renders the notices and the consent dialog to image files, with a few visibility checks along
 * the way. Each test builds its own tree, adds the backdrop, then the layer under test, steps a
 * frame and takes the picture. The steps must stay in that order, since the picture shows the tree
 * as it stands at that moment.
 */
#include "engine/ui/accept_dialog.h"
#include "engine/ui/button.h"
#include "engine/ui/color_rect.h"
#include "engine/ui/panel_container.h"
#include "game/platform/ad_consent_dialog.h"
#include "game/platform/tap_tap_pc_notices.h"
#include "tests/platform/platform_test_tree.h"

#include <gtest/gtest.h>

#include <memory>

// Pictures of the PC notices and the ad consent dialog for people to look at, written into the build
// tree's test-output folder over a plain backdrop; the checks only make sure each shows what it should.

namespace {

using platform_test::TestTree;

class PlatformNoticeScreens : public testing::Test {
protected:
    void SetUp() override {
        // Without a font that has the Chinese glyphs the pictures would be of no use, so the tests
        // are skipped and not failed.
        if (!gate_test::GateRig::default_font()) GTEST_SKIP() << "no CJK font in the build tree";
    }
    static void add_backdrop(TestTree& tree) {
        // Added before the layer under test and stretched over the whole window, so that it lies
        // behind.
        auto* backdrop = tree.add(std::make_unique<engine::ColorRect>(engine::Color::from_rgba8(0x4f, 0x8a, 0x6b)));
        backdrop->set_anchors_and_offsets_preset(engine::LayoutPreset::FullRect);
    }
};

TEST_F(PlatformNoticeScreens, Toast) {
    TestTree tree;
    add_backdrop(tree);
    auto* notices = tree.add(std::make_unique<TapTapPCNotices>());
    // The markup in the title and the text is there on purpose, so the picture shows how tags and
    // a colour come out.
    notices->present({AntiAddictionActionRecord::ACTION_TOAST, "<b>健康游戏提醒</b>",
                      "您当前为<font color=\"#ff6600\">未成年人账号</font>，今日剩余游戏时长 30 分钟。", 5.0});
    tree.frame(0.0);
    EXPECT_TRUE(notices->get_toast()->is_visible());
    EXPECT_TRUE(tree.screenshot("pc_notice_toast"));
}

TEST_F(PlatformNoticeScreens, Alert) {
    TestTree tree;
    add_backdrop(tree);
    auto* notices = tree.add(std::make_unique<TapTapPCNotices>());
    // This notice has neither title nor duration, so it covers the case where both optional values
    // are absent.
    notices->present({AntiAddictionActionRecord::ACTION_ALERT, std::nullopt,
                      "您今日已累计游戏 1 小时，<br/>请注意休息，合理安排游戏时间。", std::nullopt});
    tree.frame(0.0);
    EXPECT_TRUE(notices->get_dialog()->is_visible());
    EXPECT_TRUE(tree.screenshot("pc_notice_alert"));
}

TEST_F(PlatformNoticeScreens, ExitDialog) {
    TestTree tree;
    add_backdrop(tree);
    auto* notices = tree.add(std::make_unique<TapTapPCNotices>());
    // The callback answers false, standing for a save that did not work. Pressing OK then leads to
    // the second picture, so the dialog must still exist after the press.
    notices->present_exit("验证等待超时，请检查网络并从 TapTap 重新启动游戏。", [] { return false; });
    tree.frame(0.0);
    EXPECT_TRUE(tree.screenshot("pc_notice_exit"));
    notices->get_dialog()->get_ok_button()->emit_pressed();
    tree.frame(0.0);
    EXPECT_TRUE(tree.screenshot("pc_notice_exit_save_failed"));
}

TEST_F(PlatformNoticeScreens, ConsentDialogNormalAndCompact) {
    struct Case {
        const char* name;
        engine::Vector2 window;
    };
    // The two windows lie on either side of the compact limit, so both layouts get a picture.
    for (const Case row : {Case{"ad_consent_normal", {1280, 720}}, Case{"ad_consent_compact", {640, 360}}}) {
        SCOPED_TRACE(row.name);
        TestTree tree(row.window);
        add_backdrop(tree);
        auto* dialog = tree.add(std::make_unique<AdConsentDialog>());
        dialog->open("screenshot", "当前流域鱼流增加100%，永久保留至新游戏；金币单价不增加。");
        tree.frame(0.0);
        EXPECT_TRUE(dialog->is_visible());
        EXPECT_TRUE(tree.screenshot(row.name));
    }
}

} // namespace
