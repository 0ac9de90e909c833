/*
 * Checks how recorded draw lists become vertices, indices and batches ready for output. A test
 * records through a Canvas into a DrawList, wraps the list in a RenderItem that adds transform,
 * tint, clip and blend, and passes it to GeometryBuilder::build. Results are read from the builder
 * after that call, and a further build replaces them. Later tests cover the choice of mip level,
 * the count of shaded pixels and the reuse of geometry between builds.
 */
#include "engine/render/geometry_builder.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/render/canvas.h"
#include "engine/render/texture.h"

using namespace engine;

namespace {

// Gives an opaque white texture, four bytes of 255 to the pixel, so texels do not alter the tint.
// The width is widened first so that the byte count is computed in size_t.
TextureRef solid_texture(int w, int h) {
    return Texture::from_pixels(w, h, std::vector<std::uint8_t>(std::size_t(w) * h * 4, 255), "solid");
}

// gtest builds a new fixture for each test, so the list and the builder's kept geometry start
// empty.
class GeometryBuilderTest : public ::testing::Test {
protected:
    // The item points at the caller's list and does not own it, so the list must outlive the build
    // calls that use the item.
    RenderItem item_for(const DrawList& list, Color modulate = colors::WHITE) {
        RenderItem item;
        item.list = &list;
        item.modulate = modulate;
        return item;
    }
    DrawList list;
    RecordContext context;
    GeometryBuilder builder;
};

} // namespace

TEST_F(GeometryBuilderTest, ColourAboveOneAddsAnAdditivePassOfTheExcess) {
    Canvas canvas(list, context);
    canvas.draw_rect(Rect2{0, 0, 10, 10}, Color{1.0f, 1.0f, 1.0f, 0.8f});
    // The white rectangle times this tint is 1.7, 1.4, 1.0 at alpha 0.8. The first pass is cut to
    // 255, 255, 255 with alpha 0.8 x 255 = 204; the second carries what was cut off, where 0.7 x
    // 255 = 178.5 rounds to 179.
    builder.build({item_for(list, Color{1.7f, 1.4f, 1.0f, 1.0f})});

    ASSERT_EQ(builder.batches().size(), 2u);
    const OutputBatch& normal = builder.batches()[0];
    const OutputBatch& bright = builder.batches()[1];
    EXPECT_EQ(normal.blend, BlendMode::Mix);
    EXPECT_EQ(bright.blend, BlendMode::Add);
    // Batches share one vertex array, and first_vertex says where a batch's own vertices begin.
    const OutputVertex& n = builder.vertices()[normal.first_vertex];
    const OutputVertex& b = builder.vertices()[bright.first_vertex];
    EXPECT_EQ((std::vector<int>{n.r, n.g, n.b, n.a}), (std::vector<int>{255, 255, 255, 204}));
    // 0.7 and 0.4 of the excess, at the same alpha; blue had none.
    EXPECT_EQ((std::vector<int>{b.r, b.g, b.b, b.a}), (std::vector<int>{179, 102, 0, 204}));
    EXPECT_EQ(normal.index_count, bright.index_count);
}

TEST_F(GeometryBuilderTest, ColoursWithinOneNeedNoSecondPass) {
    Canvas canvas(list, context);
    canvas.draw_rect(Rect2{0, 0, 10, 10}, Color{0.5f, 1.0f, 0.25f, 1.0f});
    builder.build({item_for(list, Color{1.0f, 1.0f, 1.0f, 0.5f})});
    ASSERT_EQ(builder.batches().size(), 1u);
    const OutputVertex& v = builder.vertices()[0];
    // Halves round up: 0.5 x 255 = 127.5 gives 128, and 0.25 x 255 = 63.75 gives 64. The alpha
    // comes from the item's tint alone.
    EXPECT_EQ((std::vector<int>{v.r, v.g, v.b, v.a}), (std::vector<int>{128, 255, 64, 128}));
}

TEST_F(GeometryBuilderTest, ModulatesMultiplyInFloatAndRoundOnce) {
    Canvas canvas(list, context);
    // 0.1 x 0.6 = 0.06, 15 in 8 bits; rounding each factor first gives 26 x 153 / 255 = 15.6, so 16.
    canvas.draw_rect(Rect2{0, 0, 1, 1}, Color{0.1f, 0.1f, 0.1f, 1.0f});
    builder.build({item_for(list, Color{0.6f, 0.6f, 0.6f, 1.0f})});
    EXPECT_EQ(int(builder.vertices()[0].r), 15);
}

TEST_F(GeometryBuilderTest, ReplayAppliesTheItemTransformAndOutputScale) {
    Canvas canvas(list, context);
    canvas.draw_rect(Rect2{0, 0, 10, 10}, colors::WHITE);
    RenderItem item = item_for(list);
    item.transform = Transform2D::translation({100, 50});
    builder.set_output_scale(2.0);
    builder.build({item});
    // The scale is applied after the item's transform, so the translation is scaled too: (0 + 100)
    // x 2 = 200, and for the corner at 10, (10 + 100) x 2 = 220.
    EXPECT_FLOAT_EQ(builder.vertices()[0].x, 200.0f);
    EXPECT_FLOAT_EQ(builder.vertices()[0].y, 100.0f);
    EXPECT_FLOAT_EQ(builder.vertices()[2].x, 220.0f);
}

TEST_F(GeometryBuilderTest, ItemsMergeIntoOneBatchUntilTextureBlendOrClipChanges) {
    TextureRef tex = solid_texture(8, 8);
    Canvas canvas(list, context);
    canvas.draw_texture_rect(tex, Rect2{0, 0, 8, 8});
    DrawList other;
    Canvas c2(other, context);
    c2.draw_texture_rect(tex, Rect2{0, 0, 8, 8});

    RenderItem a = item_for(list), b = item_for(other);
    // The two items come from different lists, yet texture, blend and clip agree, so they share a
    // batch.
    builder.build({a, b});
    EXPECT_EQ(builder.batches().size(), 1u);

    b.has_clip = true;
    b.clip = Rect2{0, 0, 4, 4};
    builder.build({a, b});
    EXPECT_EQ(builder.batches().size(), 2u);

    // The clip is switched off again so that the blend mode is the one difference left to split
    // the batch.
    b.has_clip = false;
    b.blend = BlendMode::Add;
    builder.build({a, b});
    EXPECT_EQ(builder.batches().size(), 2u);
}

TEST_F(GeometryBuilderTest, SharedMeshIsReadUnderItsRecordedTransform) {
    auto mesh = std::make_shared<Mesh>();
    mesh->positions = {{0, 0}, {10, 0}, {0, 10}};
    mesh->colors = {Color{1, 0, 0, 1}, Color{1, 0, 0, 1}, Color{1, 0, 0, 1}};
    Canvas canvas(list, context);
    // The offset is recorded with the mesh command and applied at replay, so x = 10 comes out as
    // 15.
    canvas.draw_set_transform({5, 0});
    canvas.draw_mesh(mesh, nullptr, Color{0.5f, 1, 1, 1});
    builder.build({item_for(list)});
    ASSERT_EQ(builder.vertices().size(), 3u);
    EXPECT_FLOAT_EQ(builder.vertices()[1].x, 15.0f);
    // Vertex colour and draw tint multiply: red is 1 x 0.5, which gives 128, and green stays 0
    // whatever the tint.
    EXPECT_EQ(int(builder.vertices()[1].r), 128);
    EXPECT_EQ(int(builder.vertices()[1].g), 0);
    // The mesh changed by its owner is what the next replay shows, without re-recording.
    mesh->positions[1] = {20, 0};
    builder.build({item_for(list)});
    EXPECT_FLOAT_EQ(builder.vertices()[1].x, 25.0f);
}

TEST_F(GeometryBuilderTest, PictureDrawnSmallSamplesTheNearestMipLevel) {
    TextureRef tex = solid_texture(256, 256);
    Canvas canvas(list, context);
    canvas.draw_texture_rect(tex, Rect2{0, 0, 32, 32});
    builder.build({item_for(list)});
    ASSERT_EQ(builder.batches().size(), 1u);
    // 256 texels across 32 pixels is eight to one, three halvings down: 128, 64, 32.
    EXPECT_EQ(builder.batches()[0].pixels->width, 32);

    RenderItem zoomed = item_for(list);
    // Scaled by 8, the same recording covers 256 pixels, so the level is chosen at replay and not
    // when the list is recorded.
    zoomed.transform = Transform2D::scaling({8, 8});
    builder.build({zoomed});
    EXPECT_EQ(builder.batches()[0].pixels->width, 256);
}

TEST_F(GeometryBuilderTest, MeshDrawnSmallSamplesTheMipLevelNearestItsScale) {
    // A bank ribbon: rows 195 to 530 of a 1024 x 720 strip picture across a 60 px band, the picture's width
    // over 355 px along the river. That is about four texels a pixel both ways, so the quarter-size level.
    auto ribbon = std::make_shared<Mesh>();
    // Nine columns of two points make eight segments. u swings between 0 and 1, so one segment
    // spans the picture's full width: 1024 / 355 is about 2.9 texels a pixel along, and 335 / 60
    // about 5.6 across. Their geometric mean is about 4.
    for (int k = 0; k <= 8; ++k) {
        ribbon->positions.push_back({k * 355.0, 0.0});
        ribbon->positions.push_back({k * 355.0, 60.0});
        ribbon->uvs.push_back({double(k % 2), 195.0 / 720.0});
        ribbon->uvs.push_back({double(k % 2), 530.0 / 720.0});
    }
    for (std::uint32_t k = 0; k < 8; ++k) {
        // Two triangles join neighbouring columns; for k = 0 they are 0, 1, 2 and 1, 3, 2.
        ribbon->indices.insert(ribbon->indices.end(), {2 * k, 2 * k + 1, 2 * k + 2, 2 * k + 1, 2 * k + 3, 2 * k + 2});
    }
    TextureRef strip = solid_texture(1024, 720);
    struct Case {
        const char* name;
        double draw_scale; // the draw transform the mesh is recorded under
        double zoom;       // the item's transform at replay (the camera)
        int width;         // of the level sampled
    };
    // Draw scale and zoom both count. Half size doubles about 4 texels a pixel to 8, giving 1024 /
    // 8 = 128; zooming by 2 leaves 2 texels, giving 512; zooming by 4 leaves one, giving the full
    // picture.
    const Case cases[] = {
            {"as the world draws it", 1.0, 1.0, 256},
            {"recorded at half size", 0.5, 1.0, 128},
            {"camera zoomed in twice", 1.0, 2.0, 512},
            {"camera zoomed in until texels meet pixels", 1.0, 4.0, 1024},
    };
    for (const Case& c : cases) {
        list.clear();
        Canvas canvas(list, context);
        canvas.draw_set_transform({0, 0}, 0.0, {c.draw_scale, c.draw_scale});
        canvas.draw_mesh(ribbon, strip);
        RenderItem item = item_for(list);
        item.transform = Transform2D::scaling({c.zoom, c.zoom});
        builder.build({item});
        ASSERT_EQ(builder.batches().size(), 1u) << c.name;
        EXPECT_EQ(builder.batches()[0].pixels->width, c.width) << c.name;
    }
}

TEST_F(GeometryBuilderTest, ShadedPixelsCountEveryTriangleCutToTheTargetAndItsClip) {
    struct Case {
        const char* name;
        Rect2 rect;
        bool clipped;
        double pixels;
    };
    // The target is 100 x 50. A rectangle from x = 90 to 110 keeps 10 of its 20 columns, 10 x 10 =
    // 100 pixels. The clip spans x = 30 to 40, so the 40 x 40 rectangle keeps 10 x 40.
    const Case cases[] = {
            {"inside", Rect2{10, 10, 20, 10}, false, 200.0},
            {"half past the right edge", Rect2{90, 0, 20, 10}, false, 100.0},
            {"past every edge", Rect2{-50, -50, 200, 200}, false, 100.0 * 50.0},
            {"cut by its clip", Rect2{0, 0, 40, 40}, true, 10.0 * 40.0},
    };
    for (const Case& test : cases) {
        list.clear();
        {
            Canvas canvas(list, context);
            canvas.draw_rect(test.rect, colors::WHITE);
            // Drawn twice: overdraw is shaded twice.
            canvas.draw_rect(test.rect, colors::WHITE);
        }
        RenderItem item = item_for(list);
        item.has_clip = test.clipped;
        // The rectangle is set in all cases, but it takes effect only where has_clip is true.
        item.clip = Rect2{30, 0, 10, 100};
        builder.build({item});
        EXPECT_NEAR(builder.get_shaded_pixels(100, 50), 2.0 * test.pixels, 1e-6) << test.name;
    }
}

TEST_F(GeometryBuilderTest, KeptGeometryIsReusedUntilTheListTheTransformTheTintOrTheScaleChanges) {
    const TextureRef texture = solid_texture(8, 8);
    auto record = [&](DrawList& into, double width) {
        into.clear();
        Canvas canvas(into, context);
        // Red above one makes this rectangle need the additive pass as well, so the kept geometry
        // covers both passes.
        canvas.draw_rect(Rect2{0, 0, width, 10}, Color{1.5f, 1.0f, 1.0f, 1.0f});
        canvas.draw_texture_rect(texture, Rect2{0, 20, 16, 16}, true);
    };
    record(list, 10);
    RenderItem item = item_for(list);
    // A fresh list and builder give what the kept geometry must equal.
    auto expect_as_fresh = [&](const char* name) {
        DrawList fresh_list;
        // The width is read back from the recorded command, so the comparison follows the list
        // after it is repainted.
        record(fresh_list, list.commands()[0].rect.size.x);
        // The copy takes over the item's current transform and tint; just the list is swapped for
        // the fresh one.
        RenderItem fresh_item = item;
        fresh_item.list = &fresh_list;
        GeometryBuilder fresh;
        fresh.set_output_scale(builder.get_output_scale());
        fresh.build({fresh_item});
        ASSERT_EQ(builder.vertices().size(), fresh.vertices().size()) << name;
        for (std::size_t k = 0; k < fresh.vertices().size(); ++k) {
            const OutputVertex& a = builder.vertices()[k];
            const OutputVertex& b = fresh.vertices()[k];
            // Equality is exact, with no tolerance: reused geometry must match what a new builder
            // computes from the same input.
            EXPECT_TRUE(a.x == b.x && a.y == b.y && a.u == b.u && a.v == b.v && a.r == b.r && a.g == b.g &&
                        a.b == b.b && a.a == b.a)
                    << name << " vertex " << k;
        }
        EXPECT_EQ(builder.indices(), fresh.indices()) << name;
    };
    builder.build({item});
    // Proves that the counter moves on a first build, otherwise the zeros expected below would
    // prove nothing.
    ASSERT_GT(builder.get_transformed_vertex_count(), 0u);

    struct Case {
        const char* name;
        std::function<void()> change;
    };
    // The changes act on the shared list, item and builder and add up: the tinted case still has
    // the turned transform and the width of 30. Repainting refills the same DrawList object, so an
    // unchanged list address must not be taken for unchanged content.
    const Case cases[] = {
            {"repainted", [&] { record(list, 30); }},
            {"moved",
             [&] {
                 item.transform = Transform2D::from_parts({5, 7}, 0.0, {1, 1});
             }},
            {"turned and scaled",
             [&] {
                 item.transform = Transform2D::from_parts({5, 7}, 0.3, {2, 0.5});
             }},
            {"tinted",
             [&] {
                 item.modulate = Color{0.5f, 1.0f, 1.0f, 0.5f};
             }},
            {"drawn at another scale", [&] { builder.set_output_scale(1.5); }},
    };
    for (const Case& test : cases) {
        // Nothing has changed since the build before, so no vertex may be transformed, yet the
        // output must still be complete.
        builder.build({item});
        EXPECT_EQ(builder.get_transformed_vertex_count(), 0u) << "unchanged before " << test.name;
        expect_as_fresh(test.name);
        test.change();
        builder.build({item});
        // After a change the whole output is transformed again, so the count equals the number of
        // vertices.
        EXPECT_EQ(builder.get_transformed_vertex_count(), builder.vertices().size()) << test.name;
        expect_as_fresh(test.name);
    }
}
