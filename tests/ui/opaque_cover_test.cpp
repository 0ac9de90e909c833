/*
 * Builds a small tree of coloured rectangles on several canvas layers and checks which of them
 * reach the render queue when a page marked as opaque lies over the viewport. Each check goes
 * through drawn(), which advances the tree by one frame and names the queued items in order. One
 * test shows that covered nodes keep running, and the other alters the page in one way at a time
 * and expects everything to be drawn again.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/render_item.h"
#include "engine/scene/canvas_item.h"
#include "engine/scene/canvas_layer.h"
#include "engine/scene/scene_tree.h"
#include "engine/scene/viewport.h"
#include "engine/ui/color_rect.h"
#include "engine/ui/control.h"

using engine::CanvasLayer;
using engine::Color;
using engine::ColorRect;
using engine::Control;
using engine::LayoutPreset;
using engine::Vector2;

namespace {

// The river beneath a page: it counts its frames, so a test can tell it kept running while covered.
class CountingRect : public ColorRect {
public:
    using ColorRect::ColorRect;
    // Goes up once for each process call, which drawn() causes by stepping the tree.
    int frames = 0;

protected:
    void process(double) override { ++frames; }
};

class OpaqueCoverTest : public ::testing::Test {
protected:
    // From back to front: the river directly under the root, the badge on layer 1, the page with
    // its button on layer 100, the notice on layer 300. The notice lies above the page, so it must
    // stay visible when the page covers the rest.
    OpaqueCoverTest() {
        engine::Node* root = tree.get_root();
        // The tree owns the nodes; the fixture keeps plain pointers, which are good only while the
        // tree holds them.
        river = root->add_child(std::make_unique<CountingRect>(Color{0.2f, 0.5f, 0.7f, 1.0f}));
        river->set_name("River");
        river->set_size({1800, 1100});
        auto* hud = root->make_child<CanvasLayer>("Hud");
        hud->set_layer(1);
        badge = hud->add_child(std::make_unique<ColorRect>(Color{1.0f, 0.8f, 0.1f, 1.0f}));
        badge->set_name("Badge");
        badge->set_size({40, 40});
        auto* menu = root->make_child<CanvasLayer>("Menu");
        menu->set_layer(100);
        page = menu->add_child(std::make_unique<ColorRect>(Color{0.9f, 0.8f, 0.6f, 1.0f}));
        page->set_name("Page");
        // Anchored to the full area instead of given a size, so the page reaches every edge of the
        // viewport until a test moves it.
        page->set_anchors_and_offsets_preset(LayoutPreset::FullRect);
        page->set_covers_opaquely(true);
        button = page->add_child(std::make_unique<ColorRect>(Color{0.5f, 0.3f, 0.2f, 1.0f}));
        button->set_name("Button");
        button->set_size({400, 90});
        auto* notices = root->make_child<CanvasLayer>("Notices");
        notices->set_layer(300);
        notice = notices->add_child(std::make_unique<ColorRect>(Color{1.0f, 1.0f, 1.0f, 1.0f}));
        notice->set_name("Notice");
        notice->set_size({200, 60});
    }

    std::vector<std::string> drawn() {
        // The step comes before collecting, so a change made by the test is processed before the
        // queue is read. It also means that each call to drawn() costs the river one frame.
        tree.step(1.0 / 60.0);
        engine::RenderQueue queue;
        tree.collect_render_queue(queue);
        std::vector<std::string> names;
        for (const auto& item : queue) {
            for (Control* control : std::vector<Control*>{river, badge, page, button, notice}) {
                // Items are matched by the address of their draw list. Names are added in queue
                // order, so comparing the result checks the drawing order as well as which items
                // are present.
                if (&control->get_draw_list() == item.list) names.push_back(control->get_name());
            }
        }
        return names;
    }

    engine::SceneTree tree;
    CountingRect* river = nullptr;
    ColorRect* badge = nullptr;
    ColorRect* page = nullptr;
    ColorRect* button = nullptr;
    ColorRect* notice = nullptr;
};

// Both lists are in drawing order, back to front, because vector equality is sensitive to order.
const std::vector<std::string> EVERYTHING{"River", "Badge", "Page", "Button", "Notice"};
const std::vector<std::string> COVERED{"Page", "Button", "Notice"};

TEST_F(OpaqueCoverTest, APageCoveringTheViewportHidesWhatIsBeneathWhileTheTreeGoesOn) {
    ASSERT_EQ(drawn(), COVERED);
    // Read after the first drawn(), so the second call must add exactly one frame, and the colour
    // change exactly one repaint.
    const int frames = river->frames;
    const auto paints = river->get_draw_count();
    river->set_color(Color{0.1f, 0.4f, 0.6f, 1.0f});
    EXPECT_EQ(drawn(), COVERED);
    // Beneath the page the river still runs and repaints; it only goes unseen.
    EXPECT_EQ(river->frames, frames + 1);
    EXPECT_EQ(river->get_draw_count(), paints + 1);
    // The pointer still finds what the eye cannot see.
    std::vector<engine::CanvasItemPlacement> placements;
    tree.collect_canvas_items(placements);
    // All five items are still placed although only three are drawn.
    EXPECT_EQ(placements.size(), EVERYTHING.size());
    // Hiding the page takes its child button along and uncovers the river and the badge.
    page->hide();
    EXPECT_EQ(drawn(), (std::vector<std::string>{"River", "Badge", "Notice"}));
}

TEST_F(OpaqueCoverTest, OnlyAnUntintedMarkedPageOverTheWholeViewportHidesAnything) {
    // Each case spoils one condition for covering, and undo must restore it fully because the
    // cases share one tree.
    struct Case {
        const char* name;
        std::function<void()> change;
        std::function<void()> undo;
    };
    const Case cases[] = {
            {"not marked", [&] { page->set_covers_opaquely(false); }, [&] { page->set_covers_opaquely(true); }},
            {"fading in",
             [&] {
                 page->set_modulate(Color{1, 1, 1, 0.5f});
             },
             [&] {
                 page->set_modulate(Color{1, 1, 1, 1});
             }},
            {"see-through itself",
             [&] {
                 page->set_self_modulate(Color{1, 1, 1, 0.9f});
             },
             [&] {
                 page->set_self_modulate(Color{1, 1, 1, 1});
             }},
            {"short of an edge", [&] { page->set_offset(engine::Side::Right, -1.0); },
             [&] { page->set_offset(engine::Side::Right, 0.0); }},
            {"slid aside",
             [&] {
                 // Moved down by 30, the page leaves a strip at the top of the viewport uncovered.
                 page->set_position({0.0, 30.0});
             },
             [&] {
                 page->set_position({0.0, 0.0});
             }},
            {"turned", [&] { page->set_rotation(0.01); }, [&] { page->set_rotation(0.0); }},
            {"added light", [&] { page->set_blend_mode(engine::BlendMode::Add); },
             [&] { page->set_blend_mode(engine::BlendMode::Mix); }},
    };
    for (const Case& test : cases) {
        // Checks that the previous undo worked before the next change. ASSERT stops the test here,
        // as a leftover change would make the later cases meaningless.
        ASSERT_EQ(drawn(), COVERED) << test.name;
        test.change();
        EXPECT_EQ(drawn(), EVERYTHING) << test.name;
        test.undo();
    }
    // The loop checks each undo at the start of the next case, so the last one is checked here.
    EXPECT_EQ(drawn(), COVERED);
}

} // namespace
