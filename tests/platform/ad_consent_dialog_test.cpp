/*
 * Checks the dialog that asks for consent before a rewarded ad: what it shows, how it lays itself
 * out, and that one opening gives one decision. The rig puts the dialog in a scene tree, records
 * its decided signal as id, accepted and personalized, and catches the links it would open. Tests
 * open it with a request id, act through buttons, touches or the Escape key, and then read the
 * records. Hiding the dialog clears the request id, and that is what stops a second answer.
 */
#include "game/platform/ad_consent_dialog.h"

#include "engine/ui/button.h"
#include "engine/ui/check_box.h"
#include "engine/ui/color_rect.h"
#include "engine/ui/label.h"
#include "engine/ui/panel_container.h"
#include "engine/ui/scroll_container.h"
#include "game/hud/touch_fish_scroll.h"
#include "tests/platform/platform_test_tree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace {

using Decision = std::tuple<std::string, bool, bool>;

// Sets up one dialog per test. The tree owns the dialog, so the raw pointer is good for as long as
// the rig is. Both callbacks capture this, so a rig has to stay where it was built.
struct DialogRig {
    explicit DialogRig(engine::Vector2 window = {1280, 720}) : tree(window) {
        auto made = std::make_unique<AdConsentDialog>();
        // Records the link in place of opening a browser and reports success, so a test can count
        // how many links were let through.
        made->url_opener = [this](std::string_view url) {
            opened.emplace_back(url);
            return true;
        };
        dialog = tree.add(std::move(made));
        dialog->decided.connect([this](std::string id, bool accepted, bool personalized) {
            decisions.emplace_back(std::move(id), accepted, personalized);
        });
        tree.frame(0.0);
    }
    void open(const std::string& id = "id") {
        dialog->open(id, "当前流域鱼流增加100%，永久保留至新游戏；金币单价不增加。");
        // The frame runs after opening so that sizes, positions and focus are settled before a
        // test reads them.
        tree.frame(0.0);
    }
    void press_escape() { tree.tree.push_input(engine::InputEventKey{engine::Key::Escape, true, false, {}}); }

    platform_test::TestTree tree;
    AdConsentDialog* dialog = nullptr;
    std::vector<Decision> decisions;
    std::vector<std::string> opened;
};

TEST(AdConsentDialog, StartsHiddenWithNoRequest) {
    DialogRig rig;
    EXPECT_EQ(rig.dialog->get_layer(), AdConsentDialog::LAYER);
    EXPECT_FALSE(rig.dialog->is_visible());
    EXPECT_EQ(rig.dialog->get_request_id(), "");
    // Both ways of cancelling are tried before any opening. Neither may report a decision, as
    // there is no request id to report it for.
    rig.dialog->cancel();
    rig.press_escape();
    EXPECT_TRUE(rig.decisions.empty()) << "nothing to decide while hidden";
}

TEST(AdConsentDialog, OpeningShowsTheBenefitAboveTheDisclosure) {
    DialogRig rig;
    rig.open("abc");
    EXPECT_TRUE(rig.dialog->is_visible());
    EXPECT_EQ(rig.dialog->get_request_id(), "abc");
    EXPECT_EQ(rig.dialog->get_title()->get_text(), "激励广告与隐私说明");
    EXPECT_EQ(rig.dialog->get_body()->get_text(), "当前流域鱼流增加100%，永久保留至新游戏；金币单价不增加。\n\n" +
                                                          std::string(AdConsentDialog::DISCLOSURE));
    EXPECT_FALSE(rig.dialog->get_personalized()->is_pressed());
    EXPECT_TRUE(rig.dialog->get_cancel_button()->has_focus()) << "the safe answer is the default";
    // The text ignores the pointer so that touches on it reach the scroll area, while the overlay
    // stops them from reaching the game behind.
    EXPECT_EQ(rig.dialog->get_body()->get_mouse_filter(), engine::MouseFilter::Ignore);
    EXPECT_EQ(rig.dialog->get_scroll()->get_horizontal_scroll_mode(), engine::ScrollMode::Disabled);
    EXPECT_EQ(rig.dialog->get_overlay()->get_mouse_filter(), engine::MouseFilter::Stop);
    EXPECT_EQ(rig.dialog->get_overlay()->get_global_rect().size, (engine::Vector2{1280, 720}));
}

// The panel is at most 900 by 580, centred, with at least 12 pixels left free on each side. At
// 1280 by 720 that puts it at (1280 - 900) / 2 = 190 and (720 - 580) / 2 = 70. At 640 by 360 it
// shrinks to 640 - 24 = 616 by 360 - 24 = 336. Only the window's height tells the 500 and 499 rows
// apart.
struct LayoutCase {
    const char* name;
    engine::Vector2 window;
    bool compact;
    engine::Rect2 panel;
    int title_size;
    int decision_size;
};

TEST(AdConsentDialog, TheLayoutFollowsTheWindowAndTurnsCompactBelowFiveHundredPixels) {
    const LayoutCase cases[] = {
            {"a standard window", {1280, 720}, false, {{190, 70}, {900, 580}}, 28, 24},
            {"a small window", {640, 360}, true, {{12, 12}, {616, 336}}, 22, 20},
            {"just tall enough", {1280, 500}, false, {{190, 12}, {900, 476}}, 28, 24},
            {"one pixel short", {1280, 499}, true, {{190, 12}, {900, 475}}, 22, 20},
    };
    for (const LayoutCase& row : cases) {
        SCOPED_TRACE(row.name);
        DialogRig rig(row.window);
        rig.open();
        EXPECT_EQ(rig.dialog->is_compact(), row.compact);
        const engine::Rect2 panel = rig.dialog->get_panel()->get_global_rect();
        EXPECT_EQ(panel.position, row.panel.position);
        EXPECT_EQ(panel.size, row.panel.size);
        EXPECT_EQ(rig.dialog->get_title()->get_theme_font_size(), row.title_size);
        EXPECT_EQ(rig.dialog->get_accept_button()->get_theme_font_size(), row.decision_size);
        const engine::Rect2 scroll = rig.dialog->get_scroll()->get_global_rect();
        for (engine::Button* button :
             {rig.dialog->get_policy_button(), rig.dialog->get_cancel_button(), rig.dialog->get_accept_button()}) {
            const engine::Rect2 rect = button->get_global_rect();
            EXPECT_TRUE(panel.encloses(rect)) << button->get_text();
            // The buttons sit below the scroll area and not inside it, so a long text can never
            // push them out of reach.
            EXPECT_GE(rect.position.y, scroll.position.y + scroll.size.y) << button->get_text();
        }
        EXPECT_NEAR(rig.dialog->get_cancel_button()->get_size().x, rig.dialog->get_accept_button()->get_size().x, 1);
        EXPECT_GE(rig.dialog->get_accept_button()->get_size().y, 60);
        EXPECT_GE(rig.dialog->get_policy_button()->get_size().y, 44);
        EXPECT_GE(rig.dialog->get_personalized()->get_size().y, 40);
    }
}

TEST(AdConsentDialog, ResizingTheWindowRelaysTheDialogOut) {
    DialogRig rig;
    rig.open();
    // The dialog is already open when the window shrinks, so the new layout has to come from the
    // resize and not from another opening.
    rig.tree.tree.get_root()->set_size({640, 360});
    rig.tree.frame(0.0);
    EXPECT_TRUE(rig.dialog->is_compact());
    EXPECT_EQ(rig.dialog->get_panel()->get_global_rect().size, (engine::Vector2{616, 336}));
}

TEST(AdConsentDialog, TheTextFollowsOneFingerAndOpensAgainAtTheTop) {
    // Small enough that the disclosure overflows its area.
    DialogRig rig({640, 360});
    rig.open();
    auto* scroll = dynamic_cast<TouchFishScroll*>(rig.dialog->get_scroll());
    ASSERT_NE(scroll, nullptr) << "the one-finger scroll area of the fish guide";
    ASSERT_GT(scroll->get_v_scroll_max(), 40.0);
    const engine::Rect2 area = scroll->get_global_rect();
    const engine::Vector2 centre = area.position + area.size * 0.5;
    // The drag is capped at the scroll range, because a longer one would stop at the end and miss
    // the exact offset checked below. The range is over 40 here, so the drag is between 40 and 80
    // pixels.
    const double wanted = std::min(scroll->get_v_scroll_max(), 80.0);

    rig.tree.tree.push_input(engine::InputEventScreenTouch{0, centre, true});
    EXPECT_EQ(scroll->finger, 0) << "the finger is the text's, though the text itself ignores the pointer";
    // Dragging up by the wanted distance scrolls the text down by the same amount, one pixel for
    // one pixel.
    rig.tree.tree.push_input(engine::InputEventScreenDrag{0, centre - engine::Vector2{0.0, wanted}, {}});
    EXPECT_DOUBLE_EQ(scroll->get_v_scroll(), wanted);
    rig.tree.tree.push_input(engine::InputEventScreenTouch{0, centre - engine::Vector2{0.0, wanted}, false});
    EXPECT_EQ(scroll->finger, -1);
    EXPECT_TRUE(rig.decisions.empty()) << "scrolling decides nothing";

    // The text is still scrolled down when the dialog closes, so the zero offset after the next
    // opening shows that opening resets it.
    rig.dialog->cancel();
    rig.open("again");
    EXPECT_DOUBLE_EQ(scroll->get_v_scroll(), 0.0);
}

// One way of answering, with the box ticked or not beforehand. The personalized flag comes through
// only with an acceptance: a ticked box followed by a refusal still reports false.
struct DecisionCase {
    const char* name;
    bool tick;
    std::function<void(DialogRig&)> decide;
    bool accepted;
    bool personalized;
};

TEST(AdConsentDialog, EachWayOfDecidingReportsOnceAndHides) {
    const DecisionCase cases[] = {
            {"accept", false, [](DialogRig& rig) { rig.dialog->get_accept_button()->emit_pressed(); }, true, false},
            {"accept with the box ticked", true,
             [](DialogRig& rig) { rig.dialog->get_accept_button()->emit_pressed(); }, true, true},
            {"not now, box ticked", true, [](DialogRig& rig) { rig.dialog->get_cancel_button()->emit_pressed(); },
             false, false},
            {"cancel from code", true, [](DialogRig& rig) { rig.dialog->cancel(); }, false, false},
            {"the cancel key", true, [](DialogRig& rig) { rig.press_escape(); }, false, false},
            {"the policy button", true, [](DialogRig& rig) { rig.dialog->get_policy_button()->emit_pressed(); }, false,
             false},
    };
    for (const DecisionCase& row : cases) {
        SCOPED_TRACE(row.name);
        DialogRig rig;
        rig.open("req");
        // The box is ticked after opening, because opening clears it.
        if (row.tick) rig.dialog->get_personalized()->set_pressed(true);
        row.decide(rig);
        // The same answer is given again, and then the accept button is pressed, all on a dialog
        // that is already hidden. Only the first answer may be recorded, so a late accept cannot
        // turn a refusal round.
        row.decide(rig);
        rig.dialog->get_accept_button()->emit_pressed();
        ASSERT_EQ(rig.decisions.size(), 1u) << "one decision per opening";
        EXPECT_EQ(rig.decisions[0], (Decision{"req", row.accepted, row.personalized}));
        EXPECT_FALSE(rig.dialog->is_visible());
        EXPECT_EQ(rig.dialog->get_request_id(), "");
    }
}

TEST(AdConsentDialog, TheBoxIsUntickedAtEveryOpening) {
    DialogRig rig;
    rig.open("one");
    rig.dialog->get_personalized()->set_pressed(true);
    rig.dialog->get_accept_button()->emit_pressed();
    // The first opening ended with the box ticked and accepted. The second must start unticked, so
    // consent to personalized ads is not carried from one request to the next.
    rig.open("two");
    EXPECT_FALSE(rig.dialog->get_personalized()->is_pressed());
    rig.dialog->get_accept_button()->emit_pressed();
    EXPECT_EQ(rig.decisions, (std::vector<Decision>{{"one", true, true}, {"two", true, false}}));
}

TEST(AdConsentDialog, ThePolicyPageOpensOnlyOverHttps) {
    struct Case {
        const char* url;
        bool opens;
    };
    const Case cases[] = {
            {"https://example.com/privacy", true},
            {"HTTPS://example.com/privacy", true},
            {"", false},
            {"https://", false},
            {"http://example.com/privacy", false},
            {"https://exa mple.com", false},
            {"https://example.com/\n", false},
            {"javascript:alert(1)", false},
            {"file:///etc/passwd", false},
            {" https://example.com", false},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.url);
        // Each address is checked twice, once by the rule itself and once through the button, so
        // the button cannot skip the rule.
        EXPECT_EQ(AdConsentDialog::is_openable_policy_url(row.url), row.opens);
        DialogRig rig;
        rig.dialog->policy_url = row.url;
        rig.open("req");
        rig.dialog->get_policy_button()->emit_pressed();
        // The refusal is reported whether or not the page opens, so a bad address does not leave
        // the request hanging.
        EXPECT_EQ(rig.decisions, (std::vector<Decision>{{"req", false, false}})) << "reading the policy declines";
        EXPECT_EQ(rig.opened.size(), row.opens ? 1u : 0u);
    }
}

} // namespace
