#include "game/art/valley_art.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numeric>

#include "engine/core/math.h"
#include "engine/render/canvas.h"
#include "engine/render/convex_clip.h"
#include "game/art/terrain_ribbon.h"
#include "game/scene/river_game.h"

namespace {

// The strip pictures' height when a picture is missing: the size the bake gives them.
constexpr double DEFAULT_STRIP_PICTURE_HEIGHT = 720.0;

engine::Vector2 picture_size(const engine::TextureRef& texture, double width) {
    if (!texture || texture->get_width() <= 0) return {width, width};
    return {width, width * texture->size().y / texture->size().x};
}

// Each meadow tile is laid as this many pieces a side. At the closest zoom a piece stays a few hundred pixels
// across on screen, below the size at which the renderer cuts textured triangles along its screen grid:
// whole tiles were cut there and left thin dark cracks along the grid lines.
constexpr int GROUND_PIECES_PER_TILE = 2;

} // namespace

ValleyArt::ValleyArt(engine::TextureCache& textures)
    : ground_(textures.get(GROUND)), bank_(textures.get(BANK)), path_(textures.get(PATH)),
      root_grass_(textures.get(ROOT_GRASS)), flowers_(textures.get(FLOWERS)), shrub_(textures.get(SHRUB)),
      pond_(textures.get(POND)) {
    for (std::size_t i = 0; i < TREE_VARIANTS.size(); ++i) trees_[i] = textures.get(TREE_VARIANTS[i]);
}

engine::Vector2 ValleyArt::_ribbon_point(const RiverGame& game, double progress, int side, bool bank) {
    if (bank) return game.river_point(progress, side * (game.river_half_width() + 4.0));
    return game._valley_path_point(progress, side);
}

std::shared_ptr<engine::Mesh> ValleyArt::_ribbon(const RiverGame& game, bool bank) const {
    const engine::TextureRef& picture = bank ? bank_ : path_;
    const double height = picture ? picture->size().y : DEFAULT_STRIP_PICTURE_HEIGHT;
    TerrainRibbonShape shape;
    shape.centre = [&game, bank](double progress, int side) { return _ribbon_point(game, progress, side, bank); };
    shape.half_width = bank ? BANK_HALF_WIDTH : PATH_HALF_WIDTH;
    shape.v_a = (bank ? BANK_BAND_FIRST_ROW : PATH_BAND_FIRST_ROW) / height;
    shape.v_b = (bank ? BANK_BAND_LAST_ROW : PATH_BAND_LAST_ROW) / height;
    shape.swap_rows_on_upper_side = bank;
    return build_terrain_ribbon(shape);
}

namespace {

// Lays a convex polygon of the meadow fanned round its centre: two triangles making a rectangle go to the
// rasteriser's rectangle copy, which rounds fractional edges and opens a hairline between neighbours. UVs follow
// the piece's own mapping, so a cut piece samples exactly what the whole one did.
template <typename UvOf>
void add_ground_piece(engine::Mesh& mesh, std::span<const engine::Vector2> corners, UvOf uv_of) {
    if (corners.size() < 3) return;
    engine::Vector2 centre;
    for (const engine::Vector2& corner : corners) centre += corner;
    centre = centre / double(corners.size());
    const auto first = std::uint32_t(mesh.positions.size());
    mesh.positions.push_back(centre);
    mesh.uvs.push_back(uv_of(centre));
    for (const engine::Vector2& corner : corners) {
        mesh.positions.push_back(corner);
        mesh.uvs.push_back(uv_of(corner));
    }
    const auto count = std::uint32_t(corners.size());
    for (std::uint32_t k = 0; k < count; ++k) {
        mesh.indices.insert(mesh.indices.end(), {first, first + 1 + k, first + 1 + (k + 1) % count});
    }
}

// Twice the polygon's area, its sign the way its corners wind.
double twice_signed_area(std::span<const engine::Vector2> corners) {
    double twice = 0.0;
    for (std::size_t k = 0; k < corners.size(); ++k) twice += corners[k].cross(corners[(k + 1) % corners.size()]);
    return twice;
}

double polygon_area(std::span<const engine::Vector2> corners) { return std::fabs(twice_signed_area(corners)) * 0.5; }

} // namespace

std::shared_ptr<engine::Mesh> ValleyArt::_ground_tiles(const engine::Rect2& area,
                                                       std::span<const engine::Vector2> hidden) const {
    auto mesh = std::make_shared<engine::Mesh>();
    if (!ground_ || ground_->get_width() <= 0 || ground_->get_height() <= 0) return mesh;
    if (hidden.size() < 3 || hidden.size() > HIDDEN_CORNERS) hidden = {};
    // The meadow is a large tile; shrunk it keeps its grass fine.
    const engine::Vector2 tile = ground_->size() * GROUND_SCALE;
    const engine::Vector2 piece = tile / double(GROUND_PIECES_PER_TILE);
    const int columns = int(std::ceil(area.size.x / piece.x));
    const int rows = int(std::ceil(area.size.y / piece.y));
    // Neighbours take their shared edge from the same call, so no hairline opens between them.
    auto edge_x = [&](int k) { return area.position.x + std::min(k * piece.x, area.size.x); };
    auto edge_y = [&](int k) { return area.position.y + std::min(k * piece.y, area.size.y); };
    mesh->positions.reserve(std::size_t(columns) * std::size_t(rows) * 5);
    mesh->uvs.reserve(mesh->positions.capacity());
    mesh->indices.reserve(std::size_t(columns) * std::size_t(rows) * 12);

    // Each edge of the hidden polygon as a signed distance that is positive inside it.
    const double winding = twice_signed_area(hidden) >= 0.0 ? 1.0 : -1.0;
    auto inside_edge = [&](std::size_t k) {
        const engine::Vector2 a = hidden[k], b = hidden[(k + 1) % hidden.size()];
        return [a, edge = b - a, winding](engine::Vector2 p) { return winding * edge.cross(p - a); };
    };
    auto cut = [](engine::Vector2 in, engine::Vector2 out, double t, double) { return in.lerp(out, t); };
    // A quad cut by up to eight edges keeps at most twelve corners.
    constexpr int ROOM = 4 + 2 * int(HIDDEN_CORNERS);
    std::array<engine::Vector2, ROOM> rest{}, outside{}, scratch{};

    for (int row = 0; row < rows; ++row) {
        const double y0 = edge_y(row), y1 = edge_y(row + 1);
        const double v0 = double(row % GROUND_PIECES_PER_TILE) / GROUND_PIECES_PER_TILE;
        for (int column = 0; column < columns; ++column) {
            const double x0 = edge_x(column), x1 = edge_x(column + 1);
            const double u0 = double(column % GROUND_PIECES_PER_TILE) / GROUND_PIECES_PER_TILE;
            auto uv_of = [&](engine::Vector2 p) {
                return engine::Vector2{u0 + (p.x - x0) / tile.x, v0 + (p.y - y0) / tile.y};
            };
            const std::array<engine::Vector2, 4> quad = {{{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}};
            std::copy(quad.begin(), quad.end(), rest.begin());
            int count = 4;
            // Peel off what lies outside each edge in turn; what is left at the end lies under the cover.
            const std::size_t pieces_start = mesh->positions.size(), indices_start = mesh->indices.size();
            for (std::size_t k = 0; k < hidden.size() && count >= 3; ++k) {
                const auto distance = inside_edge(k);
                const int out =
                        engine::clip_convex_polygon(rest.data(), count, outside.data(), 0.0, -1.0, distance, cut);
                const std::span<const engine::Vector2> part(outside.data(), std::size_t(out));
                if (out >= 3 && polygon_area(part) > 1e-9) add_ground_piece(*mesh, part, uv_of);
                count = engine::clip_convex_polygon(rest.data(), count, scratch.data(), 0.0, 1.0, distance, cut);
                std::copy(scratch.begin(), scratch.begin() + count, rest.begin());
            }
            // A piece the cover misses, or only grazes, is laid whole, as it always was.
            if (hidden.empty() || count < 3 || polygon_area(std::span(rest.data(), std::size_t(count))) <= 1e-9) {
                mesh->positions.resize(pieces_start);
                mesh->uvs.resize(pieces_start);
                mesh->indices.resize(indices_start);
                add_ground_piece(*mesh, quad, uv_of);
            }
        }
    }
    return mesh;
}

void ValleyArt::draw_ground(const RiverGame& game, engine::Canvas& canvas, const engine::Rect2& area,
                            std::span<const engine::Vector2> hidden) {
    if (ground_) {
        if (hidden.size() > HIDDEN_CORNERS) hidden = {};
        const bool same_hidden = hidden.size() == ground_mesh_hidden_count &&
                                 std::equal(hidden.begin(), hidden.end(), ground_mesh_hidden.begin());
        if (!ground_mesh || ground_mesh_area != area || !same_hidden) {
            ground_mesh = _ground_tiles(area, hidden);
            ground_mesh_area = area;
            std::copy(hidden.begin(), hidden.end(), ground_mesh_hidden.begin());
            ground_mesh_hidden_count = hidden.size();
        }
        canvas.draw_mesh(ground_mesh, ground_);
    }
    if (!path_mesh) path_mesh = _ribbon(game, false);
    canvas.draw_mesh(path_mesh, path_);
}

void ValleyArt::draw_banks(const RiverGame& game, engine::Canvas& canvas) {
    if (!bank_mesh) bank_mesh = _ribbon(game, true);
    canvas.draw_mesh(bank_mesh, bank_);
}

void ValleyArt::_draw_patches(const RiverGame& game, engine::Canvas& canvas, const engine::TextureRef& texture,
                              std::span<const Patch> patches) const {
    if (!texture) return;
    const double h = game.river_half_width();
    for (const Patch& patch : patches) {
        const double lateral = (patch.offset < 0.0 ? -h : h) + patch.offset;
        const engine::Vector2 centre = game.river_point(patch.progress, lateral);
        const engine::Vector2 size = picture_size(texture, patch.width);
        canvas.draw_texture_rect(texture, {centre - size * 0.5, size});
    }
}

double ValleyArt::tree_sway(int index, double ambient_time) {
    if (index != 1 && index != 5 && index != 9) return 0.0;
    return 0.009 * std::sin(1.1 * ambient_time + index);
}

void ValleyArt::draw_trees(const RiverGame& game, engine::Canvas& canvas) const {
    _draw_patches(game, canvas, pond_, PONDS);
    _draw_patches(game, canvas, flowers_, FLOWER_PATCHES);
    _draw_patches(game, canvas, shrub_, SHRUB_PATCHES);

    const double h = game.river_half_width();
    std::array<engine::Vector2, TREES.size()> feet;
    std::array<int, TREES.size()> order;
    for (std::size_t i = 0; i < TREES.size(); ++i) {
        feet[i] = game.river_point(TREES[i].progress, TREES[i].side * (h + TREES[i].distance));
    }
    std::iota(order.begin(), order.end(), 0);
    // A tree lower on the screen stands in front of the ones behind it; ties keep the table's order. (A
    // stable sort would take a heap buffer on every paint.)
    std::sort(order.begin(), order.end(),
              [&](int a, int b) { return feet[a].y < feet[b].y || (feet[a].y == feet[b].y && a < b); });

    static constexpr std::array<double, 4> SIZE_STEPS = {0.0, 32.0, -18.0, 18.0};
    for (int i : order) {
        const engine::Vector2 at = feet[i];
        const double size = 240.0 + SIZE_STEPS[i % 4];
        const int variant = i % 3;
        const engine::Vector2 pivot{0.53 * size, (variant == 0 ? 0.90 : 0.92) * size};
        if (const engine::TextureRef& picture = trees_[variant]) {
            canvas.draw_set_transform(at, tree_sway(i, game.ambient_time));
            canvas.draw_texture_rect(picture, {-pivot, {size, size}});
            canvas.draw_set_transform({0.0, 0.0});
        }
        if (variant == 0 && root_grass_) {
            const engine::Vector2 grass{0.42 * size, 0.14 * size};
            canvas.draw_texture_rect(root_grass_, {{at.x - grass.x * 0.5, at.y - 0.57 * grass.y}, grass});
        }
        if (i == 1 || i == 5 || i == 9) game._draw_canopy_leaves(canvas, at, 0.8 * size);
    }
}
