/*
 * Pins down the behaviour of a river fish from configuration to removal. The configuration tests
 * build a bare fish on the stack and read its fields, while the rest add fish to a container in a
 * headless app and advance time by hand, so each distance and duration can be worked out from the
 * step length. Fish are owned by the scene tree and freed while it steps, so tests that outlive
 * their fish hold a NodeRef or copy what they need inside a signal handler. Catches reach the
 * tests through the caught signal, which the fixture gathers into one list.
 */
#include "game/scene/river_fish.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/headless_app.h"
#include "engine/core/math.h"
#include "engine/render/canvas.h"
#include "engine/scene/node_ref.h"
#include "engine/scene/scene_tree.h"
#include "engine/scene/sprite_2d.h"
#include "engine/scene/viewport.h"

using engine::DrawCommandKind;
using engine::NodeRef;
using engine::Vector2;

namespace {

constexpr double FRAME = 1.0 / 60.0;
const char* CARP_PICTURE = "art/fish/fish_fishing-carp.png";

// The two 1.0 values are the type's speed and size factors, so a plain fish swims at exactly the
// speed passed to configure. The carp record further down uses 0.9 and 1.04 in the same places. An
// empty texture makes the fish draw a polygon body instead of a picture.
FishTypeRecord plain_type(std::int64_t base_value = 2, int tier = 1, std::string texture = "") {
    return FishTypeRecord{"whitebait", "白条鱼", tier, base_value, 1.0, 1.0, std::move(texture)};
}

// The fields stand in the order of the caught signal's arguments, because record_catches fills the
// struct by position. Reordering one side without the other could swap value with weight or source
// with name.
struct CaughtCall {
    std::int64_t value = 0;
    bool is_rare = false;
    Vector2 position;
    std::string source;
    std::string fish_name;
    double weight = 0.0;
    bool is_fish_king = false;
};

// A river with one fish container, stepped by hand.
class RiverFishTest : public ::testing::Test {
protected:
    // The fish is configured before it joins the container, since entering the tree already builds
    // its sprite and runs the animation once. The container takes ownership, and the returned
    // pointer dangles once the fish is freed.
    RiverFish* add_fish(const std::function<void(RiverFish&)>& configure_fish) {
        auto fish = std::make_unique<RiverFish>();
        configure_fish(*fish);
        return container->add_child(std::move(fish));
    }
    RiverFish* add_plain_fish(Vector2 position = {200, 300}, double speed = 90.0, Vector2 direction = {1, 0}) {
        return add_fish([&](RiverFish& fish) { fish.configure(position, speed, plain_type(), false, 0.0, direction); });
    }
    void step_frames(int frames, double delta = FRAME) {
        for (int i = 0; i < frames; ++i) app.step(delta);
    }
    // Steps until the predicate holds; the number of frames it took, or -1.
    int step_until(const std::function<bool()>& predicate, int max_frames, double delta = FRAME) {
        // The step comes before the check, so a predicate that already holds still costs one frame
        // and the result is at least 1. Callers can therefore test for success with a result above
        // 0.
        for (int i = 1; i <= max_frames; ++i) {
            app.step(delta);
            if (predicate()) return i;
        }
        return -1;
    }
    // Must be called before the capture under test, because caught is emitted inside capture
    // itself and a later connection would miss it.
    void record_catches(RiverFish* fish) {
        fish->caught.connect([this](std::int64_t value, bool rare, Vector2 position, std::string source,
                                    std::string name, double weight, bool king) {
            catches.push_back({value, rare, position, std::move(source), std::move(name), weight, king});
        });
    }

    // The app has to be declared before the container pointer: members are initialised in
    // declaration order, and the container is created under this app's root.
    engine::HeadlessApp app;
    engine::Node2D* container = app.get_tree().get_root()->make_child<engine::Node2D>("fish_container");
    std::vector<CaughtCall> catches;
};

} // namespace

// ---- Configuration ----

TEST(RiverFishConfigure, ValueAndWeightFollowTypeSpecimenAndRarity) {
    struct Case {
        const char* label;
        std::int64_t base_value;
        int tier;
        bool rare;
        bool king;
        double specimen;
        double sale_multiplier;
        std::int64_t coins;
        double weight;
        double kept_specimen;
    };
    // The specimen is clamped to 0.78..1.82 before use, so 0.5 gives the same 84 coins as 0.78
    // would. Value stops growing at 1.62 while weight goes on: 1.62 and 1.7 both pay 147, yet
    // weigh 19.13 and 22.11. The sale row is 2 * 1.25 = 2.5, rounded up to 3, and a base value of
    // 0 is lifted to 1 coin.
    const Case cases[] = {
            {"plain whitebait", 2, 1, false, false, 1.0, 1.0, 2, 0.09, 1.0},
            {"rare fish-king carp", 5, 2, true, true, 1.7, 1.0, 87, 1.82, 1.7},
            {"value factor saturates at 1.62", 100, 1, false, false, 1.62, 1.0, 147, 19.13, 1.62},
            {"past saturation the value stays", 100, 1, false, false, 1.7, 1.0, 147, 22.11, 1.7},
            {"an oversized specimen counts as 1.82", 100, 1, false, false, 1.9, 1.0, 147, 27.13, 1.82},
            {"an undersized specimen counts as 0.78", 100, 1, false, false, 0.5, 1.0, 84, 2.14, 0.78},
            {"sale multiplier rounds halves up", 2, 1, false, false, 1.0, 1.25, 3, 0.09, 1.0},
            {"a worthless type still pays a coin", 0, 1, false, false, 1.0, 1.0, 1, 0.08, 1.0},
            {"tier raises the weight", 10, 3, false, false, 1.0, 1.0, 10, 1.23, 1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        RiverFishType type{plain_type(c.base_value, c.tier)};
        type.sale_multiplier = c.sale_multiplier;
        RiverFish fish;
        // Any type, rarity and specimen can be set without a scene tree, as configure alone
        // derives the value, weight and scale. The 1050.0 is the exit distance, which plays no
        // part in these results and is spelled out only to reach the two arguments after it.
        fish.configure({0, 0}, 90.0, type, c.rare, 0.0, {1, 0}, 1050.0, c.specimen, c.king);
        EXPECT_EQ(fish.coin_value, c.coins);
        // Weights are kept to two decimals, which is why so tight a tolerance passes. They grow
        // with the cube of the clamped specimen: the base-100 rows weigh 4.5 at scale 1, so 1.7
        // gives 4.5 * 4.913 = 22.1085, stored as 22.11.
        EXPECT_NEAR(fish.specimen_weight, c.weight, 1e-9);
        EXPECT_DOUBLE_EQ(fish.specimen_scale, c.kept_specimen);
    }
}

TEST(RiverFishConfigure, TakesCourseTierSpeedAndLookFromItsArguments) {
    // Tier 9 lies above the highest tier a fish keeps, so the check below expects 5.
    RiverFishType type{FishTypeRecord{"carp", "鲤鱼", 9, 5, 0.9, 1.04, CARP_PICTURE}};
    type.color = "#102030";
    RiverFish king;
    king.configure({10, 20}, 100.0, type, false, 0.5, {0, -3}, 800.0, 1.5, true);
    EXPECT_EQ(king.fish_id, "carp");
    EXPECT_EQ(king.fish_name, "鲤鱼");
    EXPECT_EQ(king.fish_tier, 5);
    // The given speed is multiplied by the type's 0.9 and by a further 1.12 for this fish, which
    // makes 100.8. Code that needs the real pace should read swim_speed, not the value passed to
    // configure.
    EXPECT_DOUBLE_EQ(king.swim_speed, 100.0 * 0.9 * 1.12);
    // A direction of any length is accepted and normalised: {0, -3} becomes {0, -1}. With y
    // pointing down that is straight up the screen, hence the rotation of minus a quarter turn.
    EXPECT_EQ(king.swim_direction, (Vector2{0, -1}));
    EXPECT_DOUBLE_EQ(king.get_rotation(), -engine::PI / 2);
    EXPECT_DOUBLE_EQ(king.get_size_scale(), 1.04 * 1.5);
    EXPECT_EQ(king.get_scale(), (Vector2{1.04 * 1.5, 1.04 * 1.5}));
    EXPECT_EQ(king.get_base_position(), (Vector2{10, 20}));
    EXPECT_EQ(king.get_spawn_position(), (Vector2{10, 20}));
    EXPECT_DOUBLE_EQ(king.get_exit_distance(), 800.0);
    EXPECT_EQ(king.get_body_color(), *engine::Color::from_hex("#102030"));

    RiverFish defaults;
    // Leaves out direction, exit distance, specimen and king, so this covers the default arguments
    // as well as a default-built type.
    defaults.configure({0, 0}, 90.0, RiverFishType{}, false, 0.0);
    EXPECT_EQ(defaults.fish_id, "whitebait");
    EXPECT_EQ(defaults.fish_name, "白条鱼");
    EXPECT_EQ(defaults.coin_value, 5);
    EXPECT_EQ(defaults.get_body_color(), *engine::Color::from_hex("#f2f0cf"));
}

TEST(RiverFishConfigure, BigSpecimensAndFishKingsAreHarderToCatch) {
    struct Case {
        double specimen;
        bool king;
        double multiplier;
    };
    // A lower multiplier means a harder catch. Specimens up to 1.0 get the full 1.06, and above
    // that each unit of scale costs 0.38, so 1.5 gives 1.06 - 0.19 = 0.87. At 1.82 the slope alone
    // would give about 0.75, but ordinary fish stop at the floor of 0.82. A fish king has 0.18
    // even at ordinary size.
    const Case cases[] = {{0.8, false, 1.06},
                          {1.0, false, 1.06},
                          {1.5, false, 1.06 - 0.5 * 0.38},
                          {1.82, false, 0.82},
                          {1.0, true, 0.18}};
    for (const Case& c : cases) {
        RiverFish fish;
        fish.configure({0, 0}, 90.0, plain_type(), false, 0.0, {1, 0}, 1050.0, c.specimen, c.king);
        EXPECT_NEAR(fish.capture_difficulty_multiplier(), c.multiplier, 1e-12) << c.specimen << " king " << c.king;
    }
}

TEST(RiverFishConfigure, VitalityIsClampedToTheRiversRange) {
    const std::pair<double, double> cases[] = {{2.0, 1.16}, {0.1, 0.55}, {0.8, 0.8}, {1.16, 1.16}};
    for (auto [given, kept] : cases) {
        RiverFish fish;
        fish.set_environment_vitality(given);
        EXPECT_DOUBLE_EQ(fish.get_environment_vitality(), kept) << given;
    }
}

// ---- Swimming and its animation ----

TEST_F(RiverFishTest, OneFrameOfSwimmingMovesTheCourseExactlySpeedTimesDelta) {
    struct Case {
        Vector2 direction;
        double speed;
        double vitality;
        double delta;
    };
    // Vitality differs between the rows but is absent from the expected distance, because it
    // changes the sway and not the speed. For the second row, 140 * 0.05 = 7 px along {0.6, 0.8},
    // so the course moves by {4.2, 5.6}.
    const Case cases[] = {{{1, 0}, 90, 1.0, FRAME}, {{3, 4}, 140, 1.16, 0.05}, {{-1, -1}, 60, 0.55, 0.2}};
    for (const Case& c : cases) {
        RiverFish* fish = add_plain_fish({300, 300}, c.speed, c.direction);
        fish->set_environment_vitality(c.vitality);
        app.step(FRAME); // enters the tree and swims its first frame
        const Vector2 before = fish->get_base_position();
        app.step(c.delta);
        // Measured on the base position, which follows the straight course. The drawn position
        // adds the sway and would not match speed times delta.
        const Vector2 moved = fish->get_base_position() - before;
        const Vector2 expected = c.direction.normalized() * (c.speed * c.delta);
        EXPECT_NEAR(moved.x, expected.x, 1e-9);
        EXPECT_NEAR(moved.y, expected.y, 1e-9);
        // The sway stays across the course, within its width.
        const Vector2 sway = fish->get_position() - fish->get_base_position();
        EXPECT_NEAR(sway.dot(fish->swim_direction), 0.0, 1e-9);
        EXPECT_LE(sway.length(), 3.6 + 2.0 * c.vitality + 1e-9);
        fish->queue_free();
    }
}

TEST_F(RiverFishTest, SpriteWiggleStaysWithinItsBounds) {
    // A small, fast, rare fish in the healthiest river wiggles most; the bound must still hold.
    RiverFish* wild = add_fish([](RiverFish& fish) {
        // The exit distance of 1e9 keeps the fish in the river for the whole test. 600 steps of
        // 1.37 frames last 13.7 s, in which a fish at 160 px/s covers about 2190 px, well past the
        // 1050 used elsewhere.
        fish.configure({100, 300}, 160.0, FishTypeRecord{"a", "a", 1, 2, 1.0, 0.78, ""}, true, 0.3, {1, 0}, 1e9, 0.78);
        fish.set_environment_vitality(2.0);
    });
    RiverFish* calm = add_fish([](RiverFish& fish) {
        fish.configure({100, 400}, 40.0, plain_type(), false, 1.1, {1, 0}, 1e9, 1.82);
        fish.set_environment_vitality(0.1);
    });
    double widest_turn = 0.0;
    for (int frame = 0; frame < 600; ++frame) {
        app.step(FRAME * 1.37);
        for (RiverFish* fish : {wild, calm}) {
            const engine::Sprite2D* sprite = fish->get_sprite();
            ASSERT_NE(sprite, nullptr);
            widest_turn = std::max(widest_turn, std::abs(sprite->get_rotation()));
            EXPECT_LE(std::abs(sprite->get_rotation()), RiverFish::MAX_VISUAL_TURN + 1e-12);
            // 1.35 is the sprite's resting scale and 0.032 the largest stretch the animation may
            // add, so the limit is about 1.393.
            EXPECT_LE(sprite->get_scale().x, 1.35 * (1.0 + 0.032) + 1e-12);
            EXPECT_LE(sprite->get_position().length(), 3.0);
        }
    }
    // Equality, not just a bound: the turn has to reach the limit at least once. Otherwise the
    // check inside the loop could pass with an animation that hardly moves.
    EXPECT_DOUBLE_EQ(widest_turn, RiverFish::MAX_VISUAL_TURN);
}

TEST_F(RiverFishTest, EntersWithAMirroredNearestSpriteOfItsPicture) {
    RiverFish* first = add_fish([](RiverFish& fish) {
        fish.configure({0, 0}, 90.0, plain_type(2, 1, CARP_PICTURE), false, 0.0);
    });
    RiverFish* second = add_fish([](RiverFish& fish) {
        fish.configure({0, 0}, 90.0, plain_type(2, 1, CARP_PICTURE), false, 0.0);
    });
    ASSERT_EQ(first->get_child_count(), 1);
    const engine::Sprite2D* sprite = first->get_sprite();
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(first->get_child(0), sprite);
    EXPECT_TRUE(sprite->is_flipped_h());
    EXPECT_EQ(sprite->get_texture_filter(), engine::TextureFilter::Nearest);
    ASSERT_NE(first->get_texture(), nullptr);
    // Compares pointers, so it fails if each fish loads its own copy of the picture.
    EXPECT_EQ(sprite->get_texture(), first->get_texture());
    // One picture for every fish of the type.
    EXPECT_EQ(second->get_texture(), first->get_texture());
    EXPECT_DOUBLE_EQ(sprite->get_position().x, 0.6); // the animation ran once on entering, at phase 0
}

// ---- Drawing ----

TEST_F(RiverFishTest, PaintsItsMarksOnceInItsOwnFrame) {
    using K = DrawCommandKind;
    struct Case {
        const char* label;
        const char* texture;
        bool rare;
        bool king;
        std::vector<K> kinds;
    };
    // A picture replaces the polygon body, and one that can't be loaded falls back to that body.
    // Rare and king marks are drawn in either case by their own commands, so a king with a picture
    // has two arcs and a crown polygon but no body.
    const Case cases[] = {
            {"plain fish with picture", CARP_PICTURE, false, false, {}},
            {"picture missing", "art/fish/no_such_fish.png", false, false, {K::ColoredPolygon}},
            {"no picture, rare", "", true, false, {K::ColoredPolygon, K::Arc, K::Circle, K::Circle}},
            {"fish king with picture", CARP_PICTURE, false, true, {K::Arc, K::Arc, K::ColoredPolygon}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        RiverFish* fish = add_fish([&](RiverFish& f) {
            f.configure({0, 0}, 90.0, plain_type(2, 1, c.texture), c.rare, 0.0, {1, 0}, 1e9, 1.0, c.king);
        });
        step_frames(5);
        // Swimming moves the node without repainting it, so five frames still count one draw. A
        // redraw request on each frame would raise this count.
        EXPECT_EQ(fish->get_draw_count(), 1u);
        const auto& list = fish->get_draw_list();
        std::vector<K> kinds;
        for (const auto& command : list.commands()) kinds.push_back(command.kind);
        EXPECT_EQ(kinds, c.kinds);
        // Kings are left out because the polygon in their list is the crown, not the body whose
        // six points and colour are checked here.
        if (!c.kinds.empty() && c.kinds[0] == K::ColoredPolygon && !c.king) {
            const auto& body = list.commands()[0];
            EXPECT_EQ(list.points(body).size(), 6u);
            EXPECT_EQ(body.color, c.rare ? *engine::Color::from_hex("#ffd866") : *engine::Color::from_hex("#f2f0cf"));
        }
        if (c.king) {
            const auto& crown = list.commands()[2];
            EXPECT_EQ(list.points(crown).size(), 5u);
            EXPECT_GT(crown.index_count, 0u); // the notched crown survives ear clipping
        }
        fish->queue_free();
    }
}

// ---- Reactions ----

TEST_F(RiverFishTest, StartleAndEscapeReactionsOverrideEachOtherByTheirRules) {
    RiverFish* fish = add_plain_fish();
    // An escape lasts 0.34 s and a startle 0.22 s. The startle 0.1 s later must leave the 0.34
    // untouched, since taking it over would cut the escape short.
    fish->play_escape_reaction(std::string(RiverFish::SOURCE_HAND_NET), {0, 0});
    EXPECT_DOUBLE_EQ(fish->escape_reaction_duration(), 0.34);
    app.step(0.1);
    fish->startle({0, 0});
    EXPECT_DOUBLE_EQ(fish->escape_reaction_duration(), 0.34) << "a startle during an escape is ignored";

    RiverFish* startled = add_plain_fish({200, 400});
    startled->startle({0, 0});
    EXPECT_DOUBLE_EQ(startled->escape_reaction_duration(), 0.22);
    app.step(0.1);
    startled->play_escape_reaction("岸边钓鱼竿", {0, 0});
    EXPECT_DOUBLE_EQ(startled->escape_reaction_duration(), 0.34) << "an escape restarts a startle";
    EXPECT_TRUE(startled->is_reacting());

    // While reacting the fish hurries along its own course; afterwards it cruises again.
    const Vector2 before = startled->get_base_position();
    app.step(0.1);
    // A reacting fish swims at 1.42 times its speed: 90 * 1.42 * 0.1 = 12.78 px. The direction is
    // unchanged, so the threat affects the sprite's flick and not the course.
    EXPECT_NEAR((startled->get_base_position() - before).x, 90.0 * 1.42 * 0.1, 1e-9);
    app.step(1.0);
    EXPECT_FALSE(startled->is_reacting());
    EXPECT_EQ(startled->escape_reaction_duration(), 0.0);
}

TEST_F(RiverFishTest, ReactionFlicksTheSpriteAwayFromTheThreat) {
    enum class Reaction { Escape, Startle };
    struct Case {
        const char* label;
        Reaction reaction;
        Vector2 threat_offset; // from the fish
        Vector2 expected_direction;
    };
    // The fish swims along +x, so its normal n is +y, which is down on the screen. A threat
    // exactly on the fish gives no direction to flee in, and the two reactions then fall back to
    // opposite sides: escape to -n, startle to +n.
    const Case cases[] = {
            {"escape at the threat point goes along -n", Reaction::Escape, {0, 0}, {0, -1}},
            {"startle at the threat point goes along +n", Reaction::Startle, {0, 0}, {0, 1}},
            {"escape from a threat behind goes forward", Reaction::Escape, {-40, 0}, {1, 0}},
            {"startle from a threat above goes down", Reaction::Startle, {0, -40}, {0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        RiverFish* calm = add_plain_fish({200, 300});
        RiverFish* fish = add_plain_fish({200, 300});
        app.step(FRAME);
        // Taken from the drawn position after the first frame, sway included. Using the spawn
        // point would leave a small offset in the zero case and miss the fallback direction.
        const Vector2 threat = fish->get_position() + c.threat_offset;
        if (c.reaction == Reaction::Escape) {
            fish->play_escape_reaction("手抄网", threat);
        } else {
            fish->startle(threat);
        }
        app.step(FRAME);
        // The twins share phase and animation; only the kick tells them apart.
        const Vector2 kick = fish->get_sprite()->get_position() - calm->get_sprite()->get_position();
        // Stops here if there is hardly any kick, since normalising a vector near zero would make
        // the direction checks below meaningless.
        ASSERT_GT(kick.length(), 0.5);
        EXPECT_NEAR(kick.normalized().x, c.expected_direction.x, 1e-9);
        EXPECT_NEAR(kick.normalized().y, c.expected_direction.y, 1e-9);
        calm->queue_free();
        fish->queue_free();
    }
}

// ---- Capture ----

TEST_F(RiverFishTest, TwoCapturesReportOneCatchAndTheFishStaysUntilItsAnimationEnds) {
    RiverFish* fish = add_fish([](RiverFish& f) {
        f.configure({200, 300}, 90.0, FishTypeRecord{"carp", "鲤鱼", 2, 5, 1.0, 1.0, ""}, true, 0.0, {1, 0}, 1050.0,
                    1.7, true);
    });
    record_catches(fish);
    // The fish is deleted during the stepping below, so its raw pointer can't be asked whether it
    // still exists. The NodeRef turns invalid instead.
    NodeRef<RiverFish> ref(fish);
    app.step(FRAME);
    const Vector2 at_capture = fish->get_position();
    fish->capture("手抄网", Vector2{200, 250});
    ASSERT_EQ(catches.size(), 1u) << "caught is emitted inside capture";
    fish->capture("拦河网");
    EXPECT_EQ(catches.size(), 1u);
    const CaughtCall& call = catches[0];
    EXPECT_EQ(call.value, 87);
    EXPECT_TRUE(call.is_rare);
    EXPECT_EQ(call.position, at_capture);
    EXPECT_EQ(call.source, "手抄网");
    EXPECT_EQ(call.fish_name, "鲤鱼");
    EXPECT_NEAR(call.weight, 1.82, 1e-9);
    EXPECT_TRUE(call.is_fish_king);

    // 0.3 s is the hand net's base time and 0.04 s is added for each tier above the first; this
    // carp is tier 2.
    const double duration = 0.3 + 0.04;
    EXPECT_DOUBLE_EQ(fish->capture_reaction_duration(), duration);
    EXPECT_FALSE(fish->is_reacting());
    // Captured fish ignore the river's pulls.
    EXPECT_FALSE(fish->attract_to_basket(0, {0, 0}));
    const int frames = step_until([&] { return !ref.is_valid(); }, 120);
    // 0.34 s is 20.4 frames, so the fish goes on the 21st. The small subtraction keeps rounding
    // error from adding a frame when a duration is a whole number of frames.
    EXPECT_EQ(frames, static_cast<int>(std::ceil(duration / FRAME - 1e-9)));
    EXPECT_EQ(catches.size(), 1u);
}

TEST_F(RiverFishTest, CaptureAnimationLengthAndDefaultTargetFollowTheSource) {
    struct Case {
        std::string source;
        std::optional<Vector2> target;
        double tier1_duration;
        Vector2 end_offset; // from the capture point; the fish swims +x, so n is +y
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Without a target the end point depends on the source: 24 px to the -n side, 10 px back along
    // the course, or 120 px to the +n side. An unknown source behaves like the first row. A target
    // with a NaN coordinate counts as no target, so it can't put the fish at an invalid position.
    // The explicit {260, 330} is {60, 30} from the fish at {200, 300}.
    const Case cases[] = {
            {"手抄网", std::nullopt, 0.3, {0, -24}},           {"拦河网", std::nullopt, 0.38, {-10, 0}},
            {"岸边钓鱼竿", std::nullopt, 0.52, {0, 120}},      {"未知的工具", std::nullopt, 0.3, {0, -24}},
            {"岸边钓鱼竿", Vector2{260, 330}, 0.52, {60, 30}}, {"手抄网", Vector2{nan, 0}, 0.3, {0, -24}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        RiverFish* fish = add_fish([](RiverFish& f) { f.configure({200, 300}, 90.0, plain_type(2, 3), false, 0.0); });
        Vector2 last_position;
        // The fish is freed within the single step below, so its final position has to be copied
        // while it leaves the tree.
        fish->tree_exiting.connect([&] { last_position = fish->get_position(); });
        fish->capture(c.source, c.target);
        const Vector2 origin = fish->get_position();
        // These fish are tier 3, which adds 2 * 0.04 s to each base time in the table.
        EXPECT_NEAR(fish->capture_reaction_duration(), c.tier1_duration + 2 * 0.04, 1e-12);
        // One frame as long as the whole animation lands the fish on its target.
        app.step(fish->capture_reaction_duration());
        EXPECT_NEAR(last_position.x, origin.x + c.end_offset.x, 1e-9);
        EXPECT_NEAR(last_position.y, origin.y + c.end_offset.y, 1e-9);
    }
}

TEST_F(RiverFishTest, SilentRemovalReportsNoCatchAndLeavesAtTheFramesEnd) {
    RiverFish* fish = add_plain_fish();
    record_catches(fish);
    NodeRef<RiverFish> ref(fish);
    // Marks the fish as captured at once, so the later capture call does nothing and emits no
    // signal. The node itself stays valid until the frame ends, which lets callers still holding
    // the pointer finish their work.
    fish->remove_silently();
    EXPECT_TRUE(fish->is_captured());
    EXPECT_FALSE(fish->is_visible());
    EXPECT_TRUE(ref.is_valid());
    fish->capture("手抄网");
    app.step(FRAME);
    EXPECT_FALSE(ref.is_valid());
    EXPECT_TRUE(catches.empty());
}

// ---- Currents, feeding and baskets ----

TEST_F(RiverFishTest, CapturedOrBasketBoundFishIgnoreDriftAndAttraction) {
    enum class State { Free, Captured, Bound };
    for (State state : {State::Free, State::Captured, State::Bound}) {
        SCOPED_TRACE(static_cast<int>(state));
        RiverFish* fish = add_plain_fish();
        if (state == State::Captured) fish->capture("手抄网");
        if (state == State::Bound) {
            ASSERT_TRUE(fish->attract_to_basket(3, {900, 300}));
        }
        const Vector2 position = fish->get_position();
        const Vector2 base = fish->get_base_position();
        fish->apply_current_drift({5, -7});
        const bool attracted = fish->attract_to_basket(7, {0, 0});
        if (state == State::Free) {
            EXPECT_EQ(fish->get_position(), position + Vector2(5, -7));
            // Drift has to shift the base position together with the drawn one. If only the drawn
            // position moved, the next swimming frame would compute it from the old base and undo
            // the drift.
            EXPECT_EQ(fish->get_base_position(), base + Vector2(5, -7));
            EXPECT_TRUE(attracted);
            EXPECT_EQ(fish->basket_target_id, 7);
        } else {
            EXPECT_EQ(fish->get_position(), position);
            EXPECT_EQ(fish->get_base_position(), base);
            EXPECT_FALSE(attracted);
            // -1 means bound to no basket. A bound fish keeps its first basket, so a second one
            // asking for it is refused and 3 stays in place.
            EXPECT_EQ(fish->basket_target_id, state == State::Bound ? 3 : -1);
        }
        fish->queue_free();
        app.step(FRAME);
    }
}

TEST_F(RiverFishTest, FeedingOrbitHoldsOrdinaryFishButNeverAFishKing) {
    RiverFish* ordinary = add_plain_fish({200, 300});
    RiverFish* king = add_fish([](RiverFish& f) {
        f.configure({200, 400}, 90.0, plain_type(), false, 0.0, {1, 0}, 1050.0, 1.0, true);
    });
    app.step(FRAME);
    for (RiverFish* fish : {ordinary, king}) {
        // The orbit runs on a countdown that has to be renewed: the loop sets it back to 0.25 s
        // after each frame for the ordinary fish, as a feeding source would.
        fish->feeding_orbit_time = 0.25;
        fish->feeding_orbit_center = fish->get_position() + Vector2(0, 60);
    }
    const Vector2 king_base = king->get_base_position();
    for (int i = 0; i < 30; ++i) {
        app.step(FRAME);
        // Each orbit point stays on the circle the fish is on, clamped to 30..108 px.
        const double radius = ordinary->get_position().distance_to(ordinary->feeding_orbit_center);
        EXPECT_NEAR(radius, 60.0, 1.0);
        ordinary->feeding_orbit_time = 0.25;
    }
    // The king's countdown is not even run down. It skips the orbit entirely and covers its normal
    // distance over the 30 frames.
    EXPECT_DOUBLE_EQ(king->feeding_orbit_time, 0.25);
    EXPECT_NEAR(king->get_base_position().x - king_base.x, king->swim_speed * 30 * FRAME, 1e-9);
    // Let go, the orbit ends 0.25 s later.
    step_frames(16);
    EXPECT_EQ(ordinary->feeding_orbit_time, 0.0);
}

TEST_F(RiverFishTest, ABasketBoundFishNeverEscapes) {
    RiverFish* fish = add_fish([](RiverFish& f) {
        // An exit distance of 50 px would let a free fish escape in under a second. The basket
        // lies 100000 px away, so the fish stays bound for all 10 s and passes ten times that
        // distance.
        f.configure({0, 300}, 90.0, plain_type(), false, 0.0, {1, 0}, 50.0);
    });
    int escapes = 0;
    fish->escaped.connect([&] { ++escapes; });
    ASSERT_TRUE(fish->attract_to_basket(0, {100000, 300}));
    step_frames(600);
    EXPECT_EQ(escapes, 0);
    EXPECT_GT(fish->get_position().x, 500.0);
    EXPECT_FALSE(fish->is_queued_for_deletion());
}

TEST_F(RiverFishTest, AReleasedFishMeasuresItsExitFromWhereItWasSpawned) {
    RiverFish* fish = add_fish([](RiverFish& f) {
        f.configure({0, 300}, 90.0, plain_type(), false, 0.0, {1, 0}, 400.0);
    });
    NodeRef<RiverFish> ref(fish);
    int escapes = 0;
    Vector2 escape_position;
    fish->escaped.connect([&] {
        ++escapes;
        escape_position = fish->get_position();
    });
    // Lured backwards and released far upstream of its spawn point.
    ASSERT_TRUE(fish->attract_to_basket(2, {-300, 300}));
    ASSERT_GT(step_until([&] { return fish->get_position().x < -250; }, 1200), 0);
    // Releasing takes both writes: -1 unbinds the fish, and the direction is set back to +x so
    // that it heads downstream towards its exit.
    fish->basket_target_id = -1;
    fish->swim_direction = {1, 0};
    ASSERT_GT(step_until([&] { return !ref.is_valid(); }, 2000), 0);
    EXPECT_EQ(escapes, 1);
    // The exit is measured from the spawn at x = 0, not from the release near x = -250, which
    // would have let the fish go at about 150. The upper bound allows one frame of travel, 90 / 60
    // = 1.5 px.
    EXPECT_GT(escape_position.x, 400.0);
    EXPECT_LT(escape_position.x, 400.0 + 90.0 * FRAME + 1e-9);
}

TEST_F(RiverFishTest, EveryLuredFishReachesItsBasket) {
    struct Case {
        const char* label;
        Vector2 offset;    // from the basket
        Vector2 direction; // of the fish's course when lured
        double speed;
    };
    // A fish bound tangentially at 30 px used to circle the basket at about 33 px for ever.
    const Case cases[] = {
            {"tangential at 30 px", {30, 0}, {0, 1}, 100}, {"tangential at 25 px, fast fish", {25, 0}, {0, -1}, 180},
            {"tangential at 40 px", {0, 40}, {1, 0}, 100}, {"straight away from the basket", {50, 0}, {1, 0}, 100},
            {"far upstream", {-600, 80}, {1, 0}, 90},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const Vector2 basket{640, 360};
        RiverFish* fish = add_fish(
                [&](RiverFish& f) { f.configure(basket + c.offset, c.speed, plain_type(), false, 0.0, c.direction); });
        int arrivals = 0;
        fish->basket_arrived.connect([&](RiverFish* arrived, int basket_id) {
            EXPECT_EQ(arrived, fish);
            EXPECT_EQ(basket_id, 4);
            ++arrivals;
        });
        ASSERT_TRUE(fish->attract_to_basket(4, basket));
        const int frames = step_until([&] { return arrivals > 0; }, 20 * 60);
        EXPECT_GT(frames, 0);
        // Arrival repeats every frame until the basket stores or releases the fish.
        step_frames(3);
        // One arrival ended the wait and three more frames add one each. A handler must therefore
        // cope with repeated signals for the same fish.
        EXPECT_EQ(arrivals, 4);
        // Nothing here stores the fish, so it would go on reporting arrivals into the next case.
        // The step that follows frees it before the local counter it writes to goes out of scope.
        fish->remove_silently();
        app.step(FRAME);
    }
}

// ---- Escape and hatchery release ----

TEST_F(RiverFishTest, EscapesOnceAtItsExitDistanceAndFreesItself) {
    RiverFish* fish = add_fish([](RiverFish& f) {
        f.configure({0, 300}, 100.0, plain_type(), false, 0.0, {1, 0}, 100.0);
    });
    NodeRef<RiverFish> ref(fish);
    int escapes = 0;
    fish->escaped.connect([&] { ++escapes; });
    const int frames = step_until([&] { return escapes > 0; }, 200);
    // 100 px at 100 px/s takes 60 frames. The range leaves room for rounding and for how the first
    // frame is counted.
    EXPECT_GE(frames, 59);
    EXPECT_LE(frames, 62);
    EXPECT_FALSE(ref.is_valid());
    EXPECT_EQ(escapes, 1);
}

TEST_F(RiverFishTest, AHatcheryFishEmergesSlowlyThenCruises) {
    RiverFish* fish = add_plain_fish({200, 300}, 100.0);
    fish->play_hatchery_release();
    EXPECT_TRUE(fish->is_hatchery_releasing());
    // The small, faint look is applied by the call itself, before any step, so the fish is never
    // shown at full size first.
    EXPECT_NEAR(fish->get_sprite()->get_scale().x, 1.35 * 0.25, 1e-12);
    EXPECT_FLOAT_EQ(fish->get_sprite()->get_modulate().a, 0.28f);

    const Vector2 before = fish->get_base_position();
    app.step(0.09);
    // p = 0.1 after the first tenth of the emergence.
    EXPECT_NEAR(fish->get_base_position().x - before.x, 100.0 * (0.18 + 1.10 * 0.1) * 0.09, 1e-9);
    EXPECT_LT(fish->get_sprite()->get_scale().x, 1.35);
    // Another full second takes the fish past the end of the emergence, after which the tint must
    // be back to plain white with no leftover transparency.
    step_frames(60);
    EXPECT_FALSE(fish->is_hatchery_releasing());
    EXPECT_EQ(fish->get_sprite()->get_modulate(), engine::colors::WHITE);
}
