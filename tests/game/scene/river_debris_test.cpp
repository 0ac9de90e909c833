/*
 * Checks river debris from its type tables, through the spawn rules, to the drifting node that
 * paints itself. The table and rule tests need no scene: they compare rows with literals, and feed
 * the rules either scripted rolls or a seeded generator. The node tests build a piece from a row,
 * hang it under one container and advance a headless app by hand, then read back position,
 * signals, child sprite and recorded draw commands. Configuring comes before entering the tree,
 * and painting is looked at only after a step.
 */
#include "game/scene/river_debris.h"

#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/app/headless_app.h"
#include "engine/core/math.h"
#include "engine/core/random_number_generator.h"
#include "engine/render/canvas.h"
#include "engine/scene/node_ref.h"
#include "engine/scene/scene_tree.h"
#include "engine/scene/sprite_2d.h"
#include "engine/scene/viewport.h"
#include "game/model/river_event_definition.h"
#include "game/model/river_game_model.h"
#include "game/scene/debris_types.h"

using engine::Color;
using engine::DrawCommandKind;
using engine::NodeRef;
using engine::Vector2;

namespace {

constexpr double FRAME = 1.0 / 60.0;
// A picture the baked build always holds; the debris pictures may not be drawn yet.
constexpr std::string_view SOME_PICTURE = "art/fish/fish_fishing-carp.png";
// Names a picture that fails to load, which leaves the texture null and brings out the fallback
// shapes.
constexpr std::string_view NO_PICTURE = "art/no_such_debris.png";

// Takes the row by value, so the shared constant table stays untouched while a test swaps the
// picture.
DebrisTypeRecord row_with_picture(DebrisTypeRecord row, std::string_view picture) {
    row.texture_path = picture;
    return row;
}

// Hands out the rolls a test scripts, in order, and counts what was drawn.
struct ScriptedRolls {
    // One queue per kind of draw, so order is kept within a kind but not between kinds. A case
    // must script at least as many values as the rules will take, because front() on an empty
    // deque is undefined.
    std::deque<double> unit;
    std::deque<double> range;
    std::deque<std::int64_t> ints;
    // Counts the three kinds together, which lets a test pin the total number of draws a choice
    // costs.
    int drawn = 0;

    double randf() {
        ++drawn;
        const double v = unit.front();
        unit.pop_front();
        return v;
    }
    // The bounds are ignored: the scripted value comes back as it is, even if it lies outside the
    // range asked for.
    double randf_range(double, double) {
        ++drawn;
        const double v = range.front();
        range.pop_front();
        return v;
    }
    std::int64_t randi_range(std::int64_t, std::int64_t) {
        ++drawn;
        const std::int64_t v = ints.front();
        ints.pop_front();
        return v;
    }
};

// A river with one debris container, stepped by hand.
class RiverDebrisTest : public ::testing::Test {
protected:
    // Configures the piece first and adds it second, because its sprite and texture are expected
    // as soon as it enters the tree. The container takes ownership, so the returned pointer is
    // good only until the piece is deleted at the end of a frame. The huge default exit distance
    // keeps a piece from escaping in tests that are about something else.
    RiverDebris* add_debris(const DebrisTypeRecord& row, Vector2 start = {100, 300}, double speed = 72.0,
                            Vector2 direction = {1, 0}, double exit_distance = 1e9, double phase = 0.0) {
        auto debris = std::make_unique<RiverDebris>();
        debris->configure(row, start, speed, phase, direction, exit_distance);
        return container->add_child(std::move(debris));
    }
    void step_frames(int frames, double delta = FRAME) {
        for (int i = 0; i < frames; ++i) app.step(delta);
    }
    // Keeps only the kind of each recorded command, in paint order, so a whole shape can be
    // compared with a short list.
    std::vector<DrawCommandKind> kinds_of(const RiverDebris* debris) const {
        std::vector<DrawCommandKind> kinds;
        for (const auto& command : debris->get_draw_list().commands()) kinds.push_back(command.kind);
        return kinds;
    }

    engine::HeadlessApp app;
    // Must stay declared after app: members are initialised in declaration order, and this one
    // reaches into the app's tree.
    engine::Node2D* container = app.get_tree().get_root()->make_child<engine::Node2D>("debris_container");
};

} // namespace

// ---- Type tables ----

TEST(DebrisTypes, OrdinaryRowsKeepTheirOrderAndValues) {
    struct Row {
        const char* id;
        const char* name;
        double blockage;
        double scale;
    };
    const Row expected[] = {
            {"leaf", "碎木板", 8.0, 1.35},  {"bottle", "漂流瓶", 14.0, 1.2}, {"branch", "枯树枝", 22.0, 1.35},
            {"boot", "旧靴子", 16.0, 1.25}, {"glove", "旧手套", 11.0, 1.2},  {"armor", "锈甲片", 26.0, 1.15},
            {"coin", "古钱币", 4.0, 1.05},
    };
    // Stops the test on a size mismatch, since the loop below indexes expected by the table's size
    // and would read past its end if the table grew.
    ASSERT_EQ(std::size(expected), DEBRIS_TYPES.size());
    for (std::size_t i = 0; i < DEBRIS_TYPES.size(); ++i) {
        SCOPED_TRACE(expected[i].id);
        EXPECT_EQ(DEBRIS_TYPES[i].id, expected[i].id);
        EXPECT_EQ(DEBRIS_TYPES[i].name, expected[i].name);
        EXPECT_DOUBLE_EQ(DEBRIS_TYPES[i].blockage, expected[i].blockage);
        EXPECT_DOUBLE_EQ(DEBRIS_TYPES[i].visual_scale, expected[i].scale);
        EXPECT_EQ(DEBRIS_TYPES[i].treasure_tier, 0);
        EXPECT_EQ(DEBRIS_TYPES[i].color, "#c78945");
    }
    // The rock is kept outside DEBRIS_TYPES, so the loop above does not reach it and it is checked
    // by itself.
    EXPECT_EQ(GORGE_ROCK_DEBRIS_TYPE.id, "gorge_rock");
    EXPECT_EQ(GORGE_ROCK_DEBRIS_TYPE.name, "峡谷碎石");
    EXPECT_DOUBLE_EQ(GORGE_ROCK_DEBRIS_TYPE.blockage, 30.0);
    EXPECT_DOUBLE_EQ(GORGE_ROCK_DEBRIS_TYPE.visual_scale, 0.78);
    EXPECT_EQ(GORGE_ROCK_DEBRIS_TYPE.texture_path, "assets/pixel/bank_rocks.png");
}

TEST(DebrisTypes, EverySweptRowIsSound) {
    std::set<std::string_view> ids;
    // Shared by both loops below, so a treasure may not reuse an ordinary piece's picture either.
    // Treasures are otherwise told apart by name, not by id.
    std::set<std::string_view> paths;
    std::vector<DebrisTypeRecord> ordinary(DEBRIS_TYPES.begin(), DEBRIS_TYPES.end());
    ordinary.push_back(GORGE_ROCK_DEBRIS_TYPE);
    for (const DebrisTypeRecord& row : ordinary) {
        SCOPED_TRACE(std::string(row.id));
        EXPECT_TRUE(ids.insert(row.id).second) << "ids are unique";
        EXPECT_TRUE(paths.insert(row.texture_path).second) << "each kind has its own picture";
        EXPECT_FALSE(row.name.empty());
        EXPECT_GT(row.blockage, 0.0);
        EXPECT_GT(row.visual_scale, 0.0);
        EXPECT_FALSE(row.is_drift_treasure());
        EXPECT_TRUE(Color::from_hex(row.color).has_value());
    }
    double total = 0.0;
    std::set<std::string_view> names;
    for (std::size_t i = 0; i < DRIFT_TREASURE_TYPES.size(); ++i) {
        const DebrisTypeRecord& row = DRIFT_TREASURE_TYPES[i];
        SCOPED_TRACE(std::string(row.name));
        EXPECT_TRUE(row.is_drift_treasure());
        // Index 0 holds tier 1 and so on. Other tests here look a tier up as index tier - 1, so
        // reordering the rows would break them too.
        EXPECT_EQ(row.treasure_tier, int(i) + 1) << "rows in tier order";
        EXPECT_GT(row.weight, 0.0);
        EXPECT_DOUBLE_EQ(row.blockage, 0.0);
        EXPECT_DOUBLE_EQ(row.visual_scale, 1.55);
        EXPECT_TRUE(names.insert(row.name).second);
        EXPECT_TRUE(paths.insert(row.texture_path).second);
        total += row.weight;
    }
    // The weights work as percentages: the tier draws tested below run from 0 to 100, and a
    // different total would shift the edges.
    EXPECT_DOUBLE_EQ(total, 100.0);
    EXPECT_DOUBLE_EQ(DRIFT_TREASURE_SPAWN_CHANCE, 0.018);
}

// ---- Spawning rules ----

TEST(DebrisSpawnRules, TreasureTierFollowsTheRunningWeightsAtTheirEdges) {
    // Draws on either side of the running sums 55, 83 and 96. An edge belongs to the lower tier:
    // 55.0 is still tier 1 and 55.1 is tier 2. A draw above the total, such as 100.5, falls back
    // to tier 1, and a negative one lands there as well.
    const std::pair<double, int> cases[] = {{0.0, 1},  {55.0, 1},    {55.1, 2},  {83.0, 2},  {83.001, 3},
                                            {96.0, 3}, {96.0001, 4}, {100.0, 4}, {100.5, 1}, {-3.0, 1}};
    for (auto [draw, tier] : cases) {
        EXPECT_EQ(DebrisSpawnRules::choose_drift_treasure_type(draw).treasure_tier, tier) << "draw " << draw;
    }
}

TEST(DebrisSpawnRules, EventsChooseTheirOwnDebrisFromTheirRolls) {
    struct Case {
        const char* label;
        std::string_view event_id;
        std::deque<double> unit;
        std::deque<double> range;
        // Picks for trash_surge index that event's own short list, not DEBRIS_TYPES: pick 1 is the
        // boot, which sits at index 3 of the table.
        std::deque<std::int64_t> ints;
        std::string_view id;
        int tier;
        // Pins how many rolls a choice uses. An extra or missing draw would shift the later
        // results of a seeded generator even when the chosen row is right.
        int drawn;
    };
    // On the ordinary river the treasure chance is rolled first and compared strictly. A roll of
    // 0.0179 is under 0.018, so a second roll of 55.1 picks tier 2. A roll of exactly 0.018
    // misses, and the integer 6 then picks the table's seventh row, the coin. The branch edge is
    // strict in the same way: 0.7199 gives a branch, 0.72 a leaf.
    const Case cases[] = {
            {"rockfall needs no roll", "gorge_rockfall", {}, {}, {}, "gorge_rock", 0, 0},
            {"branch drift just below its edge", "forest_branch_drift", {0.7199}, {}, {}, "branch", 0, 1},
            {"branch drift at its edge brings a plank", "forest_branch_drift", {0.72}, {}, {}, "leaf", 0, 1},
            {"trash surge first pick", "trash_surge", {}, {}, {0}, "bottle", 0, 1},
            {"trash surge second pick", "trash_surge", {}, {}, {1}, "boot", 0, 1},
            {"trash surge third pick", "trash_surge", {}, {}, {2}, "glove", 0, 1},
            {"trash surge last pick", "trash_surge", {}, {}, {3}, "armor", 0, 1},
            {"ordinary river, treasure just below the chance", "none", {0.0179}, {55.1}, {}, "drift_treasure", 2, 2},
            {"ordinary river, at the chance no treasure", "none", {0.018}, {}, {6}, "coin", 0, 2},
            {"another event is the ordinary river", "valley_shallow_school", {0.5}, {}, {0}, "leaf", 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Copies the queues for each case, because drawing empties them and the cases are const.
        ScriptedRolls rolls{c.unit, c.range, c.ints};
        const DebrisTypeRecord& row = DebrisSpawnRules::choose_type_for_event(c.event_id, rolls);
        EXPECT_EQ(row.id, c.id);
        EXPECT_EQ(row.treasure_tier, c.tier);
        EXPECT_EQ(rolls.drawn, c.drawn);
    }
}

TEST(DebrisSpawnRules, NoTreasureDriftsDuringTheDebrisEvents) {
    // A fixed seed makes the long loops below repeat exactly from run to run.
    engine::RandomNumberGenerator rng(7);
    for (std::string_view event_id : {"trash_surge", "forest_branch_drift", "gorge_rockfall"}) {
        for (int i = 0; i < 3000; ++i) {
            ASSERT_FALSE(DebrisSpawnRules::choose_type_for_event(event_id, rng).is_drift_treasure()) << event_id;
        }
    }
    int treasures = 0;
    // Each treasure adds 1, as the bool converts to an int. At a chance of 0.018, 20000 tries give
    // about 360 on average, so a count of zero would mean the treasure branch is not reached.
    for (int i = 0; i < 20000; ++i)
        treasures += DebrisSpawnRules::choose_type_for_event("none", rng).is_drift_treasure();
    EXPECT_GT(treasures, 0) << "the ordinary river does bring treasure now and then";
}

TEST(DebrisSpawnRules, CapsAndBurstsFollowTheEvent) {
    struct Case {
        std::string_view event_id;
        int cap;
        int burst;
    };
    const Case cases[] = {{"none", 18, 0},
                          {"trash_surge", 32, 6},
                          {"forest_branch_drift", 38, 10},
                          {"gorge_rockfall", 42, 12},
                          {"valley_shallow_school", 18, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(DebrisSpawnRules::active_limit(c.event_id), c.cap) << c.event_id;
        EXPECT_EQ(DebrisSpawnRules::event_burst_count(c.event_id), c.burst) << c.event_id;
        // With nothing afloat the room under the cap exceeds the burst, so the seed count is the
        // full burst.
        EXPECT_EQ(DebrisSpawnRules::event_seed_count(c.event_id, 0), c.burst) << c.event_id;
    }
    // The cap of 32 less 30 afloat leaves room for 2, which is below the burst of 6.
    EXPECT_EQ(DebrisSpawnRules::event_seed_count("trash_surge", 30), 2) << "cut to the room under the cap";
    EXPECT_EQ(DebrisSpawnRules::event_seed_count("trash_surge", 32), 0);
    // The room would be 32 - 50 = -18, and the count has to stop at zero instead of going
    // negative.
    EXPECT_EQ(DebrisSpawnRules::event_seed_count("trash_surge", 50), 0) << "an overfull river seeds nothing";
    EXPECT_DOUBLE_EQ(DebrisSpawnRules::event_seed_progress(0), -0.015);
    // Together with the value at index 0 this fits an even step of 0.018: -0.015 + 2 * 0.018 =
    // 0.021.
    EXPECT_NEAR(DebrisSpawnRules::event_seed_progress(2), 0.021, 1e-12);
}

TEST(DebrisSpawnRules, SpawnIntervalFollowsTheRiversState) {
    struct Case {
        const char* label;
        std::function<void(RiverGameModel&)> setup;
        double interval;
    };
    // The result is a time between spawns, so a factor that multiplies it means less debris and
    // one that divides it means more. Two levels of reed_buffer give 4.5 * 1.128 = 5.076, while
    // inlet level 3 gives 4.5 / 1.24, about 3.63. Ecology at 10 leaves the base 4.5 unchanged, so
    // low values do not shorten the interval.
    const Case cases[] = {
            {"a fresh valley stream", [](RiverGameModel&) {}, 4.5},
            {"cleaner water brings less", [](RiverGameModel& m) { m.ecology_value = 70.0; }, 4.5 * 1.2},
            {"murky water brings no more than at 30", [](RiverGameModel& m) { m.ecology_value = 10.0; }, 4.5},
            {"a bigger inlet brings more", [](RiverGameModel& m) { m.inlet_level = 3; }, 4.5 / 1.24},
            {"reed buffers slow it", [](RiverGameModel& m) { m.ecology_project_levels["reed_buffer"] = 2; },
             4.5 * (1.0 + 2 * 0.064)},
            {"a trash surge", [](RiverGameModel& m) { m.current_event = "trash_surge"; },
             4.5 / TRASH_SURGE_DEBRIS_MULTIPLIER},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // A fresh model per case keeps one setup from adding to the next.
        RiverGameModel model;
        c.setup(model);
        EXPECT_NEAR(DebrisSpawnRules::spawn_interval(model), c.interval, 1e-9);
    }

    RiverGameModel forest;
    forest.current_watershed_id = "forest_bend";
    forest.ecology_project_levels["forest_shelter"] = 2;
    // The watershed factor is read from the model, so this checks that it is applied along with
    // the 1.1 for two shelter levels, not what its value is.
    EXPECT_NEAR(DebrisSpawnRules::spawn_interval(forest), 4.5 * forest.watershed_debris_interval_multiplier() * 1.1,
                1e-9);
}

// ---- The piece ----

TEST(RiverDebrisConfigure, CopiesTheRowAndFillsWhatIsMissing) {
    RiverDebris armor;
    // The piece is in no tree here, so configure has to work by itself. The direction {0, -2} must
    // come out at unit length, or drift_speed would no longer be the true speed.
    armor.configure(DEBRIS_TYPES[5], {10, 20}, 80.0, 0.25, {0, -2}, 700.0);
    EXPECT_EQ(armor.debris_id, "armor");
    EXPECT_EQ(armor.debris_name, "锈甲片");
    EXPECT_DOUBLE_EQ(armor.blockage_amount, 26.0);
    EXPECT_EQ(armor.treasure_tier, 0);
    EXPECT_DOUBLE_EQ(armor.drift_speed, 80.0);
    EXPECT_EQ(armor.drift_direction, (Vector2{0, -1}));
    EXPECT_DOUBLE_EQ(armor.get_exit_distance(), 700.0);
    EXPECT_DOUBLE_EQ(armor.get_phase(), 0.25);
    EXPECT_DOUBLE_EQ(armor.get_visual_scale(), 1.15);
    EXPECT_EQ(armor.get_spawn_position(), (Vector2{10, 20}));
    // The undisturbed position starts at the spawn point; drifting moves it on from there.
    EXPECT_EQ(armor.get_base_position(), (Vector2{10, 20}));
    EXPECT_EQ(armor.get_color(), *Color::from_hex("#c78945"));
    EXPECT_FALSE(armor.is_drift_treasure());

    RiverDebris chest;
    chest.configure(DRIFT_TREASURE_TYPES[3], {0, 0}, 60.0, 0.0);
    EXPECT_TRUE(chest.is_drift_treasure());
    EXPECT_EQ(chest.treasure_tier, 4);
    EXPECT_DOUBLE_EQ(chest.blockage_amount, 0.0);

    // A row with unusable values: the zero scale becomes 1, the negative tier becomes 0 and the
    // colour that does not parse becomes the common debris colour. The fallback name is a text of
    // its own, not the leaf row's name. The zero direction passed below cannot be normalised, so
    // it turns into a drift to the right.
    DebrisTypeRecord bare{"", "", 3.0, "", 0.0, -2, 0.0, "not a colour"};
    RiverDebris odd;
    odd.configure(bare, {0, 0}, 60.0, 0.0, {0, 0});
    EXPECT_EQ(odd.debris_id, "leaf");
    EXPECT_EQ(odd.debris_name, "落叶");
    EXPECT_EQ(odd.treasure_tier, 0);
    EXPECT_DOUBLE_EQ(odd.get_visual_scale(), 1.0);
    EXPECT_EQ(odd.get_color(), *Color::from_hex("#c78945"));
    EXPECT_EQ(odd.drift_direction, (Vector2{1, 0})) << "a piece without a direction still leaves the river";
}

TEST_F(RiverDebrisTest, DriftsAlongItsLineWithASwayAndAWobble) {
    struct Case {
        Vector2 direction;
        double speed;
        double phase;
        double delta;
    };
    // Covers a level, a slanted and a backward course with small and large steps. For the second,
    // {3, 4} normalises to (0.6, 0.8), so 88 * 0.05 = 4.4 px moves the base by (2.64, 3.52). The
    // phase goes from 0.3 to 0.41.
    const Case cases[] = {{{1, 0}, 72, 0.0, FRAME}, {{3, 4}, 88, 0.3, 0.05}, {{-1, -1}, 58, -0.3, 0.5}};
    for (const Case& c : cases) {
        RiverDebris* debris = add_debris(DEBRIS_TYPES[0], {400, 300}, c.speed, c.direction, 1e9, c.phase);
        const Vector2 direction = c.direction.normalized();
        app.step(c.delta);
        // The phase advances before it is used, so the sway and rotation checked below belong to
        // the new phase, not the one passed in.
        const double phase = c.phase + 2.2 * c.delta;
        const Vector2 base = Vector2{400, 300} + direction * (c.speed * c.delta);
        EXPECT_NEAR(debris->get_phase(), phase, 1e-12);
        EXPECT_NEAR(debris->get_base_position().x, base.x, 1e-9);
        EXPECT_NEAR(debris->get_base_position().y, base.y, 1e-9);
        // The sway is an offset laid over the base position and is not added into it. If it were,
        // the path would wander off its line.
        const Vector2 sway = debris->get_position() - base;
        // The direction turned by a quarter, so the sway of up to 7 px goes across the course and
        // does not change the progress along it.
        const Vector2 normal{-direction.y, direction.x};
        EXPECT_NEAR(sway.x, normal.x * std::sin(phase) * 7.0, 1e-9);
        EXPECT_NEAR(sway.y, normal.y * std::sin(phase) * 7.0, 1e-9);
        // The wobble swings at most 0.18 radians about the heading, and at 0.7 of the phase it
        // runs slower than the sway.
        EXPECT_NEAR(debris->get_rotation(), direction.angle() + 0.18 * std::sin(0.7 * phase), 1e-12);
        debris->queue_free();
    }
}

TEST_F(RiverDebrisTest, EscapesOncePastItsExitWithItsNameAndIsGoneAfterTheFrame) {
    RiverDebris* debris = add_debris(DEBRIS_TYPES[3], {0, 300}, 60.0, {1, 0}, 100.0);
    // Turns false once the piece is deleted, which the raw pointer cannot show.
    NodeRef<RiverDebris> ref(debris);
    std::vector<std::string> names;
    debris->escaped.connect([&](std::string name) { names.push_back(std::move(name)); });

    int frame = 0;
    // The piece needs about 100 frames to cover its 100 px; the limit of 400 only keeps a piece
    // that never leaves from hanging the test.
    while (ref && frame < 400) {
        app.step(FRAME);
        ++frame;
        if (ref) {
            // Checked only while the piece still exists, so a signal sent in a frame that the
            // piece survives would fail here.
            EXPECT_TRUE(names.empty()) << "still drifting at frame " << frame;
        }
    }
    // From here on debris points at a deleted node, so the remaining checks use only the reference
    // and the collected names.
    ASSERT_FALSE(ref) << "removed at the end of the frame it escaped in";
    // Comparing the whole list also proves that the signal fired exactly once.
    EXPECT_EQ(names, std::vector<std::string>{"旧靴子"});
    // About 100 px at 60 px/s, give or take the sway's reach along a straight course (none).
    EXPECT_NEAR(frame * FRAME, 100.0 / 60.0, 2 * FRAME);
}

TEST_F(RiverDebrisTest, APieceTakenByANetNeverEscapesAndLeavesAtTheFramesEnd) {
    RiverDebris* debris = add_debris(DEBRIS_TYPES[0], {0, 300}, 60.0, {1, 0}, 1.0);
    NodeRef<RiverDebris> ref(debris);
    int escapes = 0;
    debris->escaped.connect([&](const std::string&) { ++escapes; });
    // Marks the piece as leaving straight away, but the node itself stays until the deletion step
    // of the next frame.
    debris->caught_by_net();
    EXPECT_TRUE(debris->is_leaving());
    EXPECT_EQ(container->get_child_count(), 1) << "stays counted until the deletion step";
    // At 60 px/s this step would carry the piece 60 px, well beyond its exit at 1 px, so a missing
    // check for leaving would show up as an escape.
    app.step(1.0); // far past its exit
    EXPECT_FALSE(ref);
    EXPECT_EQ(escapes, 0);
    EXPECT_EQ(container->get_child_count(), 0);
}

TEST_F(RiverDebrisTest, EntersWithANearestSpriteAtItsScaleSharingOnePicturePerPath) {
    const DebrisTypeRecord row = row_with_picture(DEBRIS_TYPES[1], SOME_PICTURE);
    RiverDebris* first = add_debris(row);
    RiverDebris* second = add_debris(row);
    // No frame has been stepped yet, so the sprite has to be made on entering the tree.
    ASSERT_EQ(first->get_child_count(), 1);
    const engine::Sprite2D* sprite = first->get_sprite();
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->get_texture_filter(), engine::TextureFilter::Nearest);
    EXPECT_EQ(sprite->get_scale(), (Vector2{1.2, 1.2}));
    ASSERT_NE(first->get_texture(), nullptr);
    EXPECT_EQ(sprite->get_texture(), first->get_texture());
    // Compares the pointers: two pieces with the same path must share a single loaded texture.
    EXPECT_EQ(second->get_texture(), first->get_texture()) << "one picture for every piece of the path";

    // Without a picture the sprite child still exists and merely holds no texture, so get_sprite()
    // can be used either way.
    RiverDebris* missing = add_debris(row_with_picture(DEBRIS_TYPES[1], NO_PICTURE));
    EXPECT_EQ(missing->get_texture(), nullptr);
    EXPECT_EQ(missing->get_sprite()->get_texture(), nullptr);
}

TEST_F(RiverDebrisTest, PaintsAShapeOfItsKindOnlyWhenThePictureIsMissing) {
    using K = DrawCommandKind;
    struct Case {
        const char* label;
        DebrisTypeRecord row;
        std::vector<K> kinds;
    };
    // A treasure paints its glow first: a circle, an arc and two lines per tier. If its picture is
    // missing, the leaf shape follows on top, which is why the tier 1 chest ends in a polygon and
    // a line. An ordinary piece with a picture records nothing, as its sprite does the showing.
    const Case cases[] = {
            {"plank with picture", row_with_picture(DEBRIS_TYPES[0], SOME_PICTURE), {}},
            {"plank without", row_with_picture(DEBRIS_TYPES[0], NO_PICTURE), {K::ColoredPolygon, K::Line}},
            {"bottle without", row_with_picture(DEBRIS_TYPES[1], NO_PICTURE), {K::Rect, K::Rect, K::Rect}},
            {"branch without", row_with_picture(DEBRIS_TYPES[2], NO_PICTURE), {K::Line, K::Line, K::Line}},
            {"boot without draws a leaf", row_with_picture(DEBRIS_TYPES[3], NO_PICTURE), {K::ColoredPolygon, K::Line}},
            {"tier 2 chest with picture",
             row_with_picture(DRIFT_TREASURE_TYPES[1], SOME_PICTURE),
             {K::Circle, K::Arc, K::Line, K::Line, K::Line, K::Line}},
            {"tier 1 chest without picture",
             row_with_picture(DRIFT_TREASURE_TYPES[0], NO_PICTURE),
             {K::Circle, K::Arc, K::Line, K::Line, K::ColoredPolygon, K::Line}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        RiverDebris* debris = add_debris(c.row);
        // Painting happens during a frame, so the command list is read only after one step.
        app.step(FRAME);
        EXPECT_EQ(kinds_of(debris), c.kinds);
        const auto& commands = debris->get_draw_list().commands();
        // Guards commands[0]: the list is empty for a pictured plank, and for a treasure the first
        // command is the glow rather than the shape.
        if (!debris->get_texture() && !debris->is_drift_treasure()) {
            // The shape is drawn at the picture's scale, in the row's colour.
            EXPECT_EQ(commands[0].color, *Color::from_hex("#c78945"));
            EXPECT_NEAR(commands[0].transform.get_scale().x, c.row.visual_scale, 1e-12);
        }
        debris->queue_free();
    }
}

TEST_F(RiverDebrisTest, TreasureGlowTakesItsTiersColourAndStrength) {
    struct Case {
        int tier;
        const char* color;
    };
    const Case cases[] = {{1, "#c18a58"}, {2, "#dc8051"}, {3, "#b8d9ed"}, {4, "#ffe06b"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tier);
        const DebrisTypeRecord row = row_with_picture(DRIFT_TREASURE_TYPES[std::size_t(c.tier - 1)], SOME_PICTURE);
        RiverDebris* chest = add_debris(row);
        app.step(FRAME);
        const auto& commands = chest->get_draw_list().commands();
        // Stops here on a wrong count, because the checks below index into the list. Each sparkle
        // is two lines, so tier 3 gives 2 + 2 * 3 = 8 commands.
        ASSERT_EQ(commands.size(), 2u + 2u * std::size_t(c.tier)) << "one sparkle per tier";
        const Color glow = *Color::from_hex(c.color);
        // Uses the phase as it stands after the step, the one the paint used. After one frame it
        // is 2.2 / 60, about 0.0367, so the pulse is about 1.0105 and the circle measures about
        // 31.33 across.
        const double pulse = 1.0 + 0.12 * std::sin(2.4 * chest->get_phase());
        EXPECT_NEAR(commands[0].rect.size.x, 31.0 * pulse, 1e-9);
        // Higher tiers glow more strongly: the circle's alpha rises from 0.125 at tier 1 to 0.2 at
        // tier 4, and the ring's from 0.42 to 0.66.
        EXPECT_NEAR(commands[0].color.a, 0.1 + 0.025 * c.tier, 1e-6);
        EXPECT_NEAR(commands[0].color.r, glow.r, 1e-6);
        EXPECT_NEAR(commands[1].rect.size.x, 36.0 * pulse, 1e-9);
        EXPECT_NEAR(commands[1].color.a, 0.34 + 0.08 * c.tier, 1e-6);
        EXPECT_DOUBLE_EQ(commands[1].width, 2.0);
        // The sparkles begin at index 2, after the circle and the ring, in a lighter shade of the
        // glow.
        EXPECT_EQ(commands[2].color, glow.lightened(0.28f));
        chest->queue_free();
    }
}

TEST_F(RiverDebrisTest, OnlyTreasuresRepaintAsTheyDrift) {
    RiverDebris* plank = add_debris(row_with_picture(DEBRIS_TYPES[0], NO_PICTURE));
    RiverDebris* chest = add_debris(row_with_picture(DRIFT_TREASURE_TYPES[2], SOME_PICTURE));
    step_frames(10);
    // Drift and wobble move the node without changing its shape, so a plank keeps its first
    // painting. A treasure's glow pulses with the phase and has to be painted again each frame.
    EXPECT_EQ(plank->get_draw_count(), 1u);
    // A lower bound, so an extra repaint around entering the tree does not fail the test.
    EXPECT_GE(chest->get_draw_count(), 10u);
}
