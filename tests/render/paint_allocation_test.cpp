// The world paint is recorded every frame on phones: once its buffers have grown, recording it again, stepping
// the frame and replaying it must not touch the heap; nor must a river's turnover of fish, each recorded for
// the first time on arrival and freed on leaving. Every allocation of this test binary goes through the
// counting operator new of bench_allocations.h; it only counts while a test asks it to.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_allocations.h"
#include "engine/core/math.h"
#include "engine/core/signal.h"
#include "engine/render/canvas.h"
#include "engine/render/font.h"
#include "engine/render/geometry_builder.h"
#include "engine/render/render_item.h"
#include "engine/render/texture.h"
#include "engine/scene/node_2d.h"
#include "engine/scene/scene_tree.h"
#include "engine/scene/viewport.h"

using bench_allocations::allocations_during;

using namespace engine;

namespace {

struct PaintCase {
    const char* name;
    std::function<void(Canvas&)> paint;
};

class PaintAllocationTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { font = Font::load_default(); }
    static void TearDownTestSuite() { font.reset(); }

    static std::shared_ptr<Font> font;
    TextureRef water = Texture::from_pixels(32, 32, std::vector<std::uint8_t>(32 * 32 * 4, 200), "water");
};

std::shared_ptr<Font> PaintAllocationTest::font;

} // namespace

TEST_F(PaintAllocationTest, RecordingAWarmPaintAgainAllocatesNothing) {
    const Vector2 quad[] = {{-300, 100}, {900, 500}, {900, 700}, {-300, 300}};
    const Vector2 crown[] = {{0, 40}, {0, 0}, {15, 25}, {30, 0}, {45, 25}, {60, 0}, {60, 40}};
    const Vector2 ribbon[] = {{0, 0}, {20, 6}, {40, -3}, {60, 8}, {80, 0}, {100, 5}};
    const std::string label = "河流清澈，鱼群洄游 +1,280 金币"; // well past any short-string buffer
    const PaintCase cases[] = {
            {"repeating water",
             [&](Canvas& c) {
                 Vector2 uv[4];
                 for (int k = 0; k < 4; ++k) uv[k] = quad[k] * 0.03;
                 c.draw_polygon(quad, uv, water, Color{1, 1, 1, 0.3f});
             }},
            {"tiled and plain pictures",
             [&](Canvas& c) {
                 c.draw_texture_rect(water, Rect2{0, 0, 100, 40}, true);
                 c.draw_texture_rect_region(water, Rect2{0, 0, 20, 20}, Rect2{0, 0, 16, 16});
             }},
            {"discs, rings and arcs",
             [&](Canvas& c) {
                 for (int i = 0; i < 20; ++i) {
                     c.draw_circle({i * 10.0, 0}, 2.0 + i, colors::WHITE, i % 2 == 0);
                     c.draw_arc({i * 10.0, 0}, 12, 0.0, i % 2 ? PI : 2 * PI, 16, colors::WHITE, 2.0, i % 3 == 0);
                 }
             }},
            {"strokes under turned transforms",
             [&](Canvas& c) {
                 for (int i = 0; i < 20; ++i) {
                     c.draw_set_transform({i * 30.0, 50}, i * 0.2, {1.0, 0.6});
                     c.draw_polyline(ribbon, colors::WHITE, 3.0, i % 2 == 0);
                     c.draw_line({0, 0}, {30, 4}, colors::WHITE, 2.0);
                     c.draw_rect(Rect2{0, 0, 8, 8}, colors::WHITE, false, 1.5);
                 }
             }},
            {"polygons",
             [&](Canvas& c) {
                 c.draw_colored_polygon(crown, Color{1, 0.8f, 0.2f, 1});
             }},
            {"long labels with outlines",
             [&](Canvas& c) {
                 if (!font) return;
                 for (int i = 0; i < 10; ++i) {
                     c.draw_string_outline(*font, {0, i * 20.0}, label, HorizontalAlignment::Left, -1, 16, 4,
                                           colors::BLACK);
                     c.draw_string(*font, {0, i * 20.0}, label, HorizontalAlignment::Left, -1, 16, colors::WHITE);
                 }
             }},
    };
    for (const PaintCase& test : cases) {
        DrawList list;
        const RecordContext context{true, TextureFilter::Nearest, 1.0};
        auto record = [&] {
            list.clear();
            Canvas canvas(list, context);
            test.paint(canvas);
        };
        record();
        record();
        EXPECT_EQ(allocations_during([&] {
                      for (int k = 0; k < 3; ++k) record();
                  }),
                  0)
                << test.name;
        EXPECT_FALSE(list.empty()) << test.name;
    }
}

TEST_F(PaintAllocationTest, AFrameThatRepaintsTheWorldAllocatesNothingOnceWarm) {
    SceneTree tree;
    auto* world = tree.get_root()->make_child<Node2D>("World");
    // Captures larger than any small-function buffer, as a scene's painter and layout hook have.
    const std::vector<Vector2> ribbon = {{0, 0}, {20, 6}, {40, -3}, {60, 8}};
    const double scale = 1.5, offset = 3.0, tilt = 0.2;
    world->set_draw_delegate([ribbon, scale, offset, tilt](Canvas& canvas) {
        canvas.draw_set_transform({offset, offset}, tilt, {scale, scale});
        canvas.draw_polyline(ribbon, colors::WHITE, 2.0);
        canvas.draw_circle({10, 10}, 5, colors::WHITE);
    });
    int layouts = 0;
    tree.add_pre_repaint_hook([&layouts, ribbon, scale, offset] { layouts += int(ribbon.size() + scale + offset); });
    RenderQueue queue;
    GeometryBuilder builder;
    auto frame = [&] {
        world->queue_redraw();
        tree.step(1.0 / 60.0);
        queue.clear();
        tree.collect_render_queue(queue);
        builder.build(queue);
    };
    frame();
    frame();
    const std::uint64_t draws = world->get_draw_count();

    EXPECT_EQ(allocations_during([&] {
                  for (int k = 0; k < 3; ++k) frame();
              }),
              0);
    EXPECT_EQ(world->get_draw_count(), draws + 3);
    EXPECT_FALSE(builder.vertices().empty());
}

TEST_F(PaintAllocationTest, ANewItemRecordsIntoTheStorageOfOneThatLeft) {
    const RecordContext context{false, TextureFilter::Linear, 1.0};
    // A fish's sprite and its ripple arcs.
    auto paint = [&](DrawList& list) {
        list.clear();
        Canvas canvas(list, context);
        canvas.draw_texture_rect_region(water, Rect2{-16, -8, 32, 16}, Rect2{0, 0, 16, 8});
        canvas.draw_arc({0, 0}, 14, 0.0, PI, 12, colors::WHITE, 2.0, true);
    };
    GeometryBuilder builder;
    // Drawn as the renderer draws it: what it builds from the list is kept in the list too.
    RenderQueue one_item(1);
    auto draw = [&](const DrawList& list) {
        one_item[0].list = &list;
        one_item[0].transform = Transform2D::from_parts({200, 120}, 0.3, {1, 1});
        builder.build(one_item);
    };
    {
        DrawList departed;
        paint(departed);
        draw(departed);
        paint(departed);
        draw(departed);
    }
    DrawList arrived;
    EXPECT_EQ(allocations_during([&] {
                  paint(arrived);
                  draw(arrived);
              }),
              0);
    EXPECT_FALSE(builder.vertices().empty());
    ASSERT_EQ(arrived.commands().size(), 2u);
    EXPECT_EQ(arrived.commands()[0].kind, DrawCommandKind::TextureRectRegion);
    // The storage came empty: nothing of the departed list's drawing is in the new one.
    DrawList fresh;
    paint(fresh);
    EXPECT_EQ(arrived.vertices().size(), fresh.vertices().size());
    EXPECT_EQ(arrived.indices().size(), fresh.indices().size());
    EXPECT_EQ(arrived.batches().size(), fresh.batches().size());
}

TEST(TeardownAllocation, FreeingASmallSubtreeAllocatesNothingAndEndsItsConnections) {
    SceneTree tree;
    Signal<> tick;
    int heard = 0;
    // A fish with its sprite and ripple, listening to the river, as the game spawns them.
    auto spawn = [&] {
        auto* fish = tree.get_root()->make_child<Node2D>("Fish");
        fish->make_child<Node2D>("Sprite");
        fish->make_child<Node2D>("Ripple")->make_child<Node2D>("Glint");
        tick.connect(fish->lifetime(), [&heard] { ++heard; });
        return fish;
    };
    auto free_one = [&](Node* fish) {
        fish->queue_free();
        tree.step(1.0 / 60.0);
    };
    // The first turnovers grow the tree's own lists (its deletion queue and the one it swaps with).
    for (int k = 0; k < 2; ++k) free_one(spawn());
    Node* fish = spawn();
    tree.step(1.0 / 60.0);
    tick.emit();
    EXPECT_EQ(heard, 1);

    EXPECT_EQ(allocations_during([&] { free_one(fish); }), 0);
    tick.emit();
    EXPECT_EQ(heard, 1);
    EXPECT_EQ(tick.connection_count(), 0u);
    EXPECT_EQ(tree.get_root()->get_child_count(), 0);
}

TEST(TeardownAllocation, ExpiringALifetimeAllocatesNothingAndLaterConnectionsStillEndWithIt) {
    Signal<> tick;
    int heard = 0;
    auto owner = std::make_unique<Lifetime>();
    tick.connect(*owner, [&heard] { ++heard; });
    EXPECT_EQ(allocations_during([&] { owner->expire(); }), 0);
    tick.emit();
    EXPECT_EQ(heard, 0);
    // Hooked again after expiring, as a service re-entering the tree does, and again ended by its death.
    tick.connect(*owner, [&heard] { heard += 10; });
    tick.emit();
    EXPECT_EQ(heard, 10);
    owner.reset();
    tick.emit();
    EXPECT_EQ(heard, 10);
    EXPECT_EQ(tick.connection_count(), 0u);
}
