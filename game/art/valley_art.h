#pragma once

// The land of the first watershed: a tiled meadow, a winding footpath and a textured bank strip along each
// side of the water, two ponds, flower and shrub patches, and thirteen trees that sway a little and drop
// leaves. It keeps no game state; its meadow and two strip meshes are built on first use and shared with
// every paint after, since the valley's river never changes its width.

#include <array>
#include <memory>
#include <span>

#include "engine/core/rect2.h"
#include "engine/core/vector2.h"
#include "engine/render/mesh.h"
#include "engine/render/texture.h"

namespace engine {
class Canvas;
} // namespace engine
class RiverGame;

class ValleyArt {
public:
    // One patch: centred |offset| px beyond the water's edge on the offset's bank, `width` px wide.
    struct Patch {
        double progress = 0.0;
        double offset = 0.0;
        double width = 0.0;
    };
    struct Tree {
        double progress = 0.0;
        int side = 1;
        double distance = 0.0;
    };

    static constexpr const char* GROUND = "assets/generated/valley/meadow_calm.png";
    static constexpr const char* BANK = "assets/generated/valley/riverbank_calm.png";
    static constexpr const char* PATH = "assets/generated/valley/path_calm.png";
    static constexpr const char* TREE = "assets/generated/valley/tree_simple.png";
    static constexpr std::array<const char*, 3> TREE_VARIANTS = {TREE, "assets/generated/valley/birch_simple.png",
                                                                 "assets/generated/valley/willow_simple.png"};
    static constexpr const char* ROOT_GRASS = "assets/generated/valley/root_grass_simple.png";
    static constexpr const char* FLOWERS = "assets/generated/valley/flowers_simple.png";
    static constexpr const char* SHRUB = "assets/generated/valley/shrub_simple.png";
    static constexpr const char* POND = "assets/generated/valley/pond_simple.png";

    // The rows of each strip picture that carry its visible band.
    static constexpr double BANK_BAND_FIRST_ROW = 195.0;
    static constexpr double BANK_BAND_LAST_ROW = 530.0;
    static constexpr double PATH_BAND_FIRST_ROW = 110.0;
    static constexpr double PATH_BAND_LAST_ROW = 600.0;
    static constexpr double BANK_HALF_WIDTH = 30.0;
    static constexpr double PATH_HALF_WIDTH = 38.0;
    static constexpr double GROUND_SCALE = 0.42;

    static constexpr std::array<Patch, 2> PONDS = {{{0.32, 365, 320}, {0.69, -290, 195}}};
    static constexpr std::array<Patch, 9> FLOWER_PATCHES = {{{-0.04, 230, 74},
                                                             {0.14, 280, 92},
                                                             {0.37, 245, 68},
                                                             {0.59, 270, 85},
                                                             {0.87, 255, 72},
                                                             {0.13, -245, 82},
                                                             {0.4, -245, 66},
                                                             {0.77, -220, 80},
                                                             {1.0, -275, 70}}};
    static constexpr std::array<Patch, 7> SHRUB_PATCHES = {{{0.02, 340, 110},
                                                            {0.22, 370, 92},
                                                            {0.48, 370, 115},
                                                            {0.76, 330, 94},
                                                            {0.22, -310, 106},
                                                            {0.45, -315, 92},
                                                            {0.83, -315, 114}}};
    static constexpr std::array<Tree, 13> TREES = {{{-0.12, -1, 290},
                                                    {0.08, -1, 330},
                                                    {0.15, -1, 405},
                                                    {0.53, -1, 340},
                                                    {0.64, -1, 430},
                                                    {0.9, -1, 330},
                                                    {-0.04, 1, 420},
                                                    {0.08, 1, 375},
                                                    {0.18, 1, 450},
                                                    {0.54, 1, 435},
                                                    {0.64, 1, 510},
                                                    {0.9, 1, 385},
                                                    {1.07, 1, 435}}};

    explicit ValleyArt(engine::TextureCache& textures);

    // `hidden`: a convex area that something opaque paints over right after (the river's water), which the
    // meadow leaves out; a CPU rasteriser would otherwise shade it twice.
    void draw_ground(const RiverGame& game, engine::Canvas& canvas, const engine::Rect2& area,
                     std::span<const engine::Vector2> hidden = {});
    void draw_banks(const RiverGame& game, engine::Canvas& canvas);
    void draw_trees(const RiverGame& game, engine::Canvas& canvas) const;
    void _draw_patches(const RiverGame& game, engine::Canvas& canvas, const engine::TextureRef& texture,
                       std::span<const Patch> patches) const;

    // Exposed so tests can see that a later paint reuses the same strips.
    const std::shared_ptr<const engine::Mesh>& get_path_mesh() const { return path_mesh; }
    const std::shared_ptr<const engine::Mesh>& get_bank_mesh() const { return bank_mesh; }
    const std::shared_ptr<const engine::Mesh>& get_ground_mesh() const { return ground_mesh; }

    std::shared_ptr<engine::Mesh> _ribbon(const RiverGame& game, bool bank) const;
    // The meadow tiled over `area` from its top-left corner, each tile laid as a few pieces of the picture,
    // less the convex polygon `hidden` (at most HIDDEN_CORNERS corners; none: the whole area).
    std::shared_ptr<engine::Mesh> _ground_tiles(const engine::Rect2& area,
                                                std::span<const engine::Vector2> hidden = {}) const;
    static constexpr std::size_t HIDDEN_CORNERS = 8;
    static engine::Vector2 _ribbon_point(const RiverGame& game, double progress, int side, bool bank);
    // The tilt of tree i at the given clock; only three trees move.
    static double tree_sway(int index, double ambient_time);

private:
    engine::TextureRef ground_;
    engine::TextureRef bank_;
    engine::TextureRef path_;
    std::array<engine::TextureRef, 3> trees_;
    engine::TextureRef root_grass_;
    engine::TextureRef flowers_;
    engine::TextureRef shrub_;
    engine::TextureRef pond_;
    std::shared_ptr<const engine::Mesh> path_mesh;
    std::shared_ptr<const engine::Mesh> bank_mesh;
    std::shared_ptr<const engine::Mesh> ground_mesh;
    engine::Rect2 ground_mesh_area;
    std::array<engine::Vector2, HIDDEN_CORNERS> ground_mesh_hidden{};
    std::size_t ground_mesh_hidden_count = 0;
};
