// The land of the four later watersheds read back as draw commands and meshes: each watershed's ground,
// footpath, banks and props in their order, the strips built once per watershed and kept, the props standing
// by their feet. No pixels are compared.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/render/canvas.h"
#include "engine/render/draw_list.h"
#include "engine/render/mesh.h"
#include "engine/render/texture.h"
#include "game/art/biome_art.h"
#include "game/art/world_paint_test_support.h"
#include "game/scene/river_game_harness.h"

namespace scene_test {
namespace {

using engine::DrawCommand;
using engine::DrawCommandKind;
using engine::DrawList;

// Matches any part of the path, so a short name also finds longer ones that contain it.
bool uses(const DrawCommand& command, std::string_view part) {
    return texture_path(command).find(part) != std::string::npos;
}

// The pointers lead into the list's own commands, so the list must outlive the result and stay
// unchanged while it is used. Drawing order is kept, which the tests on sorted props rely on.
std::vector<const DrawCommand*> all_with(const DrawList& list, std::string_view part) {
    std::vector<const DrawCommand*> found;
    for (const DrawCommand& c : list.commands()) {
        if (uses(c, part)) found.push_back(&c);
    }
    return found;
}

// What one watershed should look like. The texture fields are parts of paths, not whole paths.
struct Biome {
    const char* watershed;
    const char* ground;
    const char* bank;
    const char* path;
    engine::Color path_tint;
    // The first prop on the banks and how many times it is drawn.
    const char* group_picture;
    // A lower bound in the painting test, which accepts more pictures than this.
    int group_pictures;
};

const std::vector<Biome>& biomes() {
    // Built on the first call and kept for the whole run, so the returned reference stays valid.
    static const std::vector<Biome> table = {
            {"forest_bend",
             "meadow_calm",
             "riverbank_calm",
             "valley/path_calm",
             {0.93f, 0.96f, 0.87f, 1.0f},
             "pond_simple",
             2},
            {"snow_source",
             "snow_ground_calm",
             "snow_bank_calm",
             "dust_path_calm",
             {0.9f, 0.99f, 1.0f, 1.0f},
             "snow_tree_simple",
             8},
            {"stone_gorge",
             "gorge_ground_calm",
             "gorge_bank_calm",
             "dust_path_calm",
             {0.91f, 0.84f, 0.7f, 1.0f},
             "limestone_simple",
             12},
            {"wetland_reach",
             "lava_ground_calm",
             "lava_bank_calm",
             "dust_path_calm",
             {0.49f, 0.37f, 0.4f, 1.0f},
             "basalt_simple",
             12},
    };
    return table;
}

using BiomeArtTest = WorldPaintTest;

TEST_F(BiomeArtTest, EachWatershedLaysItsGroundPathBanksAndPropsInOrder) {
    for (const Biome& biome : biomes()) {
        SCOPED_TRACE(biome.watershed);
        use_watershed(biome.watershed);
        const DrawList list = paint_world();
        // These are positions in the command list, and a later command paints over an earlier one.
        // Comparing them therefore checks what covers what: the banks must hide the water's edge,
        // and the props must stand on the banks.
        const int ground = first_with_texture(list, biome.ground);
        const int path = first_with_texture(list, biome.path);
        const int water = first_with_texture(list, "water_surface_base");
        const int bank = first_with_texture(list, biome.bank);
        const int props = first_with_texture(list, biome.group_picture);
        EXPECT_EQ(ground, 0) << "the ground lies under everything";
        EXPECT_LT(ground, path);
        EXPECT_LT(path, water);
        EXPECT_LT(water, bank);
        EXPECT_LT(bank, props);

        // One picture stretched over the whole background, whatever grid it is laid in.
        const engine::Rect2 area = game().world_background_rect();
        engine::Rect2 covered;
        // The first rect replaces the default one instead of being merged with it, so the default
        // cannot widen the union.
        bool first = true;
        for (const DrawCommand* c : all_with(list, biome.ground)) {
            EXPECT_FALSE(c->tile);
            covered = first ? c->rect : covered.merge(c->rect);
            first = false;
        }
        // The tolerance leaves room for rounding where the edges of grid cells are computed and
        // merged.
        EXPECT_NEAR(covered.position.x, area.position.x, 1e-6);
        EXPECT_NEAR(covered.position.y, area.position.y, 1e-6);
        EXPECT_NEAR(covered.size.x, area.size.x, 1e-6);
        EXPECT_NEAR(covered.size.y, area.size.y, 1e-6);

        const DrawCommand& footpath = list.commands()[std::size_t(path)];
        ASSERT_EQ(footpath.kind, DrawCommandKind::Mesh);
        // The three later watersheds share one dust picture for the path, so the tint is what
        // tells their paths apart.
        EXPECT_EQ(footpath.color, biome.path_tint);
        const DrawCommand& banks = list.commands()[std::size_t(bank)];
        ASSERT_EQ(banks.kind, DrawCommandKind::Mesh);
        EXPECT_EQ(banks.color, engine::colors::WHITE);
        EXPECT_GE(int(all_with(list, biome.group_picture).size()), biome.group_pictures);
    }
}

// The strips are cached by a key that starts with the watershed's id. The first round of visits
// must add one entry per watershed to each cache; the second round must add none and leave the old
// mesh in place.
TEST_F(BiomeArtTest, StripsAreBuiltOncePerWatershedAndReusedOnReturn) {
    BiomeArt& art = *game().biome_art;
    std::size_t built = 0;
    for (const Biome& biome : biomes()) {
        SCOPED_TRACE(biome.watershed);
        use_watershed(biome.watershed);
        paint_world();
        // After the third watershed, for example, both caches must hold three entries: nothing is
        // built ahead of time, and nothing is dropped when the watershed changes.
        ++built;
        const std::string key = BiomeArt::geometry_key(game());
        EXPECT_TRUE(key.starts_with(std::string(biome.watershed) + ":"));
        ASSERT_EQ(art.get_bank_cache().size(), built);
        ASSERT_EQ(art.get_path_cache().size(), built);
        const auto bank = art.get_bank_cache().find(key);
        const auto path = art.get_path_cache().find(key);
        // ASSERT rather than EXPECT, because the iterators are dereferenced below.
        ASSERT_NE(bank, art.get_bank_cache().end());
        ASSERT_NE(path, art.get_path_cache().end());
        // Each mesh is made of two separate strips. 388 points are 194 cross pairs, 97 to a strip;
        // 97 pairs enclose 96 quads, and 2 * 96 quads of 6 indices make 1152. A single joined
        // strip would have 193 quads.
        for (const auto& [mesh, width] : {std::pair{bank->second, 84.0}, std::pair{path->second, 76.0}}) {
            ASSERT_EQ(mesh->positions.size(), 388u);
            EXPECT_EQ(mesh->indices.size(), 1152u);
            // Points v and v + 1 lie on opposite edges of the strip, so their distance is its
            // width, which must hold through the bends as well.
            for (std::size_t v = 0; v < mesh->positions.size(); v += 2)
                EXPECT_NEAR(mesh->positions[v].distance_to(mesh->positions[v + 1]), width, 1e-6);
        }
        // The next paint draws the very meshes in the cache.
        const DrawList again = paint_world();
        // This compares mesh identity, not shape: an equal mesh built anew for this paint would
        // fail.
        EXPECT_EQ(again.commands()[std::size_t(first_with_texture(again, biome.bank))].mesh, bank->second);
        EXPECT_EQ(again.commands()[std::size_t(first_with_texture(again, biome.path))].mesh, path->second);
    }
    // Copied before the second round, so a mesh rebuilt under the same key would no longer compare
    // equal to it.
    const auto kept = art.get_bank_cache().begin()->second;
    for (const Biome& biome : biomes()) {
        use_watershed(biome.watershed);
        paint_world();
    }
    EXPECT_EQ(art.get_bank_cache().size(), biomes().size());
    EXPECT_EQ(art.get_path_cache().size(), biomes().size());
    EXPECT_EQ(art.get_bank_cache().begin()->second, kept);
}

TEST_F(BiomeArtTest, TheForestKeepsTheValleyBandsAndTheOthersTheMiddleOfTheirPictures) {
    struct Case {
        const char* watershed;
        double bank_inner, bank_outer;
    };
    // The valley's bank band runs over rows 195..530 of its 720-row picture.
    const std::vector<Case> cases = {{"forest_bend", 195.0 / 720.0, 530.0 / 720.0},
                                     {"snow_source", 0.2, 0.8},
                                     {"stone_gorge", 0.2, 0.8},
                                     {"wetland_reach", 0.2, 0.8}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.watershed);
        use_watershed(c.watershed);
        // True asks for the bank strip. It is requested directly, without painting the world
        // first.
        const std::shared_ptr<engine::Mesh> bank = game().biome_art->_ribbon(game(), true);
        // The first half of the points belongs to side -1 and the second half to the other side,
        // so index half is the first point of the second bank.
        const std::size_t half = bank->uvs.size() / 2;
        // Side -1 first, its rows swapped, so the wet edge of the picture faces the water on both banks.
        EXPECT_NEAR(bank->uvs[0].y, c.bank_outer, 1e-6);
        EXPECT_NEAR(bank->uvs[1].y, c.bank_inner, 1e-6);
        EXPECT_NEAR(bank->uvs[half].y, c.bank_inner, 1e-6);
        EXPECT_NEAR(bank->uvs[half + 1].y, c.bank_outer, 1e-6);
        // The bank strip's centre line lies 5 px beyond the water's edge.
        const engine::Vector2 centre = (bank->positions[half] + bank->positions[half + 1]) * 0.5;
        EXPECT_NEAR(game().river_lateral_offset(centre), game().river_half_width() + 5.0, 0.5);
    }
}

TEST_F(BiomeArtTest, StandingPropsAreDrawnByTheirFeetWithTheirOwnWidths) {
    struct Case {
        const char* watershed;
        const char* picture;
        // Eight groups share these three or six widths, so some repeat; the test asks that each
        // drawn width is in the set, not how often it occurs.
        std::vector<double> widths; // of the sorted groups, as a set
    };
    const std::vector<Case> cases = {
            {"snow_source", "snow_tree_simple", {124.0, 136.0, 148.0}},
            {"stone_gorge", "limestone_simple", {270.0, 280.0, 290.0, 310.0, 320.0, 340.0}},
            {"wetland_reach", "basalt_simple", {270.0, 280.0, 290.0, 310.0, 320.0, 340.0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.watershed);
        use_watershed(c.watershed);
        // Records the props alone, so no other layer of the world can add matching pictures.
        const DrawList list = record([this](engine::Canvas& canvas) { game().biome_art->draw_props(game(), canvas); });
        std::vector<const DrawCommand*> props = all_with(list, c.picture);
        const bool snow = std::string(c.watershed) == "snow_source";
        // The small rocks stand first; the eight groups follow, sorted.
        ASSERT_EQ(props.size(), snow ? 8u : 12u);
        // The small rocks are left out because they come before the sorted part and need not
        // follow its order.
        const std::vector<const DrawCommand*> groups(props.end() - 8, props.end());
        double last_feet = -1e9;
        for (const DrawCommand* p : groups) {
            // The feet sit at a fixed fraction of the picture's height, not at its lower edge.
            // Sorting by them draws props lower on the screen later, so they overlap the ones
            // behind; equal heights are allowed.
            const double feet = p->rect.position.y + BiomeArt::PROP_FEET_ROW * p->rect.size.y;
            EXPECT_GE(feet, last_feet);
            last_feet = feet;
            // The widths are whole numbers, which doubles hold exactly, so an exact match is fine
            // here.
            EXPECT_NE(std::find(c.widths.begin(), c.widths.end(), p->rect.size.x), c.widths.end()) << p->rect.size.x;
        }
        // Every group's feet are one of the table's points.
        for (const BiomeArt::Prop& prop : BiomeArt::GROUPS) {
            const engine::Vector2 feet = BiomeArt::_prop_point(game(), prop);
            // Sorting changes the order of the table, so each entry is searched for by position. A
            // prop stands on its point when the middle of its width and its feet row both fall
            // there.
            const bool found = std::any_of(groups.begin(), groups.end(), [&](const DrawCommand* p) {
                return std::fabs(p->rect.position.x + p->rect.size.x * 0.5 - feet.x) < 1e-6 &&
                       std::fabs(p->rect.position.y + BiomeArt::PROP_FEET_ROW * p->rect.size.y - feet.y) < 1e-6;
            });
            EXPECT_TRUE(found) << prop.progress << " " << prop.offset;
        }
    }
}

// The zeros matter as much as the counts: they show that no watershed borrows these props from
// another, such as lava pools outside the wetland.
TEST_F(BiomeArtTest, EachWatershedDressesItsBanksWithItsOwnProps) {
    struct Case {
        const char* watershed;
        int lava_pools, shrubs, ponds;
    };
    const std::vector<Case> cases = {
            {"forest_bend", 0, 7, 2}, {"snow_source", 0, 0, 0}, {"stone_gorge", 0, 3, 0}, {"wetland_reach", 2, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.watershed);
        use_watershed(c.watershed);
        const DrawList list = record([this](engine::Canvas& canvas) { game().biome_art->draw_props(game(), canvas); });
        EXPECT_EQ(int(all_with(list, "lava_pool_simple").size()), c.lava_pools);
        EXPECT_EQ(int(all_with(list, "shrub_simple").size()), c.shrubs);
        EXPECT_EQ(int(all_with(list, "pond_simple").size()), c.ponds);
    }
    // The gorge's shrubs come after its rocks.
    use_watershed("stone_gorge");
    const DrawList gorge = record([this](engine::Canvas& canvas) { game().biome_art->draw_props(game(), canvas); });
    // The gorge has three shrubs, so the first must be the third command from the end at the
    // earliest. With 20 commands it has to come after 16, which leaves 17, 18 and 19 for the
    // shrubs and nothing behind them.
    EXPECT_GT(first_with_texture(gorge, "shrub_simple"), int(gorge.commands().size()) - 4);
}

TEST_F(BiomeArtTest, ForestTreesStandByTheirFeetAndDoNotSway) {
    use_watershed("forest_bend");
    // Sets the ambient clock before recording, so the two lists differ in nothing but the time
    // they were drawn at.
    const auto trees_of = [this](double clock) {
        game().ambient_time = clock;
        return record([this](engine::Canvas& canvas) { game().biome_art->draw_props(game(), canvas); });
    };
    const DrawList early = trees_of(1.0);
    const DrawList late = trees_of(7.5);
    // "tree_simple" is also part of "snow_tree_simple", so this filter suits the forest and would
    // not tell the snow trees apart.
    const auto is_tree = [](const DrawCommand& c) {
        return uses(c, "tree_simple") || uses(c, "birch_simple") || uses(c, "willow_simple");
    };
    std::vector<engine::Rect2> early_rects, late_rects;
    for (const DrawCommand& c : early.commands())
        if (is_tree(c)) early_rects.push_back(c.rect);
    for (const DrawCommand& c : late.commands())
        if (is_tree(c)) late_rects.push_back(c.rect);
    // Without the fixed count, two empty lists would compare equal and the test would pass with no
    // trees drawn.
    ASSERT_EQ(early_rects.size(), 8u);
    // Exact equality of place and size: even a slight sway between 1.0 and 7.5 would show.
    EXPECT_EQ(early_rects, late_rects);
    double last_feet = -1e9;
    for (const engine::Rect2& r : early_rects) {
        const double feet = r.position.y + BiomeArt::PROP_FEET_ROW * r.size.y;
        EXPECT_GE(feet, last_feet);
        last_feet = feet;
    }
    // Root grass at every third tree of the table (0, 3, 6).
    EXPECT_EQ(all_with(early, "root_grass_simple").size(), 3u);
}

// Drawing must only read the game. The random state is the strictest witness, since a single draw
// taken while painting would shift every later result of that generator.
TEST_F(BiomeArtTest, PaintingTheLandChangesNothingInTheGame) {
    for (const Biome& biome : biomes()) {
        use_watershed(biome.watershed);
        // Taken after the watershed is chosen, so whatever choosing it changes does not count
        // against the painting.
        const std::int64_t coins = game().model.coins;
        const std::uint64_t rng_state = game().rng.get_state();
        const std::string weather = game().current_weather;
        // Several paints cover both the one that may build the strips and those that find them in
        // the cache.
        for (int i = 0; i < 3; ++i) paint_world();
        EXPECT_EQ(game().model.coins, coins);
        EXPECT_EQ(game().rng.get_state(), rng_state);
        EXPECT_EQ(game().current_weather, weather);
        EXPECT_EQ(game().model.current_watershed_id, biome.watershed);
    }
}

} // namespace
} // namespace scene_test
