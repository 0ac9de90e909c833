// The see-through water layers as kept meshes: they cover only the texels that hold colour, they carry the
// scrolled texture coordinates of the repeated picture, and they show the same texels it showed.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/render/draw_list.h"
#include "engine/render/renderer.h"
#include "engine/scene/camera_2d.h"
#include "engine/scene/node_2d.h"
#include "engine/scene/scene_tree.h"
#include "engine/scene/viewport.h"
#include "game/art/water_layer_mesh.h"
#include "game/art/world_paint_test_support.h"
#include "game/art/world_paint_textures.h"

namespace scene_test {
namespace {

using engine::Rect2;
using engine::Vector2;

// A 16 x 16 picture, clear but for the given texel rectangles in opaque white.
engine::TextureRef picture_with(const std::vector<Rect2>& coloured) {
    std::vector<std::uint8_t> rgba(16 * 16 * 4, 0);
    for (const Rect2& r : coloured) {
        for (int y = int(r.position.y); y < int(r.end().y); ++y) {
            for (int x = int(r.position.x); x < int(r.end().x); ++x) {
                for (int c = 0; c < 4; ++c) rgba[(std::size_t(y) * 16 + std::size_t(x)) * 4 + std::size_t(c)] = 255;
            }
        }
    }
    return engine::Texture::from_pixels(16, 16, std::move(rgba), "test-water");
}

double covered_share(const std::vector<Rect2>& cells) {
    double area = 0.0;
    for (const Rect2& r : cells) area += r.size.x * r.size.y;
    return area;
}

TEST(WaterLayerMeshTest, CoversExactlyTheBlocksThatHoldColour) {
    struct Case {
        std::vector<Rect2> coloured;
        double share;
        std::size_t rects;
    };
    const std::vector<Case> cases = {
            {{}, 0.0, 0},
            {{{0, 0, 16, 16}}, 1.0, 1},
            // One texel colours its whole 4 x 4 block.
            {{{5, 5, 1, 1}}, 1.0 / 16.0, 1},
            // Two blocks one above the other with the same ends make one rectangle.
            {{{4, 0, 8, 8}}, 0.25, 1},
            // Two apart in one row.
            {{{0, 0, 4, 4}, {12, 0, 4, 4}}, 2.0 / 16.0, 2},
    };
    for (const Case& c : cases) {
        WaterLayerMesh mesh;
        mesh.set_texture(picture_with(c.coloured));
        EXPECT_NEAR(covered_share(mesh.get_coverage()), c.share, 1e-12) << c.coloured.size();
        EXPECT_EQ(mesh.get_coverage().size(), c.rects) << c.coloured.size();
    }
}

TEST(WaterLayerMeshTest, BuildsNothingOutsideTheRiverOrTheArea) {
    WaterLayerMesh mesh;
    mesh.set_texture(picture_with({{0, 0, 16, 16}}));
    WaterLayerMesh::Placement at;
    at.direction = {1.0, 0.0};
    at.normal = {0.0, 1.0};
    at.tile = 10.0;
    at.river_uv = {0.0, -2.0, 30.0, 4.0};
    at.area = {0.0, -20.0, 100.0, 40.0};
    mesh.build(at);
    // 10 cells along, 4 across, one quad each.
    EXPECT_EQ(mesh.get_mesh()->indices.size(), 10u * 4u * 6u);
    for (const Vector2& p : mesh.get_mesh()->positions) {
        EXPECT_GE(p.x, -1e-9);
        EXPECT_LE(p.x, 100.0 + 1e-9);
        EXPECT_GE(p.y, -20.0 - 1e-9);
        EXPECT_LE(p.y, 20.0 + 1e-9);
    }
    at.area = {500.0, 500.0, 10.0, 10.0};
    mesh.build(at);
    EXPECT_TRUE(mesh.get_mesh()->positions.empty());
}

class WaterLayerPaint : public WorldPaintTest {
protected:
    // The mesh commands of one paint, in layer order.
    std::vector<engine::DrawCommand> water_meshes(const engine::DrawList& list) {
        std::vector<engine::DrawCommand> meshes;
        for (const engine::DrawCommand& c : list.commands()) {
            const std::string path = texture_path(c);
            if (c.kind == engine::DrawCommandKind::Mesh && path.find("water_surface_") != std::string::npos &&
                path.find("tileset_detail") == std::string::npos)
                meshes.push_back(c);
        }
        for (const engine::DrawCommand& c : list.commands()) {
            if (c.kind == engine::DrawCommandKind::Mesh && texture_path(c).find("tileset_detail") != std::string::npos)
                meshes.push_back(c);
        }
        return meshes;
    }
};

TEST_F(WaterLayerPaint, TheMeshesAreKeptAndCarryTheScrolledTextureCoordinates) {
    struct Layer {
        double tile, flow, lateral;
    };
    // Flow shadows, glints and detail in the valley.
    const Layer layers[] = {{96.0, 0.09, 0.006}, {144.0, 0.044, -0.009}, {80.0, 0.09 * 1.12, 0.0}};
    const Vector2 direction = (RiverGame::RIVER_END - RiverGame::RIVER_START).normalized();
    const Vector2 normal{-direction.y, direction.x};
    std::vector<const engine::Mesh*> kept;
    for (double time : {3.0, 47.25}) {
        game().ambient_time = time;
        const engine::DrawList list = paint_world();
        const std::vector<engine::DrawCommand> meshes = water_meshes(list);
        ASSERT_EQ(meshes.size(), 3u) << time;
        for (std::size_t l = 0; l < 3; ++l) {
            const engine::Mesh& mesh = *meshes[l].mesh;
            if (kept.size() < 3) kept.push_back(&mesh);
            EXPECT_EQ(&mesh, kept[l]) << "one mesh per layer, refilled in place";
            ASSERT_FALSE(mesh.positions.empty());
            const double w = meshes[l].texture->get_width(), h = meshes[l].texture->get_height();
            for (std::size_t k = 0; k < mesh.positions.size(); k += 7) {
                const Vector2 local = mesh.positions[k] - RiverGame::RIVER_START;
                const double u = local.dot(direction) / layers[l].tile - time * layers[l].flow;
                const double v = local.dot(normal) / layers[l].tile - time * layers[l].lateral;
                const double cell_u = (mesh.uvs[k].x - 0.5 / w) / (1.0 - 1.0 / w);
                const double cell_v = (mesh.uvs[k].y - 0.5 / h) / (1.0 - 1.0 / h);
                // The same place of the repeated picture, up to whole cells.
                const double du = u - cell_u, dv = v - cell_v;
                EXPECT_NEAR(du, std::round(du), 1e-6) << l << " " << time;
                EXPECT_NEAR(dv, std::round(dv), 1e-6) << l << " " << time;
            }
        }
    }
}

TEST_F(WaterLayerPaint, AViewThatLeavesThePaintedWaterRepaintsTheWorld) {
    game().gameplay_active = false;
    h.step();
    const std::uint64_t before = game().world_paint_count;
    h.step();
    EXPECT_EQ(game().world_paint_count, before) << "a still view needs no repaint";
    // Moved without asking for a repaint, far beyond the margin.
    game().camera->set_position(game().camera->get_position() + Vector2{900.0, 500.0});
    h.step();
    EXPECT_EQ(game().world_paint_count, before + 1);
    EXPECT_TRUE(game().paint_textures->water_layer_area.encloses(game()._water_layer_view()));
}

// One layer drawn both ways over a dark ground: the repeated picture over the whole quad, and the mesh.
TEST(WaterLayerMeshRender, ShowsTheSameTexelsAsTheRepeatedPictureWhileColouringFewerPixels) {
    engine::TextureCache cache(VELMORA_DATA_ROOT);
    const engine::TextureRef texture = cache.get(WorldPaintTextures::WATER_SURFACE_TEXTURES[2]);
    ASSERT_NE(texture, nullptr);
    // The river's own frame, as the texture coordinates of the repeated picture are measured in it.
    const Vector2 direction = (RiverGame::RIVER_END - RiverGame::RIVER_START).normalized();
    const Vector2 normal{-direction.y, direction.x};
    const Vector2 origin = RiverGame::RIVER_START;
    const double tile = 144.0, time = 12.5, flow = 0.044, lateral = -0.009;
    const std::array<Vector2, 4> quad = {origin + normal * -120.0, origin + direction * 600.0 + normal * -120.0,
                                         origin + direction * 600.0 + normal * 120.0, origin + normal * 120.0};
    std::array<Vector2, 4> uvs{};
    RiverGame::_water_surface_uvs(quad, tile, flow, time, uvs, lateral);
    Vector2 lo = uvs[0], hi = uvs[0];
    for (const Vector2& uv : uvs) {
        lo = {std::min(lo.x, uv.x), std::min(lo.y, uv.y)};
        hi = {std::max(hi.x, uv.x), std::max(hi.y, uv.y)};
    }
    WaterLayerMesh mesh;
    mesh.set_texture(texture);
    mesh.build({origin, direction, normal, tile, {time * flow, time * lateral}, {lo, hi - lo}, {0, 0, 640, 480}});
    const engine::Color modulate{0.92f, 1.0f, 0.96f, 0.9f};

    const auto render = [&](bool as_mesh) {
        engine::SceneTree tree;
        tree.get_root()->set_size({640, 480});
        auto* item = tree.get_root()->make_child<engine::Node2D>("Water");
        item->set_texture_filter(engine::TextureFilter::Nearest);
        item->set_texture_repeat(engine::TextureRepeat::Enabled);
        item->set_draw_delegate([&](engine::Canvas& canvas) {
            canvas.draw_rect({0, 0, 640, 480}, engine::Color{0.1f, 0.2f, 0.3f, 1.0f});
            if (as_mesh) {
                canvas.draw_mesh(mesh.get_mesh(), texture, modulate);
            } else {
                canvas.draw_polygon(quad, uvs, texture, modulate);
            }
        });
        tree.step(1.0 / 60.0);
        engine::SoftwareRenderer renderer(640, 480);
        engine::RenderQueue queue;
        tree.collect_render_queue(queue);
        renderer.render(queue);
        std::vector<engine::Color> pixels;
        for (int y = 0; y < 480; ++y) {
            for (int x = 0; x < 640; ++x) pixels.push_back(renderer.get_pixel(x, y));
        }
        return pixels;
    };
    const std::vector<engine::Color> repeated = render(false);
    const std::vector<engine::Color> meshed = render(true);
    double sum = 0.0;
    for (std::size_t i = 0; i < repeated.size(); ++i) {
        sum += (std::fabs(repeated[i].r - meshed[i].r) + std::fabs(repeated[i].g - meshed[i].g) +
                std::fabs(repeated[i].b - meshed[i].b)) *
               255.0 / 3.0;
    }
    // Drawn nearly opaque to make any shift show; smaller pieces round a texel edge differently here and there,
    // a picture shifted by one texel would differ by about three levels.
    EXPECT_LE(sum / double(repeated.size()), 1.5) << "mean difference in levels";
    double area = 0.0;
    const engine::Mesh& m = *mesh.get_mesh();
    for (std::size_t k = 0; k + 2 < m.indices.size(); k += 3) {
        const Vector2 a = m.positions[m.indices[k]], b = m.positions[m.indices[k + 1]],
                      c = m.positions[m.indices[k + 2]];
        area += std::fabs((b - a).cross(c - a)) * 0.5;
    }
    EXPECT_LT(area, 0.25 * 600.0 * 240.0) << "the glints colour a small share of the water";
}

} // namespace
} // namespace scene_test
