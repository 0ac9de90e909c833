#pragma once

// The land of the four later watersheds: one ground picture stretched over the whole world, a footpath strip
// and a bank strip along each side of the water, and each watershed's own props beside the river (the forest's
// trees and meadow patches, the snow's conifers, the gorge's limestone, the lava field's basalt and pools).
// Props that stand are sorted by their feet, so a prop lower on the screen stands in front. The strip meshes
// are built once per watershed and kept for the whole run: a watershed's river never changes its width.

#include <array>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/color.h"
#include "engine/core/rect2.h"
#include "engine/core/vector2.h"
#include "engine/render/mesh.h"
#include "engine/render/texture.h"
#include "game/art/valley_art.h"

namespace engine {
class Canvas;
} // namespace engine
class RiverGame;

class BiomeArt {
public:
    // One prop beside the river: its point lies |offset| px beyond the water's edge on the offset's bank.
    struct Prop {
        double progress = 0.0;
        double offset = 0.0;
        double width = 0.0;
    };
    struct ThemeRow {
        std::string_view watershed;
        const char* ground = nullptr;
        const char* bank = nullptr;
        const char* path = nullptr;
        engine::Color path_tint;
    };
    struct TerrainTheme {
        std::string_view watershed;
        engine::TextureRef ground;
        engine::TextureRef bank;
        engine::TextureRef path;
        engine::Color path_tint;
        // The forest borrows the valley's strip pictures, whose band sits in their own rows.
        bool valley_strips = false;
    };

    static constexpr const char* SNOW_TREE = "assets/generated/biomes/snow_tree_simple.png";
    static constexpr const char* LIMESTONE = "assets/generated/biomes/limestone_simple.png";
    static constexpr const char* BASALT = "assets/generated/biomes/basalt_simple.png";
    static constexpr const char* LAVA_POOL = "assets/generated/biomes/lava_pool_simple.png";
    static constexpr const char* DUST_PATH = "assets/generated/biomes/dust_path_calm.png";

    static constexpr std::array<ThemeRow, 4> THEMES = {{
            {"forest_bend", ValleyArt::GROUND, ValleyArt::BANK, ValleyArt::PATH, {0.93f, 0.96f, 0.87f, 1.0f}},
            {"snow_source",
             "assets/generated/biomes/snow_ground_calm.png",
             "assets/generated/biomes/snow_bank_calm.png",
             DUST_PATH,
             {0.9f, 0.99f, 1.0f, 1.0f}},
            {"stone_gorge",
             "assets/generated/biomes/gorge_ground_calm.png",
             "assets/generated/biomes/gorge_bank_calm.png",
             DUST_PATH,
             {0.91f, 0.84f, 0.7f, 1.0f}},
            {"wetland_reach",
             "assets/generated/biomes/lava_ground_calm.png",
             "assets/generated/biomes/lava_bank_calm.png",
             DUST_PATH,
             {0.49f, 0.37f, 0.4f, 1.0f}},
    }};

    // Strip pictures drawn for these watersheds carry their band in the middle 60 % of their height.
    static constexpr double STRIP_FIRST_V = 0.2;
    static constexpr double STRIP_LAST_V = 0.8;
    static constexpr double BANK_HALF_WIDTH = 42.0;
    static constexpr double PATH_HALF_WIDTH = 38.0;
    // The bank strip's centre line lies this far beyond the water's edge.
    static constexpr double BANK_EDGE_OFFSET = 5.0;
    // A standing prop's feet sit this far down its picture.
    static constexpr double PROP_FEET_ROW = 0.94;
    static constexpr double SNOW_TREE_WIDTH = 124.0;
    static constexpr double SNOW_TREE_WIDTH_STEP = 12.0;

    static constexpr std::array<Prop, 8> GROUPS = {{{-0.05, -285, 270},
                                                    {0.19, -290, 320},
                                                    {0.57, -310, 280},
                                                    {0.94, -285, 310},
                                                    {-0.02, 335, 290},
                                                    {0.3, 330, 340},
                                                    {0.66, 360, 290},
                                                    {1.01, 340, 320}}};
    static constexpr std::array<Prop, 8> FOREST_TREES = {{{-0.03, -270, 220},
                                                          {0.23, -280, 205},
                                                          {0.52, -300, 230},
                                                          {0.84, -290, 215},
                                                          {0.05, 330, 205},
                                                          {0.4, 345, 215},
                                                          {0.73, 335, 225},
                                                          {1.04, 350, 220}}};
    static constexpr std::array<Prop, 4> SMALL_ROCKS = {
            {{0.1, 240, 96}, {0.48, -235, 114}, {0.81, 260, 90}, {0.95, -235, 86}}};
    static constexpr std::array<Prop, 2> LAVA_POOLS = {{{0.26, 370, 190}, {0.69, -310, 155}}};
    static constexpr std::array<Prop, 3> GORGE_SHRUBS = {{{0.07, -270, 76}, {0.45, 300, 82}, {0.84, -285, 68}}};

    using MeshCache = std::map<std::string, std::shared_ptr<const engine::Mesh>, std::less<>>;

    explicit BiomeArt(engine::TextureCache& textures);

    void draw_ground(const RiverGame& game, engine::Canvas& canvas, const engine::Rect2& area);
    void draw_banks(const RiverGame& game, engine::Canvas& canvas);
    void draw_props(const RiverGame& game, engine::Canvas& canvas) const;
    // "watershed:half-width": each watershed's strips are kept under their own key.
    static std::string geometry_key(const RiverGame& game);

    // Exposed so tests can see which strips were built and that a later paint reuses them.
    const MeshCache& get_bank_cache() const { return bank_cache; }
    const MeshCache& get_path_cache() const { return path_cache; }

    // The theme of the scene's current watershed; null for the valley, which paints its own land.
    const TerrainTheme* _theme(const RiverGame& game) const;
    static engine::Vector2 _point(const RiverGame& game, double progress, int side, bool bank);
    std::shared_ptr<engine::Mesh> _ribbon(const RiverGame& game, bool bank) const;
    // Draws the picture `width` wide with its feet at 94 % of its height on the point.
    static void _prop(engine::Canvas& canvas, const engine::TextureRef& texture, engine::Vector2 feet, double width);
    // The point of a prop of the tables above against the current river's half-width.
    static engine::Vector2 _prop_point(const RiverGame& game, const Prop& prop);

    // Draws the valley's patch tables in the forest.
    ValleyArt forest;

private:
    // The last strip drawn of each kind, so a paint in the same watershed finds its mesh without making a key.
    struct LastStrip {
        std::string watershed;
        double half_width = 0.0;
        std::shared_ptr<const engine::Mesh> mesh;
    };
    const std::shared_ptr<const engine::Mesh>& _cached_strip(const RiverGame& game, bool bank);
    void _draw_forest_props(const RiverGame& game, engine::Canvas& canvas) const;
    void _draw_stony_props(const RiverGame& game, engine::Canvas& canvas) const;

    std::array<TerrainTheme, THEMES.size()> themes_;
    engine::TextureRef snow_tree_;
    engine::TextureRef limestone_;
    engine::TextureRef basalt_;
    engine::TextureRef lava_pool_;
    std::array<engine::TextureRef, 3> valley_trees_;
    engine::TextureRef root_grass_;
    engine::TextureRef pond_;
    engine::TextureRef flowers_;
    engine::TextureRef shrub_;
    MeshCache bank_cache;
    MeshCache path_cache;
    LastStrip last_bank_;
    LastStrip last_path_;
};
