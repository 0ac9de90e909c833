#include "engine/app/headless_app.h"

#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/render/canvas.h"
#include "engine/scene/node_2d.h"
#include "engine/scene/scene_tree.h"
#include "engine/scene/viewport.h"

using namespace engine;

namespace {

class HeadlessAppTest : public ::testing::Test {
protected:
    Node2D* add_square(Vector2 position, Color color) {
        auto* node = app.get_tree().get_root()->make_child<Node2D>("Square");
        node->set_position(position);
        node->set_draw_delegate([color](Canvas& canvas) { canvas.draw_rect(Rect2{0, 0, 40, 40}, color); });
        return node;
    }
    HeadlessApp app;
};

} // namespace

TEST_F(HeadlessAppTest, RendersTheTreeToAPngWithoutADisplay) {
    add_square({100, 50}, Color{1, 0, 0, 1});
    app.step(1.0 / 60.0);
    RenderQueue queue = app.collect_render_queue();
    ASSERT_EQ(queue.size(), 1u);
    EXPECT_EQ(queue[0].transform.origin, (Vector2{100, 50}));

    std::filesystem::path out = std::filesystem::path(VELMORA_DATA_ROOT) / "test-output" / "headless_app.png";
    std::filesystem::create_directories(out.parent_path());
    ASSERT_TRUE(app.render_png(out.string()));
    SDL_Surface* image = IMG_Load(out.c_str());
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->w, 1280);
    EXPECT_EQ(image->h, 720);
    SDL_FreeSurface(image);
}

TEST_F(HeadlessAppTest, CanvasSizeIsTheViewportSize) {
    EXPECT_EQ(app.get_tree().get_root()->get_size(), (Vector2{1280, 720}));
    int changes = 0;
    app.get_tree().get_root()->size_changed.connect([&] { ++changes; });
    app.set_canvas_size({1600, 720});
    EXPECT_EQ(app.get_tree().get_root()->get_size(), (Vector2{1600, 720}));
    EXPECT_EQ(changes, 1);
}

TEST_F(HeadlessAppTest, InjectedInputIsPolledAndNoticesReachTheTree) {
    app.push_input(InputEventKey{Key::D, true, false, {}});
    EXPECT_TRUE(app.get_tree().get_input().is_key_pressed(Key::D));

    app.get_tree().set_auto_accept_quit(false);
    app.send_notice(AppNotice::CloseRequest);
    app.step(0.016);
    EXPECT_FALSE(app.get_tree().is_finished());

    app.get_tree().set_auto_accept_quit(true);
    app.send_notice(AppNotice::CloseRequest);
    app.step(0.016);
    EXPECT_TRUE(app.get_tree().is_finished());
    EXPECT_EQ(app.get_tree().get_exit_code(), 0);
}
