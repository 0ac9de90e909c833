/*
 * Paints the land, river edges and scenery of the watersheds listed in THEMES, from pictures
 * fetched once in the constructor. Each paint looks up the model's current watershed; without a
 * matching theme, the ground and bank passes draw nothing. The footpath and bank strips are meshes
 * built on first use and then served from a last-used slot backed by a map. Props come from tables
 * of progress and offset, which _prop_point turns into places that follow the river's width, and
 * the large ones are painted in order of their feet.
 */
#include "game/art/biome_art.h"

#include <algorithm>
#include <numeric>

#include <fmt/format.h>

#include "engine/render/canvas.h"
#include "game/art/terrain_ribbon.h"
#include "game/scene/river_game.h"

namespace {

// The strip pictures' height when a picture is missing: the size the bake gives the valley's.
constexpr double DEFAULT_STRIP_PICTURE_HEIGHT = 720.0;
// The ground's grid keeps each part within a few hundred pixels on screen at the closest zoom.
constexpr int GROUND_CELLS_X = 8;
constexpr int GROUND_CELLS_Y = 7;

// Keeps the picture's proportions at the wanted width: a 200 by 300 picture asked for at 100 gives
// 100 by 150. A null or zero-width texture gives a square, which also avoids a division by zero.
engine::Vector2 picture_size(const engine::TextureRef& texture, double width) {
    if (!texture || texture->get_width() <= 0) return {width, width};
    return {width, width * texture->size().y / texture->size().x};
}

// The indices of `feet` ordered by their height on screen, so the ones lower down are drawn last, in front;
// ties keep the table's order. Sorting indices in place keeps the paint off the heap.
template <std::size_t N>
std::array<int, N> by_feet(const std::array<engine::Vector2, N>& feet) {
    std::array<int, N> order;
    std::iota(order.begin(), order.end(), 0);
    // std::sort is not stable, so the index comparison is what settles ties. Feet at heights 30,
    // 10 and 30 give the order 1, 0, 2.
    std::sort(order.begin(), order.end(),
              [&](int a, int b) { return feet[a].y < feet[b].y || (feet[a].y == feet[b].y && a < b); });
    return order;
}

} // namespace

BiomeArt::BiomeArt(engine::TextureCache& textures)
    : forest(textures), snow_tree_(textures.get(SNOW_TREE)), limestone_(textures.get(LIMESTONE)),
      basalt_(textures.get(BASALT)), lava_pool_(textures.get(LAVA_POOL)),
      root_grass_(textures.get(ValleyArt::ROOT_GRASS)), pond_(textures.get(ValleyArt::POND)),
      flowers_(textures.get(ValleyArt::FLOWERS)), shrub_(textures.get(ValleyArt::SHRUB)) {
    for (std::size_t i = 0; i < THEMES.size(); ++i) {
        // The watershed name stays a view into the static THEMES table, so it remains valid for as
        // long as the theme does.
        const ThemeRow& row = THEMES[i];
        // Compared as text: one literal may sit at two addresses in two object files.
        themes_[i] = {row.watershed,          textures.get(row.ground),
                      textures.get(row.bank), textures.get(row.path),
                      row.path_tint,          std::string_view(row.bank) == ValleyArt::BANK};
    }
    for (std::size_t i = 0; i < ValleyArt::TREE_VARIANTS.size(); ++i) {
        valley_trees_[i] = textures.get(ValleyArt::TREE_VARIANTS[i]);
    }
}

// The result points into themes_, so it lives as long as this object. Callers must handle null,
// which stands for any watershed without a row in THEMES.
const BiomeArt::TerrainTheme* BiomeArt::_theme(const RiverGame& game) const {
    for (const TerrainTheme& theme : themes_) {
        if (theme.watershed == game.model.current_watershed_id) return &theme;
    }
    return nullptr;
}

std::string BiomeArt::geometry_key(const RiverGame& game) {
    return fmt::format("{}:{}", game.model.current_watershed_id, game.river_half_width());
}

// For the bank, side carries the sign: with a half-width of 100, side -1 gives an offset of -105
// and side 1 gives 105.
engine::Vector2 BiomeArt::_point(const RiverGame& game, double progress, int side, bool bank) {
    if (bank) return game.river_point(progress, side * (game.river_half_width() + BANK_EDGE_OFFSET));
    return game._valley_path_point(progress, side);
}

std::shared_ptr<engine::Mesh> BiomeArt::_ribbon(const RiverGame& game, bool bank) const {
    const TerrainTheme* theme = _theme(game);
    TerrainRibbonShape shape;
    // The callback holds the game by reference, so the shape must not be kept beyond this call.
    shape.centre = [&game, bank](double progress, int side) { return _point(game, progress, side, bank); };
    shape.half_width = bank ? BANK_HALF_WIDTH : PATH_HALF_WIDTH;
    shape.v_a = STRIP_FIRST_V;
    shape.v_b = STRIP_LAST_V;
    // Only the forest_bend row sets valley_strips. Its band is given in picture rows, so the rows
    // are divided by the picture's height to get texture coordinates in place of the 0.2 to 0.8
    // default.
    if (theme && theme->valley_strips) {
        const engine::TextureRef& picture = bank ? theme->bank : theme->path;
        const double height = picture ? picture->size().y : DEFAULT_STRIP_PICTURE_HEIGHT;
        shape.v_a = (bank ? ValleyArt::BANK_BAND_FIRST_ROW : ValleyArt::PATH_BAND_FIRST_ROW) / height;
        shape.v_b = (bank ? ValleyArt::BANK_BAND_LAST_ROW : ValleyArt::PATH_BAND_LAST_ROW) / height;
    }
    shape.swap_rows_on_upper_side = bank;
    return build_terrain_ribbon(shape);
}

// Looks in the last-used slot first, then in the map, and builds the mesh only if both miss. The
// returned reference is to the slot itself, so a later call for the same kind of strip in another
// watershed changes what it refers to; use it at once.
const std::shared_ptr<const engine::Mesh>& BiomeArt::_cached_strip(const RiverGame& game, bool bank) {
    LastStrip& last = bank ? last_bank_ : last_path_;
    const double half_width = game.river_half_width();
    // The mesh test covers the first call, when the slot is still empty. The half-width is
    // compared exactly, so any change to it falls through to the map.
    if (last.mesh && last.watershed == game.model.current_watershed_id && last.half_width == half_width) {
        return last.mesh;
    }
    // Bank and path use the same key for the same watershed, so they need separate maps.
    MeshCache& cache = bank ? bank_cache : path_cache;
    const std::string key = geometry_key(game);
    auto found = cache.find(key);
    // Entries are not removed, so coming back to an earlier watershed finds its mesh here instead
    // of building it again.
    if (found == cache.end()) found = cache.emplace(key, _ribbon(game, bank)).first;
    last = {game.model.current_watershed_id, half_width, found->second};
    return last.mesh;
}

void BiomeArt::draw_ground(const RiverGame& game, engine::Canvas& canvas, const engine::Rect2& area) {
    const TerrainTheme* theme = _theme(game);
    if (!theme) return;
    if (const engine::TextureRef& ground = theme->ground) {
        // One picture stretched over the world, laid as a grid of its parts: a single quad thousands of pixels
        // across breaks the software rasteriser's fixed-point edges and leaves holes in the land.
        const engine::Vector2 cell = {area.size.x / GROUND_CELLS_X, area.size.y / GROUND_CELLS_Y};
        // World and picture are cut into the same 8 by 7 parts, one in world units and one in
        // texture pixels, so the parts join up again. A 1600 by 1400 picture is read in pieces of
        // 200 by 200.
        const engine::Vector2 source = {ground->size().x / GROUND_CELLS_X, ground->size().y / GROUND_CELLS_Y};
        for (int y = 0; y < GROUND_CELLS_Y; ++y) {
            for (int x = 0; x < GROUND_CELLS_X; ++x) {
                const engine::Vector2 at{double(x), double(y)};
                canvas.draw_texture_rect_region(ground, {area.position + cell * at, cell}, {source * at, source});
            }
        }
    }
    // Drawn after the ground so that the path lies on top of it, and drawn even when the ground
    // picture is missing. The tint is what sets apart the three themes that share DUST_PATH.
    canvas.draw_mesh(_cached_strip(game, false), theme->path, theme->path_tint);
}

void BiomeArt::draw_banks(const RiverGame& game, engine::Canvas& canvas) {
    const TerrainTheme* theme = _theme(game);
    if (!theme) return;
    canvas.draw_mesh(_cached_strip(game, true), theme->bank);
}

// The offset's sign picks the bank, and the half-width is added with that same sign. With a
// half-width of 100, an offset of -285 becomes -385 and 335 becomes 435, so a wider river pushes
// props outward instead of flooding them.
engine::Vector2 BiomeArt::_prop_point(const RiverGame& game, const Prop& prop) {
    const double h = game.river_half_width();
    return game.river_point(prop.progress, (prop.offset < 0.0 ? -h : h) + prop.offset);
}

void BiomeArt::_prop(engine::Canvas& canvas, const engine::TextureRef& texture, engine::Vector2 feet, double width) {
    if (!texture) return;
    const engine::Vector2 size = picture_size(texture, width);
    // Centres the picture on the feet and lets its last 6 % hang below them. At 200 by 300 with
    // feet at (500, 400), the top left corner is (400, 118) and the bottom edge is at 418.
    canvas.draw_texture_rect(texture, {{feet.x - size.x * 0.5, feet.y - PROP_FEET_ROW * size.y}, size});
}

void BiomeArt::draw_props(const RiverGame& game, engine::Canvas& canvas) const {
    const std::string& id = game.model.current_watershed_id;
    if (id == RiverGameModel::WATERSHED_FOREST_BEND) {
        _draw_forest_props(game, canvas);
    } else if (id == RiverGameModel::WATERSHED_SNOW_SOURCE || id == RiverGameModel::WATERSHED_STONE_GORGE ||
               id == RiverGameModel::WATERSHED_WETLAND_REACH) {
        _draw_stony_props(game, canvas);
    }
}

void BiomeArt::_draw_forest_props(const RiverGame& game, engine::Canvas& canvas) const {
    // Patches are laid before the trees, so trees cover them where they overlap; likewise flowers
    // cover ponds, and shrubs cover both.
    forest._draw_patches(game, canvas, pond_, ValleyArt::PONDS);
    forest._draw_patches(game, canvas, flowers_, ValleyArt::FLOWER_PATCHES);
    forest._draw_patches(game, canvas, shrub_, ValleyArt::SHRUB_PATCHES);

    std::array<engine::Vector2, FOREST_TREES.size()> feet;
    for (std::size_t i = 0; i < FOREST_TREES.size(); ++i) feet[i] = _prop_point(game, FOREST_TREES[i]);
    // The forest stands still: unlike the valley's, its trees do not sway.
    for (int i : by_feet(feet)) {
        // Here i is the tree's place in the table, not its turn in the drawing order, so each tree
        // keeps its own picture, grass and leaves however the sort falls out.
        const double width = FOREST_TREES[std::size_t(i)].width;
        const engine::Vector2 at = feet[std::size_t(i)];
        _prop(canvas, valley_trees_[std::size_t(i) % valley_trees_.size()], at, width);
        // Trees 0, 3 and 6 get root grass, sized from the tree: a width of 220 gives a tuft 92.4
        // by 30.8, with 70 % of its height above the feet.
        if (i % 3 == 0 && root_grass_) {
            const engine::Vector2 grass{0.42 * width, 0.14 * width};
            canvas.draw_texture_rect(root_grass_, {{at.x - grass.x * 0.5, at.y - 0.7 * grass.y}, grass});
        }
        // Leaves are drawn together with their tree, so trees standing further forward can still
        // cover them.
        if (i == 1 || i == 4) game._draw_canopy_leaves(canvas, at, 0.8 * width);
    }
}

void BiomeArt::_draw_stony_props(const RiverGame& game, engine::Canvas& canvas) const {
    const std::string& id = game.model.current_watershed_id;
    const bool lava = id == RiverGameModel::WATERSHED_WETLAND_REACH;
    const bool snow = id == RiverGameModel::WATERSHED_SNOW_SOURCE;
    const engine::TextureRef& rock = lava ? basalt_ : limestone_;

    // Pools lie flat, so they are centred on their point instead of standing on it, and they go
    // first so that rocks can overlap them.
    if (lava && lava_pool_) {
        for (const Prop& pool : LAVA_POOLS) {
            const engine::Vector2 size = picture_size(lava_pool_, pool.width);
            canvas.draw_texture_rect(lava_pool_, {_prop_point(game, pool) - size * 0.5, size});
        }
    }
    // Small rocks are not sorted with the groups; they are painted earlier, so any group that
    // overlaps one covers it.
    for (const Prop& small : SMALL_ROCKS) _prop(canvas, rock, _prop_point(game, small), small.width);

    std::array<engine::Vector2, GROUPS.size()> feet;
    for (std::size_t i = 0; i < GROUPS.size(); ++i) feet[i] = _prop_point(game, GROUPS[i]);
    for (int i : by_feet(feet)) {
        if (snow) {
            // Snow trees borrow the positions in GROUPS but not the widths, cycling instead
            // through 124, 136 and 148 by table index.
            _prop(canvas, snow_tree_, feet[std::size_t(i)], SNOW_TREE_WIDTH + SNOW_TREE_WIDTH_STEP * (i % 3));
        } else {
            _prop(canvas, rock, feet[std::size_t(i)], GROUPS[std::size_t(i)].width);
        }
    }

    // The gorge's few shrubs grow after the rocks and are not sorted with them.
    if (id == RiverGameModel::WATERSHED_STONE_GORGE) {
        for (const Prop& shrub : GORGE_SHRUBS) _prop(canvas, shrub_, _prop_point(game, shrub), shrub.width);
    }
}
