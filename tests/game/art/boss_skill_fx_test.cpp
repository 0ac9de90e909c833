/*
 * Drives the boss skill effect through a headless app by chosen deltas and reads back the draw
 * commands it recorded, so lifetime, colour and shape are checked as numbers, not pixels. The
 * tests share one route: an effect goes under the container, a step of 0.0 usually paints it at t
 * = 0, and a further step moves it to the moment of interest. Where no duration is set, the
 * expected values rest on a lifetime of 1.25, so 0.625 is half-way. Looping tests see each effect
 * freed before the next case adds its own.
 */
#include "game/art/boss_skill_fx.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/headless_app.h"
#include "engine/core/math.h"
#include "engine/render/canvas.h"
#include "engine/scene/node_ref.h"
#include "engine/scene/scene_tree.h"
#include "engine/scene/viewport.h"

using engine::Color;
using engine::DrawCommandKind;
using engine::NodeRef;
using engine::Vector2;

namespace {

class BossSkillFxTest : public ::testing::Test {
protected:
    // The container takes ownership and the caller gets a borrowed pointer, which dangles once the
    // effect has freed itself. The fields are filled in before add_child, so the first paint
    // already sees them. Drawn points are relative to the position set here: a dash to {300, 0} is
    // expected at x = 30 to 150, not from 400 on.
    BossSkillFx* add_fx(std::string ability, double radius = 340.0, Vector2 destination = {}) {
        auto fx = std::make_unique<BossSkillFx>();
        fx->ability = std::move(ability);
        fx->radius = radius;
        fx->destination = destination;
        fx->set_position({400, 300});
        return container->add_child(std::move(fx));
    }
    std::vector<DrawCommandKind> kinds_of(const BossSkillFx* fx) const {
        std::vector<DrawCommandKind> kinds;
        for (const auto& command : fx->get_draw_list().commands()) kinds.push_back(command.kind);
        return kinds;
    }

    engine::HeadlessApp app;
    // Initialised from app, so it must stay declared after it.
    engine::Node2D* container = app.get_tree().get_root()->make_child<engine::Node2D>("boss_container");
};

} // namespace

TEST_F(BossSkillFxTest, FreesItselfOnTheFrameItsDurationIsReachedAndIsNotDrawnAgain) {
    struct Case {
        double duration;
        double delta;
        int frames_alive;
    };
    // With a delta of 0.25 four steps leave it at 1.0 and the fifth reaches 1.25 exactly, which
    // already ends it; with 0.3 four steps make 1.2 and the fifth overshoots. A single step of 5.0
    // outlasts the whole lifetime, so no frame is counted.
    const Case cases[] = {{1.25, 0.25, 4}, {1.25, 0.3, 4}, {0.5, 0.1, 4}, {1.25, 5.0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.duration);
        BossSkillFx* fx = add_fx("devour");
        fx->duration = c.duration;
        NodeRef<BossSkillFx> ref(fx);
        int frames = 0;
        // The reference turns false when the node is freed, which a raw pointer could not tell.
        // The cap of 100 ends the loop if the effect never goes, and the check on ref then fails
        // instead of the test hanging.
        while (ref && frames < 100) {
            app.step(c.delta);
            if (ref) ++frames;
        }
        EXPECT_FALSE(ref);
        EXPECT_EQ(frames, c.frames_alive);
    }
    EXPECT_EQ(container->get_child_count(), 0);
}

TEST_F(BossSkillFxTest, DrawsEachAbilityInItsColourFadingInAndOut) {
    using K = DrawCommandKind;
    // Four arms first, then the ring: indices 0 and 4 below depend on this order.
    const std::vector<K> spiral{K::Polyline, K::Polyline, K::Polyline, K::Polyline, K::Arc};
    struct Case {
        const char* ability;
        const char* color;
        std::vector<K> kinds;
    };
    // The last row pins the fallback: an unknown ability gets the same spiral and colour as
    // devour.
    const Case cases[] = {
            {"devour", "#8aeee3", spiral},  {"stealth", "#9888dc", spiral},
            {"plunder", "#e9bb62", spiral}, {"dash", "#8aeee3", {K::Line, K::Line, K::Line}},
            {"guard", "#ffe29a", {K::Arc}}, {"no_such_ability", "#8aeee3", spiral},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ability);
        BossSkillFx* fx = add_fx(c.ability, 270.0, {300, 0});
        app.step(0.0); // entering the tree paints it at t = 0
        ASSERT_EQ(kinds_of(fx), c.kinds);
        for (const auto& command : fx->get_draw_list().commands()) EXPECT_FLOAT_EQ(command.color.a, 0.0f);

        app.step(0.625); // half-way: the most opaque
        ASSERT_EQ(kinds_of(fx), c.kinds);
        const auto& commands = fx->get_draw_list().commands();
        const Color expected = Color::from_hex(c.color)->with_alpha(0.75f);
        EXPECT_EQ(commands[0].color, expected);
        for (const auto& command : commands) EXPECT_TRUE(command.antialiased);
        if (c.kinds == spiral) {
            // The ring's alpha is a fixed share of the arms': 0.75 * 0.35 = 0.2625 at the peak.
            EXPECT_NEAR(commands[4].color.a, 0.75 * 0.35, 1e-6) << "the ring is fainter than the arms";
            EXPECT_DOUBLE_EQ(commands[0].width, 4.0);
            EXPECT_DOUBLE_EQ(commands[4].width, 3.0);
            EXPECT_EQ(fx->get_draw_list().points(commands[0]).size(), 36u);
            EXPECT_EQ(commands[4].segments, 72);
        }
        fx->queue_free();
        app.step(0.0);
    }
}

TEST_F(BossSkillFxTest, SpiralArmsPullInAndTheRingShrinksOverTheLifetime) {
    struct Case {
        const char* ability;
        double radius;
    };
    const Case cases[] = {{"devour", 340.0}, {"stealth", 270.0}, {"plunder", 270.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ability);
        BossSkillFx* fx = add_fx(c.ability, c.radius);
        app.step(0.0);
        // Looks the list up on each call, so it measures the latest picture; the distance from the
        // origin to an arm's last point is its reach.
        auto reach = [&] {
            const auto& list = fx->get_draw_list();
            const auto points = list.points(list.commands()[0]);
            return points.back().length();
        };
        const auto& list = fx->get_draw_list();
        EXPECT_NEAR(reach(), c.radius, 1e-9);
        EXPECT_NEAR(list.commands()[4].rect.size.x, c.radius, 1e-9);
        EXPECT_NEAR(list.points(list.commands()[0]).front().length(), 0.0, 1e-12) << "arms start at the centre";

        // Stops just short of 1.25, since at 1.25 the effect is freed and leaves nothing to read.
        // For a radius of 340 the arms have come in to 187 and the ring to 102.
        app.step(1.25 - 1e-6); // the last picture before it goes
        EXPECT_NEAR(reach(), c.radius * 0.55, 1e-3);
        EXPECT_NEAR(fx->get_draw_list().commands()[4].rect.size.x, c.radius * 0.3, 1e-3);
        fx->queue_free();
        app.step(0.0);
    }
}

TEST_F(BossSkillFxTest, GuardRingSwellsByItsOwnSizeWhateverTheReach) {
    // The ring follows 112 + 10 * sin(PI * t): at 0.3125 t is 0.25, giving about 119.07, and the
    // peak of 122 falls at half-way. The radius of 999 passed below must leave no trace in these
    // numbers.
    const std::pair<double, double> cases[] = {
            {0.0, 112.0}, {0.625, 122.0}, {0.3125, 112.0 + 10.0 * std::sin(0.25 * engine::PI)}};
    for (auto [elapsed, ring] : cases) {
        BossSkillFx* fx = add_fx("guard", 999.0);
        app.step(0.0);
        app.step(elapsed);
        const auto& command = fx->get_draw_list().commands().at(0);
        EXPECT_NEAR(command.rect.size.x, ring, 1e-9) << elapsed;
        EXPECT_DOUBLE_EQ(command.width, 7.0);
        EXPECT_EQ(command.segments, 64);
        EXPECT_NEAR(command.end_angle - command.start_angle, engine::TAU, 1e-12);
        fx->queue_free();
        app.step(0.0);
    }
}

TEST_F(BossSkillFxTest, DashStreaksRaceSideBySideToTheTarget) {
    BossSkillFx* fx = add_fx("dash", 270.0, {300, 0});
    app.step(0.0);
    app.step(0.625); // t = 0.5: the tail is 0.1 of the way, the head half-way
    const auto& list = fx->get_draw_list();
    ASSERT_EQ(list.commands().size(), 3u);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const auto& command = list.commands()[std::size_t(i)];
        const auto ends = list.points(command);
        ASSERT_EQ(ends.size(), 2u);
        // The destination turned a quarter: (0, -1); streak i sits (i - 1) * 22 px along it.
        const double side = -(i - 1) * 22.0;
        EXPECT_NEAR(ends[0].x, 30.0, 1e-9);
        EXPECT_NEAR(ends[0].y, side, 1e-9);
        EXPECT_NEAR(ends[1].x, 150.0, 1e-9);
        EXPECT_NEAR(ends[1].y, side, 1e-9);
        EXPECT_DOUBLE_EQ(command.width, 6.0 - i);
    }
}

TEST_F(BossSkillFxTest, ADashThatEndsWhereItBeganDrawsNothing) {
    BossSkillFx* fx = add_fx("dash", 270.0, {0, 0});
    app.step(0.0);
    app.step(0.625);
    // Two paints prove that the empty list is the effect's own answer and not a paint that never
    // happened.
    EXPECT_GE(fx->get_draw_count(), 2u);
    EXPECT_TRUE(fx->get_draw_list().commands().empty());
    for (const auto& vertex : fx->get_draw_list().vertices())
        EXPECT_TRUE(std::isfinite(vertex.x) && std::isfinite(vertex.y));
}
