/*
 * Checks when FramePacer asks for a new picture and how long it lets the loop sleep. The fixture
 * builds a small scene in a headless app, and its frame method steps the app, compares the
 * collected queue and recording serial with what was last presented, and records them if they
 * differ. The sleep test uses pacers on their own, one for each refresh rate.
 */
#include "engine/app/frame_pacer.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/headless_app.h"
#include "engine/render/canvas.h"
#include "engine/render/texture.h"
#include "engine/scene/camera_2d.h"
#include "engine/scene/canvas_layer.h"
#include "engine/scene/node_2d.h"
#include "engine/scene/scene_tree.h"
#include "engine/scene/viewport.h"

using namespace engine;

namespace {

// A world item under a camera, a HUD item on a layer and a texture made from pixels: every kind of change
// a still screen can see without a repaint being asked for.
class FramePacerTest : public ::testing::Test {
public:
    FramePacerTest() {
        Viewport* root = app.get_tree().get_root();
        camera = root->make_child<Camera2D>();
        camera->make_current();
        world = root->make_child<Node2D>("World");
        world->set_draw_delegate([](Canvas& canvas) { canvas.draw_rect(Rect2{0, 0, 40, 40}, colors::WHITE); });
        auto* ground = root->make_child<Node2D>("Ground");
        // Ground overlaps World, so which of them lies on top matters to the picture.
        ground->set_draw_delegate([](Canvas& canvas) { canvas.draw_rect(Rect2{20, 20, 40, 40}, colors::BLACK); });
        layer = root->make_child<CanvasLayer>();
        hud = layer->make_child<Node2D>("Hud");
        // Two by two pixels of four bytes each need exactly 16 bytes; 255 throughout makes them
        // opaque white.
        texture = Texture::from_pixels(2, 2, std::vector<std::uint8_t>(16, 255));
        // The delegate reads the texture through the fixture at draw time, so the member has to
        // stay alive as long as the item may be drawn.
        hud->set_draw_delegate([this](Canvas& canvas) { canvas.draw_texture(texture, {0, 0}); });
    }

    // One frame of the window loop: step, then ask whether the picture changed, and present when it did.
    bool frame() {
        app.step(1.0 / 60.0);
        RenderQueue queue = app.collect_render_queue();
        const std::uint64_t serial = app.get_tree().get_recording_serial();
        const bool changed = pacer.needs_render(queue, serial);
        // Only a presented picture becomes the one to compare with. Leaving this call out would
        // make later still frames count as changed.
        if (changed) pacer.presented(queue, serial);
        return changed;
    }

    HeadlessApp app;
    FramePacer pacer;
    // These nodes belong to the tree; the pointers are plain shortcuts for the tests.
    Camera2D* camera = nullptr;
    Node2D* world = nullptr;
    CanvasLayer* layer = nullptr;
    Node2D* hud = nullptr;
    std::shared_ptr<Texture> texture;
};

} // namespace

TEST_F(FramePacerTest, AStillScreenIsDrawnOnceAndEveryChangeDrawsOneMore) {
    struct Case {
        const char* change;
        std::function<void(FramePacerTest&)> make;
    };
    // The cases run in order on one scene and their changes add up. Each show follows its hide
    // because showing something already visible would change nothing and fail the case.
    const Case cases[] = {
            {"a repaint", [](FramePacerTest& t) { t.hud->queue_redraw(); }},
            {"a moved item",
             [](FramePacerTest& t) {
                 t.world->set_position({30, 10});
             }},
            {"a camera pan",
             [](FramePacerTest& t) {
                 t.camera->set_position({300, 0});
             }},
            {"a tint",
             [](FramePacerTest& t) {
                 t.world->set_modulate(Color{1, 0.5f, 0.5f, 1});
             }},
            {"a hidden item", [](FramePacerTest& t) { t.world->hide(); }},
            {"a shown item", [](FramePacerTest& t) { t.world->show(); }},
            {"a new z order", [](FramePacerTest& t) { t.world->set_z_index(3); }},
            {"a moved layer",
             [](FramePacerTest& t) {
                 t.layer->set_offset({0, 20});
             }},
            {"a hidden layer", [](FramePacerTest& t) { t.layer->hide(); }},
            {"a shown layer", [](FramePacerTest& t) { t.layer->show(); }},
            {"a canvas tint",
             [](FramePacerTest& t) {
                 t.app.get_tree().get_root()->set_canvas_modulate(Color{0.5f, 0.5f, 0.5f, 1});
             }},
            {"pixels changed in place", [](FramePacerTest& t) { ++t.texture->shared_pixels()->version; }},
            {"a new item",
             [](FramePacerTest& t) {
                 auto* extra = t.app.get_tree().get_root()->make_child<Node2D>();
                 extra->set_draw_delegate([](Canvas& canvas) { canvas.draw_circle({5, 5}, 4, colors::WHITE); });
             }},
            {"a lost window", [](FramePacerTest& t) { t.pacer.invalidate(); }},
    };
    // The first frame has nothing to compare with and must draw; the second proves that the scene
    // is still before any case begins.
    EXPECT_TRUE(frame());
    EXPECT_FALSE(frame());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        c.make(*this);
        EXPECT_TRUE(frame());
        // Still again: the same picture stays on screen.
        EXPECT_FALSE(frame());
        EXPECT_FALSE(frame());
    }
}

TEST_F(FramePacerTest, SettingAValueItAlreadyHasKeepsThePicture) {
    // Presents the first picture, so the frame below is compared with it.
    frame();
    world->set_position(world->get_position());
    camera->set_position(camera->get_position());
    // The layer is already visible, so this call is as empty as the two above.
    layer->show();
    EXPECT_FALSE(frame());
}

TEST(FramePacer, SleepsTheRestOfTheFrameAndNeverMakesItLate) {
    struct Case {
        double refresh_hz;
        double elapsed;
        int wait_msec;
    };
    // The wait is the rest of the frame rounded down to whole milliseconds: at 60 Hz, 16.67 ms
    // less 4 ms gives 12, and at 144 Hz, 6.94 less 1 gives 5. A late frame waits 0, and a rate of
    // zero or less is treated as 60 Hz.
    const Case cases[] = {
            {60.0, 0.0, 16},   {60.0, 0.004, 12}, {60.0, 0.0166, 0}, {60.0, 0.5, 0},
            {144.0, 0.001, 5}, {0.0, 0.0, 16},    {-1.0, 0.0, 16},   {30.0, 0.01, 23},
    };
    for (const Case& c : cases) {
        FramePacer pacer(c.refresh_hz);
        EXPECT_EQ(pacer.wait_msec(c.elapsed), c.wait_msec) << c.refresh_hz << " Hz, " << c.elapsed << " s in";
    }
}
