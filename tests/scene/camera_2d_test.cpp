/*
 * Checks how a camera's position, zoom and limits become the view of the root viewport. The
 * fixture puts one limited camera under a tree's root; the tests change it and read the result
 * through the camera or the viewport without stepping the tree in between. The effective centre
 * therefore has to follow from the current state at the moment of the call. The last test disables
 * the camera and adds a rival to see which one the viewport follows.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/rect2.h"
#include "engine/scene/camera_2d.h"
#include "engine/scene/node_2d.h"
#include "engine/scene/scene_tree.h"
#include "engine/scene/viewport.h"

using engine::Camera2D;
using engine::Rect2;
using engine::SceneTree;
using engine::Vector2;

namespace {

constexpr Rect2 WORLD_LIMITS{0.0, 0.0, 1800.0, 1100.0};

class CameraTest : public ::testing::Test {
protected:
    void SetUp() override {
        camera = tree.get_root()->add_child(std::make_unique<Camera2D>("Camera"));
        camera->set_limit_rect(WORLD_LIMITS);
    }

    SceneTree tree;
    Camera2D* camera = nullptr;
};

TEST_F(CameraTest, TheViewIsLimitedPerAxisNotTheRawCentre) {
    struct Case {
        const char* name;
        Vector2 raw;
        double zoom;
        Vector2 viewport;
        Vector2 centre;
    };
    // The centre may range over the limits shrunk by half the visible size, which is the viewport
    // divided by the zoom. At 1280x720 and zoom 1 that leaves x 640 to 1160 and y 360 to 740, so
    // raw (1790, 1090) ends at (1160, 740). An axis on which the view exceeds the world takes the
    // middle: 1200 against 1100 gives y 550.
    const Case cases[] = {
            {"inside the limits", {900, 550}, 1.0, {1280, 720}, {900, 550}},
            {"past the top-left corner", {100, 50}, 1.0, {1280, 720}, {640, 360}},
            {"past the bottom-right corner", {1790, 1090}, 1.0, {1280, 720}, {1160, 740}},
            {"zoomed in near the left edge", {100, 550}, 2.0, {1280, 720}, {320, 550}},
            {"a view taller than the world", {100, 50}, 1.0, {1280, 1200}, {640, 550}},
            {"zoomed far out: larger on both axes", {0, 0}, 0.5, {1280, 720}, {900, 550}},
            {"a wide window", {0, 550}, 1.0, {1600, 720}, {800, 550}},
    };
    for (const Case& test : cases) {
        tree.get_root()->set_size(test.viewport);
        camera->set_position(test.raw);
        camera->set_zoom(test.zoom);
        const Vector2 centre = camera->get_screen_center_position();
        EXPECT_NEAR(centre.x, test.centre.x, 1e-9) << test.name;
        EXPECT_NEAR(centre.y, test.centre.y, 1e-9) << test.name;
        // The raw centre stays as the game set it.
        EXPECT_EQ(camera->get_position(), test.raw) << test.name;
    }
}

TEST_F(CameraTest, ScreenAndWorldConversionsUseTheEffectiveCentreRightAfterAChange) {
    camera->set_position({100.0, 550.0});
    camera->set_zoom(2.0);
    const engine::Viewport* viewport = tree.get_root();

    // Effective centre (320, 550): the screen centre shows it, the left screen edge shows the world's edge.
    EXPECT_EQ(viewport->screen_to_world({640.0, 360.0}), (Vector2{320.0, 550.0}));
    EXPECT_EQ(viewport->screen_to_world({0.0, 360.0}), (Vector2{0.0, 550.0}));
    // Ten world units below the centre are 20 pixels at zoom 2, hence 360 + 20.
    EXPECT_EQ(viewport->world_to_screen({320.0, 560.0}), (Vector2{640.0, 380.0}));

    camera->set_position({900.0, 550.0});
    EXPECT_EQ(viewport->screen_to_world({640.0, 360.0}), (Vector2{900.0, 550.0}));
    camera->set_zoom(1.0);
    EXPECT_EQ(viewport->world_to_screen({900.0, 550.0}), (Vector2{640.0, 360.0}));
    EXPECT_EQ(viewport->world_to_screen(viewport->screen_to_world({13.0, 700.0})), (Vector2{13.0, 700.0}));
}

TEST_F(CameraTest, ANonPositiveZoomIsRefused) {
    camera->set_zoom(1.5);
    camera->set_zoom(0.0);
    camera->set_zoom(-2.0);
    EXPECT_EQ(camera->get_zoom(), 1.5);
}

TEST_F(CameraTest, WithoutAnEnabledCameraTheCanvasIsUnmoved) {
    camera->set_position({1000.0, 1000.0});
    camera->set_enabled(false);
    EXPECT_EQ(tree.get_root()->get_camera_2d(), nullptr);
    EXPECT_EQ(tree.get_root()->screen_to_world({5.0, 6.0}), (Vector2{5.0, 6.0}));

    camera->set_enabled(true);
    auto* second = tree.get_root()->add_child(std::make_unique<Camera2D>("Second"));
    EXPECT_TRUE(camera->is_current());
    second->make_current();
    EXPECT_TRUE(second->is_current());
    // The returned owner is dropped here, so the second camera is destroyed and the first becomes
    // current again without a call.
    tree.get_root()->remove_child(second);
    EXPECT_TRUE(camera->is_current());
}

} // namespace
