/*
 * Drives a river boss by hand through its whole life: configuration, swimming in, roaming,
 * attacking, being hit and dying. A headless scene tree holds one container for bosses and one for
 * fish, and time passes only when a test steps the app, so durations can be checked to the frame.
 * Attacks are watched through the boss's signals, while abilities are called directly with a
 * context built from the fixture's model, fish, generator and river mapping. Sprite sheets are
 * written to a temporary folder when a test needs real frames. Nodes queued for removal disappear
 * during a step, so tests hold a node reference wherever a boss or fish may vanish.
 */
#include "game/scene/river_boss.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "engine/app/headless_app.h"
#include "engine/core/math.h"
#include "engine/core/random_number_generator.h"
#include "engine/render/canvas.h"
#include "engine/render/font.h"
#include "engine/scene/node_ref.h"
#include "engine/scene/scene_tree.h"
#include "engine/scene/sprite_2d.h"
#include "engine/scene/viewport.h"
#include "game/art/boss_skill_fx.h"
#include "game/model/boss_definition.h"
#include "game/model/river_game_model.h"
#include "game/scene/river_fish.h"

using engine::Color;
using engine::DrawCommandKind;
using engine::NodeRef;
using engine::Vector2;
using State = RiverBoss::State;

namespace {

constexpr double FRAME = 1.0 / 60.0;
constexpr Vector2 CENTER{600, 400};
// The entry point lies 800 px upstream of the arena's centre, as the arena direction used below
// points towards positive x.
constexpr Vector2 UPSTREAM{-200, 400};

const BossDefinition& row(std::string_view watershed_id) {
    for (const BossDefinition& boss : BOSS_DEFINITIONS) {
        if (boss.watershed_id == watershed_id) return boss;
    }
    // An id that matches no row gives the first boss of the table, so the function always has a
    // valid reference to return.
    return BOSS_DEFINITIONS[0];
}
// These refer to the shared rows themselves, so a test that needs different textures or facing
// copies the row first.
const BossDefinition& VALLEY = row("valley_stream");
const BossDefinition& FOREST = row("forest_bend");
const BossDefinition& SNOW = row("snow_source");
const BossDefinition& GORGE = row("stone_gorge");
const BossDefinition& WETLAND = row("wetland_reach");

// A river with a boss container and a fish container over the same space, stepped by hand.
class RiverBossTest : public ::testing::Test {
protected:
    // Only tests that wrote a sheet have a folder to remove.
    void TearDown() override {
        if (!sheet_dir.empty()) std::filesystem::remove_all(sheet_dir);
    }

    // The boss is configured, and its entry begun, before it joins the tree. The container then
    // owns it, and the returned pointer is only for looking at and calling it.
    RiverBoss* add_boss(const BossDefinition& definition, bool entering = false) {
        auto boss = std::make_unique<RiverBoss>();
        boss->configure(definition, CENTER, {1, 0}, {0, 1});
        boss->arena_half_width = 100.0;
        if (entering) boss->begin_entry(UPSTREAM);
        return boss_container->add_child(std::move(boss));
    }
    RiverFish* add_fish(Vector2 position) {
        auto fish = std::make_unique<RiverFish>();
        fish->configure(position, 0.0, RiverFishType{}, false, 0.0, {1, 0}, 1e9);
        return fish_container->add_child(std::move(fish));
    }
    // Steps until the predicate holds; the frames it took, or -1.
    int step_until(const std::function<bool()>& predicate, int max_frames, double delta = FRAME) {
        // A step comes before each check, so a condition that already holds still costs one frame.
        // A success is therefore at least 1, which is why callers compare with zero.
        for (int i = 1; i <= max_frames; ++i) {
            app.step(delta);
            if (predicate()) return i;
        }
        return -1;
    }
    void step_into_attack(RiverBoss* boss) {
        // A failed ASSERT leaves only this helper, not the test that called it. The limit of 2000
        // frames is about 33 s, several times the 6.8 s interval of the valley boss.
        ASSERT_GT(step_until([&] { return boss->get_state() == State::Attack; }, 2000), 0);
    }
    // The river mapping is a straight line: progress 0 to 1 runs from x 0 to 1200 with the middle
    // at y 400, so progress 0.5 without offset is the arena's centre. Model and generator are
    // shared by reference with the fixture.
    BossAbilityContext context() {
        return {model, fish_container, rng, [](double progress, double lateral) {
                    return Vector2{progress * 1200.0, 400.0 + lateral};
                }};
    }

    // A sheet of `frames` 48 px frames whose figure's top row is `top`, written where the cache can read it.
    std::string write_sheet(const std::string& name, int frames, int top = 0) {
        // The folder is made on first use. Process id and test name are part of its name, so tests
        // running at the same time do not overwrite each other's sheets.
        if (sheet_dir.empty()) {
            sheet_dir = std::filesystem::temp_directory_path() /
                        ("velmora-boss-test-" + std::to_string(::getpid()) + "-" +
                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
            std::filesystem::create_directories(sheet_dir);
        }
        const int width = 48 * frames;
        // All pixels start fully transparent, and the loop makes every row from the chosen top
        // downwards opaque. That gives the sheet a known highest visible row.
        std::vector<std::uint8_t> rgba(std::size_t(width) * 48 * 4, 0);
        for (int y = top; y < 48; ++y) {
            for (int x = 0; x < width; ++x) rgba[(std::size_t(y) * width + x) * 4 + 3] = 255;
        }
        // The surface uses the vector's memory without copying it, so the vector must live until
        // the surface has been freed.
        SDL_Surface* surface =
                SDL_CreateRGBSurfaceWithFormatFrom(rgba.data(), width, 48, 32, width * 4, SDL_PIXELFORMAT_RGBA32);
        const std::string path = (sheet_dir / name).string();
        EXPECT_EQ(IMG_SavePNG(surface, path.c_str()), 0);
        SDL_FreeSurface(surface);
        return path;
    }

    // The app is declared before the containers because their initialisers use its tree. The tree
    // owns both containers.
    engine::HeadlessApp app;
    engine::Node2D* fish_container = app.get_tree().get_root()->make_child<engine::Node2D>("fish_container");
    engine::Node2D* boss_container = app.get_tree().get_root()->make_child<engine::Node2D>("boss_container");
    RiverGameModel model;
    // A fixed seed makes any random choice of an ability the same on every run.
    engine::RandomNumberGenerator rng{11};
    std::filesystem::path sheet_dir;
};

} // namespace

// ---- Configuration ----

TEST(RiverBossConfigure, TakesItsRowOrTheDefaultsOfWhatIsMissing) {
    // These bosses are never put into a tree, so the values come from configuring alone.
    RiverBoss valley;
    std::vector<std::pair<double, double>> reported;
    // Connected before the boss is configured, because the first health report is sent during that
    // call, and exactly one is expected.
    valley.health_changed.connect([&](double current, double maximum) { reported.emplace_back(current, maximum); });
    // The two axes have lengths 2 and 3 on purpose: the boss must store them as unit vectors, or
    // its distances in the arena would be stretched.
    valley.configure(VALLEY, CENTER, {2, 0}, {0, 3});
    EXPECT_EQ(valley.boss_id, "valley_devourer");
    EXPECT_EQ(valley.boss_name, "鳄龟兽");
    EXPECT_EQ(valley.ability_id, "devour");
    EXPECT_DOUBLE_EQ(valley.maximum_health, 2200.0);
    EXPECT_DOUBLE_EQ(valley.health, 2200.0);
    EXPECT_DOUBLE_EQ(valley.attack_interval, 6.8);
    EXPECT_DOUBLE_EQ(valley.move_speed, 34.0);
    EXPECT_DOUBLE_EQ(valley.visual_scale, 6.0);
    EXPECT_DOUBLE_EQ(valley.hit_radius, 94.0);
    EXPECT_EQ(valley.arena_direction, (Vector2{1, 0}));
    EXPECT_EQ(valley.arena_normal, (Vector2{0, 1}));
    EXPECT_EQ(valley.get_position(), CENTER);
    EXPECT_EQ(valley.target_position, CENTER);
    EXPECT_EQ(reported, (std::vector<std::pair<double, double>>{{2200.0, 2200.0}}));

    // Everything but the scale is left empty, so each value checked below shows what the boss
    // falls back on.
    BossDefinition bare;
    bare.visual_scale = 3.0;
    RiverBoss odd;
    // Zero vectors have no direction, so the boss must use the plain x and y axes in their place.
    odd.configure(bare, {}, {}, {});
    EXPECT_EQ(odd.boss_id, "boss");
    EXPECT_EQ(odd.boss_name, "河中巨兽");
    EXPECT_EQ(odd.ability_id, "devour");
    EXPECT_DOUBLE_EQ(odd.maximum_health, 100.0);
    EXPECT_DOUBLE_EQ(odd.attack_interval, 7.0);
    EXPECT_DOUBLE_EQ(odd.move_speed, 38.0);
    // The hit radius goes with the scale: 47 here at scale 3, and 94 for the valley boss at scale
    // 6.
    EXPECT_DOUBLE_EQ(odd.hit_radius, 47.0);
    EXPECT_EQ(odd.arena_direction, (Vector2{1, 0}));
    EXPECT_EQ(odd.arena_normal, (Vector2{0, 1}));
}

TEST_F(RiverBossTest, HealthBarFloatsAboveTheIdleSheetsHighestVisibleRow) {
    // The idle figure starts at row 6 and the walking one at row 0, so a bar placed by the wrong
    // sheet would end up at another height.
    const std::string idle = write_sheet("Idle.png", 4, 6);
    const std::string walk = write_sheet("Walk.png", 6);
    BossDefinition definition = VALLEY;
    definition.textures = {idle, walk, "", "", ""};
    RiverBoss* boss = add_boss(definition);
    // Row 6 of a 48 px frame lies 18 px above its middle. At scale 6 that is 108 px, and a gap of
    // 28 px puts the bar at -136.
    EXPECT_DOUBLE_EQ(boss->health_bar_y, (6.0 - 24.0) * 6.0 - 28.0);
    ASSERT_NE(boss->get_sprite(), nullptr);
    // The number of frames follows from the sheet's size: 192 px wide at 48 px per frame makes
    // four.
    EXPECT_EQ(boss->get_sprite()->get_hframes(), 4);
    EXPECT_EQ(boss->get_sprite()->get_texture_filter(), engine::TextureFilter::Nearest);
    EXPECT_EQ(boss->get_sprite()->get_scale(), (Vector2{6, 6}));

    BossDefinition without = VALLEY;
    without.textures = {"art/BOSS/none/Idle.png", "", "", "", ""};
    EXPECT_DOUBLE_EQ(add_boss(without)->health_bar_y, -100.0) << "no sheet, the bar keeps its default height";
}

// ---- Entry ----

TEST_F(RiverBossTest, SwimsInUntouchableWithItsClockStoppedThenEntersTheArenaOnce) {
    // Covers the swim from the entry point to the arena, the single arrival signal, and the return
    // of normal rules afterwards.
    RiverBoss* boss = add_boss(VALLEY, true);
    int arrivals = 0;
    boss->entered_arena.connect([&](RiverBoss* arrived) {
        EXPECT_EQ(arrived, boss);
        ++arrivals;
    });
    EXPECT_EQ(boss->get_state(), State::Enter);
    // The boss stops 126 px upstream of the centre, at x 474.
    EXPECT_EQ(boss->entry_target, (Vector2{600 - 126, 400}));
    const double delta = 1.0 / 30.0;
    Vector2 last = boss->get_position();
    int frames = 0;
    while (boss->entering && frames < 1000) {
        // A hit is tried on every frame of the swim. None may do damage, and the health checked
        // after the loop confirms it.
        EXPECT_DOUBLE_EQ(boss->take_hand_net_damage(20.0), 0.0);
        app.step(delta);
        ++frames;
        // At 190 px per second a frame of a thirtieth allows about 6.3 px, so a jump to the target
        // would fail here.
        EXPECT_LE(boss->get_position().distance_to(last), 190.0 * delta + 1e-9);
        last = boss->get_position();
        // The step may have been the arriving one, after which the rules of the entry no longer
        // apply.
        if (boss->entering) {
            EXPECT_DOUBLE_EQ(boss->attack_elapsed, 0.0);
            EXPECT_FALSE(boss->get_sprite()->is_flipped_h()) << "faces downstream";
            EXPECT_FLOAT_EQ(boss->get_sprite()->get_modulate().a, 1.0f) << "shown whole while swimming in";
        }
    }
    EXPECT_DOUBLE_EQ(boss->health, 2200.0);
    EXPECT_EQ(arrivals, 1);
    EXPECT_EQ(boss->get_position(), boss->entry_target);
    EXPECT_EQ(boss->get_state(), State::Idle);
    EXPECT_FALSE(boss->untargetable);
    // From x -200 to 474 is 674 px, which takes about 3.55 s at 190 px per second; one frame of
    // rounding is allowed.
    EXPECT_NEAR(frames * delta, 674.0 / 190.0, delta);
    app.step(delta);
    EXPECT_EQ(arrivals, 1);
    EXPECT_DOUBLE_EQ(boss->take_hand_net_damage(20.0), 20.0);

    BossDefinition mirrored = VALLEY;
    mirrored.faces_left = true;
    RiverBoss* left_facing = add_boss(mirrored, true);
    app.step(delta);
    EXPECT_TRUE(left_facing->get_sprite()->is_flipped_h()) << "artwork facing left is mirrored to face downstream";
}

// ---- Hand-net damage ----

TEST_F(RiverBossTest, HandNetDamageFollowsTheBosssDefence) {
    // Each case puts a fresh boss into one state, then compares the damage reported with the
    // health really lost.
    struct Case {
        const char* label;
        std::function<void(RiverBoss&)> setup;
        double base;
        double dealt;
    };
    // The guard lets 35 percent through, so 20 becomes 7. A killing blow reports the full 20 even
    // though only 5 health was left.
    const Case cases[] = {
            {"a plain hit", [](RiverBoss&) {}, 20.0, 20.0},
            {"guard up", [](RiverBoss& b) { b.defense_active = true; }, 20.0, 7.0},
            {"untargetable", [](RiverBoss& b) { b.untargetable = true; }, 20.0, 0.0},
            {"swimming in", [](RiverBoss& b) { b.begin_entry(UPSTREAM); }, 20.0, 0.0},
            {"dying", [](RiverBoss& b) { b.take_hand_net_damage(1e9); }, 20.0, 0.0},
            {"no damage asked", [](RiverBoss&) {}, 0.0, 0.0},
            {"negative damage", [](RiverBoss&) {}, -5.0, 0.0},
            {"a killing blow deals all it has", [](RiverBoss& b) { b.health = 5.0; }, 20.0, 20.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        RiverBoss* boss = add_boss(VALLEY);
        c.setup(*boss);
        // Read after the setup, since that may already have lowered the health, to zero in the
        // dying case.
        const double before = boss->health;
        EXPECT_NEAR(boss->take_hand_net_damage(c.base), c.dealt, 1e-9);
        // Health stops at zero, which is where it can differ from the damage reported.
        EXPECT_NEAR(boss->health, std::max(0.0, before - c.dealt), 1e-9);
        boss->queue_free();
    }
}

// Being hit must not interrupt the boss: the guard, the attack and the state stay, and only a
// short tint shows the hit.
TEST_F(RiverBossTest, GuardHoldsThroughItsAttackAndAHitOnlyTintsTheBoss) {
    RiverBoss* boss = add_boss(SNOW);
    step_into_attack(boss);
    EXPECT_TRUE(boss->defense_active);
    EXPECT_NEAR(boss->take_hand_net_damage(20.0), 7.0, 1e-9);
    EXPECT_TRUE(boss->defense_active) << "the hit leaves the guard up";
    EXPECT_EQ(boss->get_state(), State::Attack) << "and the attack running";
    EXPECT_DOUBLE_EQ(boss->get_hit_flash(), 0.1);
    // The tint goes above 1 in red and green, which brightens the sprite instead of only colouring
    // it.
    EXPECT_EQ(boss->get_sprite()->get_modulate(), (Color{1.7f, 1.4f, 1.0f, 1.0f}));
    ASSERT_GT(step_until([&] { return boss->get_state() != State::Attack; }, 100), 0);
    // The guard falls on the very frame the attack ends, with the new state's clock at zero, so
    // the next hit does full damage again.
    EXPECT_FALSE(boss->defense_active);
    EXPECT_NEAR(boss->get_state_elapsed(), 0.0, 1e-12);
    EXPECT_EQ(boss->get_sprite()->get_modulate(), engine::colors::WHITE);
    EXPECT_DOUBLE_EQ(boss->take_hand_net_damage(20.0), 20.0);
}

// Stealth has two sides that must begin and end together: the faded sprite that the player sees
// and the refusal of damage.
TEST_F(RiverBossTest, StealthHidesTheBossForItsAttack) {
    RiverBoss* boss = add_boss(GORGE);
    step_into_attack(boss);
    EXPECT_TRUE(boss->untargetable);
    EXPECT_FLOAT_EQ(boss->get_sprite()->get_modulate().a, 0.34f);
    EXPECT_DOUBLE_EQ(boss->take_hand_net_damage(20.0), 0.0);
    ASSERT_GT(step_until([&] { return boss->get_state() != State::Attack; }, 100), 0);
    EXPECT_FALSE(boss->untargetable);
    EXPECT_FLOAT_EQ(boss->get_sprite()->get_modulate().a, 1.0f);
}

// ---- Ability clock and attacks ----

TEST_F(RiverBossTest, EachAttackFiresItsAbilityOnceWhateverTheHits) {
    RiverBoss* boss = add_boss(VALLEY);
    std::vector<double> fired_at;
    double clock = 0.0;
    boss->attack_requested.connect([&](RiverBoss* attacker, std::string ability) {
        EXPECT_EQ(attacker, boss);
        EXPECT_EQ(ability, "devour");
        EXPECT_EQ(attacker->get_state(), State::Attack);
        // The ability fires 0.28 s into the attack and not at its start.
        EXPECT_GE(attacker->get_state_elapsed(), 0.28);
        fired_at.push_back(clock);
    });
    // Three ability periods with a hand-net hit every frame.
    for (int i = 0; i < int(3 * 6.8 / FRAME) + 60; ++i) {
        // A hit of 1 per frame adds up to less than 1300 over the run, so a boss with 2200 health
        // survives all three attacks.
        boss->take_hand_net_damage(1.0);
        app.step(FRAME);
        clock += FRAME;
    }
    ASSERT_EQ(fired_at.size(), 3u);
    // The first shot comes after one full interval plus the 0.28 s lead. The later ones are only
    // 6.8 s apart, so the ability clock keeps running during an attack and the lead is not added
    // again.
    EXPECT_NEAR(fired_at[0], 6.8 + 0.28, 2 * FRAME);
    EXPECT_NEAR(fired_at[1] - fired_at[0], 6.8, 2 * FRAME);
    EXPECT_NEAR(fired_at[2] - fired_at[1], 6.8, 2 * FRAME);
}

TEST_F(RiverBossTest, RoamsTheSameRouteEveryTimeItEntersInsideItsArena) {
    // Plays one boss for up to 10 s or four targets and returns the places it chose to swim to.
    auto route = [&] {
        RiverBoss* boss = add_boss(FOREST);
        std::vector<Vector2> targets;
        State previous = boss->get_state();
        for (int i = 0; i < 600 && targets.size() < 4; ++i) {
            app.step(FRAME);
            // Recorded only on the change into moving, so each trip counts once and not on every
            // frame it lasts.
            if (boss->get_state() == State::Move && previous != State::Move) targets.push_back(boss->target_position);
            previous = boss->get_state();
        }
        boss->queue_free();
        // A step of no time carries out the removal, so the second run does not share the arena
        // with the first boss.
        app.step(0.0);
        return targets;
    };
    const std::vector<Vector2> first = route();
    ASSERT_GE(first.size(), 2u);
    EXPECT_EQ(route(), first);
    for (Vector2 target : first) {
        // The arena reaches 360 px from its centre along the river, and across it the half width
        // of 100 px set by the fixture.
        EXPECT_LE(std::abs(target.x - CENTER.x), 360.0);
        EXPECT_LE(std::abs(target.y - CENTER.y), 100.0);
    }
}

TEST_F(RiverBossTest, MovesAtItsSpeedFacingItsHeading) {
    RiverBoss* boss = add_boss(VALLEY);
    // Starting a dash is a direct way into the moving state with a chosen target; clearing the
    // flag then leaves an ordinary move.
    boss->start_dash(CENTER + Vector2{-200, 0}); // upstream
    boss->dashing = false;                       // a plain move at 34 px/s
    app.step(0.5);
    // Half a second at 34 px per second is 17 px.
    EXPECT_NEAR(boss->get_position().x, CENTER.x - 17.0, 1e-9);
    EXPECT_TRUE(boss->get_sprite()->is_flipped_h()) << "mirrored when moving upstream";
    // The boss is still far from its first target and therefore still moving, so a new target
    // alone turns it round.
    boss->target_position = CENTER + Vector2{200, 0};
    app.step(0.5);
    EXPECT_FALSE(boss->get_sprite()->is_flipped_h());
}

TEST_F(RiverBossTest, ADashIsClampedIntoTheArenaAndTravelledAtSixTimesSpeed) {
    struct Case {
        Vector2 destination;
        Vector2 clamped;
    };
    // The arena spans x 240 to 960 and y 300 to 500. The first two destinations are pulled back to
    // its corners, and the third lies inside and stays as it is.
    const Case cases[] = {{{5000, 5000}, {960, 500}}, {{-100, 0}, {240, 300}}, {{700, 420}, {700, 420}}};
    for (const Case& c : cases) {
        RiverBoss* boss = add_boss(FOREST);
        boss->start_dash(c.destination);
        EXPECT_EQ(boss->target_position, c.clamped);
        EXPECT_TRUE(boss->dashing);
        EXPECT_EQ(boss->get_state(), State::Move);
        const Vector2 before = boss->get_position();
        app.step(0.1);
        // The forest boss covers 58 times 6 times 0.1, or 34.8 px, in this step, or less if the
        // target is nearer.
        const double expected = std::min(58.0 * 6.0 * 0.1, before.distance_to(c.clamped));
        EXPECT_NEAR(boss->get_position().distance_to(before), expected, 1e-9) << "no jump";
        boss->queue_free();
    }
}

// ---- Abilities ----

TEST(RiverBossAbilities, ReachLimitsAndThefts) {
    // These are static functions of the ability's name, so no boss is needed. An unknown name gets
    // the common radius of 270 px and eats nothing.
    struct Reach {
        std::string_view ability;
        double radius;
        int eats;
    };
    const Reach reaches[] = {{"devour", 340, 24}, {"plunder", 270, 12}, {"dash", 270, 6},
                             {"guard", 270, 0},   {"stealth", 270, 0},  {"unknown", 270, 0}};
    for (const Reach& r : reaches) {
        EXPECT_DOUBLE_EQ(RiverBoss::ability_radius(r.ability), r.radius) << r.ability;
        EXPECT_EQ(RiverBoss::ability_eat_limit(r.ability), r.eats) << r.ability;
    }
    struct Theft {
        std::string_view ability;
        std::int64_t coins;
        std::int64_t stolen;
    };
    // The stealth cases fit 2.5 percent with a minimum of 25, and the plunder cases 7 percent with
    // a minimum of 80, both limited to the coins at hand. So 1020 coins give 25.5, rounded to 26,
    // and plundering 1000 takes 80 because 7 percent is only 70. A negative balance loses nothing.
    const Theft thefts[] = {{"stealth", 100, 25},   {"stealth", 10, 10},     {"plunder", 1000, 80},
                            {"plunder", 5000, 350}, {"stealth", 10000, 250}, {"stealth", 1020, 26},
                            {"plunder", 50, 50},    {"stealth", 0, 0},       {"plunder", -40, 0},
                            {"devour", 5000, 0}};
    for (const Theft& t : thefts) {
        EXPECT_EQ(RiverBoss::theft_amount(t.ability, t.coins), t.stolen) << t.ability << " " << t.coins;
    }
}

TEST_F(RiverBossTest, DevourEatsUpToItsLimitWithinReachAndHealsUpToTheMaximum) {
    RiverBoss* boss = add_boss(VALLEY);
    EXPECT_NEAR(boss->devour_heal_per_fish(), 8.8, 1e-12);
    std::vector<NodeRef<RiverFish>> near;
    // The fish spiral outwards to 290 px, so all thirty are within the reach of 340 px and only
    // the limit of 24 can save any. Node references are kept because the eaten ones will be freed.
    for (int i = 0; i < 30; ++i) near.emplace_back(add_fish(CENTER + Vector2::from_angle(i * 0.3) * (10.0 * i)));
    NodeRef<RiverFish> far(add_fish(CENTER + Vector2{341, 0}));
    RiverFish* caught = add_fish(CENTER);
    // A captured fish at the boss's own position must not be eaten, although it is the closest of
    // all.
    caught->capture(RiverFish::SOURCE_HAND_NET);

    boss->health = 1000.0;
    BossAbilityOutcome outcome = boss->use_ability(context());
    EXPECT_EQ(outcome.eaten, 24);
    EXPECT_DOUBLE_EQ(outcome.radius, 340.0);
    EXPECT_NEAR(outcome.healed, 24 * 8.8, 1e-9);
    // Each of the 24 fish heals 8.8, together 211.2, which fits below the maximum here.
    EXPECT_NEAR(boss->health, 1000.0 + 24 * 8.8, 1e-9);
    // Eaten fish leave the tree with this step; only then do the references show which ones are
    // gone.
    app.step(FRAME);
    for (int i = 0; i < 30; ++i) EXPECT_EQ(near[std::size_t(i)].is_valid(), i >= 24) << "oldest first: " << i;
    EXPECT_TRUE(far.is_valid());

    boss->health = 2195.0;
    outcome = boss->use_ability(context());
    // The six survivors of the first meal are eaten, while the fish at 341 px stays out of reach.
    // They would heal 52.8, but only 5 is missing.
    EXPECT_EQ(outcome.eaten, 6);
    EXPECT_NEAR(outcome.healed, 5.0, 1e-9) << "never beyond the maximum";
    EXPECT_DOUBLE_EQ(boss->health, 2200.0);

    // The cap per fish holds for stronger bosses.
    RiverBoss* forest = add_boss(FOREST);
    EXPECT_DOUBLE_EQ(forest->devour_heal_per_fish(), 12.0);
}

// Each case compares three things: the amount reported, the coins left in the model, and a single
// change notice however much was taken.
TEST_F(RiverBossTest, ThievesTakeCoinsFromTheModelAndSayItChanged) {
    struct Case {
        const BossDefinition* definition;
        std::int64_t coins;
        std::int64_t stolen;
    };
    const Case cases[] = {{&GORGE, 100, 25}, {&GORGE, 10, 10}, {&WETLAND, 1000, 80}, {&WETLAND, 5000, 350}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.coins);
        model.coins = c.coins;
        int changes = 0;
        auto connection = model.changed.connect([&] { ++changes; });
        RiverBoss* boss = add_boss(*c.definition);
        const BossAbilityOutcome outcome = boss->use_ability(context());
        EXPECT_EQ(outcome.stolen, c.stolen);
        EXPECT_EQ(model.coins, c.coins - c.stolen);
        EXPECT_EQ(changes, 1);
        // The handler refers to a counter that ends with this round of the loop, so it must be
        // disconnected before the next one.
        model.changed.disconnect(connection);
        boss->queue_free();
    }
}

TEST_F(RiverBossTest, EveryAbilityLeavesItsEffectWhereTheBossStood) {
    for (const BossDefinition& definition : BOSS_DEFINITIONS) {
        SCOPED_TRACE(std::string(definition.id));
        RiverBoss* boss = add_boss(definition);
        // Moving the boss off the centre shows whether the effect takes its place from the boss or
        // from the arena.
        boss->set_position(CENTER + Vector2{30, -20});
        const Vector2 stood = boss->get_position();
        const BossAbilityOutcome outcome = boss->use_ability(context());
        ASSERT_NE(outcome.effect, nullptr);
        EXPECT_EQ(outcome.effect->get_parent(), boss_container);
        EXPECT_GT(outcome.effect->get_index(), boss->get_index()) << "drawn over the boss";
        EXPECT_EQ(outcome.effect->ability, definition.ability);
        EXPECT_DOUBLE_EQ(outcome.effect->radius, RiverBoss::ability_radius(definition.ability));
        EXPECT_EQ(outcome.effect->get_position(), stood);
        if (definition.ability == "dash") {
            ASSERT_TRUE(outcome.dash_target.has_value());
            EXPECT_EQ(*outcome.dash_target, boss->target_position);
            // Clamping the target again changes nothing, which shows that it already lies inside
            // the arena.
            EXPECT_EQ(boss->target_position, boss->clamp_to_arena(boss->target_position));
            // The effect sits where the boss stood, so it stores the end of the dash relative to
            // that point. The other abilities leave this at zero.
            EXPECT_EQ(outcome.effect->destination, boss->target_position - stood);
            EXPECT_EQ(boss->get_state(), State::Move);
        } else {
            EXPECT_FALSE(outcome.dash_target.has_value());
            EXPECT_EQ(outcome.effect->destination, Vector2{});
        }
        boss->queue_free();
        outcome.effect->queue_free();
    }
}

TEST_F(RiverBossTest, ADashToWhereTheBossStandsLeavesAnEffectThatDrawsNothing) {
    RiverBoss* boss = add_boss(FOREST);
    BossAbilityContext standing_still = context();
    // The context is a copy, so its mapping can be replaced to make every river point the boss's
    // own position, which gives a dash of no length.
    standing_still.river_point = [&](double, double) { return boss->get_position(); };
    const BossAbilityOutcome outcome = boss->use_ability(standing_still);
    ASSERT_NE(outcome.effect, nullptr);
    EXPECT_EQ(outcome.effect->destination, Vector2{});
    app.step(0.6);
    // The draw count shows that the effect was really painted, so the empty list below means it
    // chose to draw nothing.
    EXPECT_GE(outcome.effect->get_draw_count(), 1u);
    EXPECT_TRUE(outcome.effect->get_draw_list().commands().empty());
}

// ---- Death ----

TEST_F(RiverBossTest, DefeatedComesOnceAtTheLastFrameAndNotBefore082Seconds) {
    const std::string death7 = write_sheet("Death7.png", 7);
    struct Case {
        const char* label;
        std::string death;
        double delta;
    };
    // The frame lengths go from a sixtieth to 5 s, because a long frame could otherwise jump
    // straight past the death animation.
    const Case cases[] = {{"no death sheet", "", FRAME},
                          {"seven frames", death7, FRAME},
                          {"seven frames, long frames", death7, 0.2},
                          {"seven frames, one huge frame", death7, 5.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        BossDefinition definition = VALLEY;
        definition.textures = {"", "", "", "", c.death};
        RiverBoss* boss = add_boss(definition);
        // The boss removes itself after its defeat, so the loop and the checks below ask this
        // reference before using the pointer.
        NodeRef<RiverBoss> ref(boss);
        int defeats = 0;
        double since_kill = 0.0;
        double defeated_at = -1.0;
        boss->defeated.connect([&](RiverBoss* gone) {
            EXPECT_EQ(gone, boss);
            ++defeats;
            // The time is added only after a step, so this holds the start of the frame in which
            // the signal came. With frames of 5 s, a defeat on the very first one would read 0 and
            // fail.
            defeated_at = since_kill;
        });
        EXPECT_GT(boss->take_hand_net_damage(1e9), 2200.0);
        EXPECT_EQ(boss->get_state(), State::Death);
        EXPECT_TRUE(boss->is_dying());
        EXPECT_DOUBLE_EQ(boss->heal(500.0), 0.0) << "no healing while dying";
        bool bar_hidden_before_defeat = false;
        for (int i = 0; i < 200 && ref; ++i) {
            app.step(c.delta);
            since_kill += c.delta;
            // The bar is looked at only once 0.72 s have passed and the boss still exists
            // undefeated; the last such frame decides the result.
            if (ref && defeats == 0 && since_kill > 0.72 + 1e-9)
                bar_hidden_before_defeat = !boss->get_health_bar()->is_visible();
        }
        EXPECT_FALSE(ref) << "removed at the end of the frame of its defeat";
        EXPECT_EQ(defeats, 1);
        EXPECT_GE(defeated_at, 0.82);
        // Long frames can overshoot the floor by their own length and may skip the moment when the
        // bar is hidden, so the upper limit and the bar are checked for short frames only.
        if (c.delta < 0.1) {
            EXPECT_LT(defeated_at, 0.82 + 0.2) << "soon after the floor";
            EXPECT_TRUE(bar_hidden_before_defeat);
        }
    }
}

// ---- Health bar ----

TEST_F(RiverBossTest, HealthBarShowsTheRatioInItsColoursWithTheName) {
    // The name needs a font, and none may be available, so the text is checked only if one was
    // loaded.
    app.get_tree().set_default_font(engine::Font::load_default());
    RiverBoss* boss = add_boss(VALLEY);
    // Half of the 2200 health is taken, so the fill below is 120 px of the full 240 px.
    boss->take_hand_net_damage(1100.0);
    app.step(FRAME);
    const auto& list = boss->get_health_bar()->get_draw_list();
    const auto& commands = list.commands();
    // The entries are read by index next, so a shorter list has to stop the test here.
    ASSERT_GE(commands.size(), 3u);
    const double y = boss->health_bar_y;
    EXPECT_EQ(commands[0].kind, DrawCommandKind::Rect);
    // The backing extends 3 px beyond the bar on every side, making 246 by 18 around 240 by 12.
    EXPECT_EQ(commands[0].rect, (engine::Rect2{-123, y - 3, 246, 18}));
    EXPECT_EQ(commands[0].color, *Color::from_hex("#2b1d1c"));
    EXPECT_EQ(commands[1].rect, (engine::Rect2{-120, y, 240, 12}));
    EXPECT_EQ(commands[1].color, *Color::from_hex("#4d2928"));
    EXPECT_EQ(commands[2].rect, (engine::Rect2{-120, y, 120, 12}));
    // At half health the colour lies midway between the two ends of the scale.
    EXPECT_EQ(commands[2].color, Color::from_hex("#d94c45")->lerp(*Color::from_hex("#f0b84a"), 0.5f));
    if (app.get_tree().get_default_font()) {
        ASSERT_EQ(commands.size(), 4u);
        EXPECT_EQ(commands[3].kind, DrawCommandKind::String);
        EXPECT_EQ(commands[3].text, "鳄龟兽  1100/2200");
        EXPECT_DOUBLE_EQ(commands[3].font_size, 20.0);
    }
    // The bar is drawn over the boss: a child after its sprite.
    EXPECT_GT(boss->get_health_bar()->get_index(), boss->get_sprite()->get_index());
}
