/*
 * Checks the easing curves as plain functions, then runs tweens made by a Card node inside a real
 * SceneTree. Tweens advance only through tree.step, so each test hands out exact slices of time
 * and reads the card's properties afterwards. Tweeners queued on one tween run one after another
 * unless parallel joins them, and a callback waits its turn in that queue.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/color.h"
#include "engine/scene/canvas_item.h"
#include "engine/scene/node_2d.h"
#include "engine/scene/node_ref.h"
#include "engine/scene/scene_tree.h"
#include "engine/scene/tween.h"
#include "engine/scene/viewport.h"

using engine::EaseType;
using engine::Node2D;
using engine::SceneTree;
using engine::TransitionType;
using engine::Vector2;

namespace {

class TweenTest : public ::testing::Test {
protected:
    // The tree owns the card; the pointer is borrowed and goes stale once a test frees the node.
    void SetUp() override { card = tree.get_root()->add_child(std::make_unique<Node2D>("Card")); }

    SceneTree tree;
    Node2D* card = nullptr;
};

TEST(TweenEase, CurvesStartAtZeroEndAtOneAndBackOvershoots) {
    const TransitionType transitions[] = {TransitionType::Linear, TransitionType::Quad, TransitionType::Sine,
                                          TransitionType::Back};
    const EaseType eases[] = {EaseType::In, EaseType::Out, EaseType::InOut};
    for (TransitionType transition : transitions) {
        for (EaseType ease : eases) {
            EXPECT_NEAR(engine::tween_ease(0.0, transition, ease), 0.0, 1e-12);
            EXPECT_NEAR(engine::tween_ease(1.0, transition, ease), 1.0, 1e-12);
        }
    }
    // Quad Out is 1 - (1 - t)^2, so 0.5 gives 0.75; the first half of InOut is 2t^2, so 0.25 gives
    // 0.125.
    EXPECT_DOUBLE_EQ(engine::tween_ease(0.5, TransitionType::Quad, EaseType::Out), 0.75);
    EXPECT_DOUBLE_EQ(engine::tween_ease(0.25, TransitionType::Quad, EaseType::InOut), 0.125);
    // Back Out passes its target by about 10 % before settling; Back In first pulls back.
    double peak = 0.0;
    for (int i = 0; i <= 100; ++i)
        peak = std::max(peak, engine::tween_ease(i / 100.0, TransitionType::Back, EaseType::Out));
    EXPECT_NEAR(peak, 1.1, 0.005);
    EXPECT_LT(engine::tween_ease(0.3, TransitionType::Back, EaseType::In), 0.0);
}

TEST_F(TweenTest, ParallelTweenersShareAStepThatEndsWithTheLongestThenTheNextStepRuns) {
    std::vector<std::string> events;
    auto tween = card->create_tween();
    tween->tween_property(card, Node2D::SCALE, Vector2{2.0, 2.0}, 0.5).from(Vector2{0.0, 0.0});
    // Joins only the next tweener to the scale step; the position tweener after it opens a new
    // step, so the card stays put for the first 0.5 s.
    tween->parallel();
    tween->tween_property(card, engine::CanvasItem::MODULATE_ALPHA, 1.0, 0.25).from(0.0);
    tween->tween_property(card, Node2D::POSITION, Vector2{0.0, -100.0}, 0.25);
    tween->tween_callback([&] { events.push_back("done"); });
    tween->finished.connect([&] { events.push_back("finished"); });

    tree.step(0.25);
    EXPECT_DOUBLE_EQ(card->get_scale().x, 1.0);
    EXPECT_DOUBLE_EQ(card->get_modulate().a, 1.0);
    EXPECT_EQ(card->get_position(), Vector2{});

    // The step ends at 0.5 s; the 0.125 s left over already moves the card.
    tree.step(0.375);
    EXPECT_DOUBLE_EQ(card->get_scale().x, 2.0);
    EXPECT_NEAR(card->get_position().y, -50.0, 1e-9);
    EXPECT_TRUE(events.empty());
    EXPECT_TRUE(tween->is_running());

    tree.step(0.125);
    EXPECT_NEAR(card->get_position().y, -100.0, 1e-9);
    EXPECT_EQ(events, (std::vector<std::string>{"done", "finished"}));
    EXPECT_FALSE(tween->is_running());
}

TEST_F(TweenTest, BackOutOvershootsTheTargetOnTheWay) {
    auto tween = card->create_tween();
    tween->tween_property(card, Node2D::SCALE, Vector2{1.0, 1.0}, 1.0)
            .from(Vector2{0.0, 0.0})
            .set_trans(TransitionType::Back)
            .set_ease(EaseType::Out);
    double peak = 0.0;
    // Twenty steps of 0.05 s cover the whole second; the overshoot is gone again at the end, so
    // the peak is sampled after each step.
    for (int i = 0; i < 20; ++i) {
        tree.step(0.05);
        peak = std::max(peak, card->get_scale().x);
    }
    EXPECT_GT(peak, 1.05);
    EXPECT_DOUBLE_EQ(card->get_scale().x, 1.0);
}

TEST_F(TweenTest, KillStopsWhereItStandsWithoutTheCallback) {
    bool called = false;
    auto tween = card->create_tween();
    tween->tween_property(card, Node2D::POSITION, Vector2{100.0, 0.0}, 1.0);
    tween->tween_callback([&] { called = true; });
    tree.step(0.25);
    tween->kill();
    // Far longer than the tween still needed, so x staying at 25, a quarter of 100, shows that
    // kill took effect.
    tree.step(5.0);
    EXPECT_DOUBLE_EQ(card->get_position().x, 25.0);
    EXPECT_FALSE(called);
    EXPECT_FALSE(tween->is_running());
}

TEST_F(TweenTest, FromCurrentStartsAtTheValueWhenMadeAndTheDefaultAtTheValueWhenTheStepBegins) {
    card->set_modulate(engine::Color{1.0f, 1.0f, 1.0f, 1.0f});
    auto tween = card->create_tween();
    tween->tween_property(card, engine::CanvasItem::MODULATE, engine::Color{0.0f, 0.0f, 0.0f, 1.0f}, 1.0)
            .from_current();
    tween->tween_property(card, Node2D::POSITION, Vector2{10.0, 0.0}, 1.0);
    // This change must not matter to the first tweener, which captured 1.0: halfway to 0 is 0.5,
    // where a start at 0.5 would give 0.25.
    card->set_modulate(engine::Color{0.5f, 0.5f, 0.5f, 1.0f});
    tree.step(0.5);
    EXPECT_FLOAT_EQ(card->get_modulate().r, 0.5f);

    // The move has not begun yet, so it starts from 4: after half its second x is 4 + 6 / 2 = 7,
    // not 5.
    card->set_position({4.0, 0.0});
    tree.step(0.5);
    tree.step(0.5);
    EXPECT_DOUBLE_EQ(card->get_position().x, 7.0);
}

TEST_F(TweenTest, ATweenDiesWithItsNodeAndATargetFreedMidwayEndsOnlyItsTweener) {
    auto* other = tree.get_root()->add_child(std::make_unique<Node2D>("Other"));
    bool called = false;
    auto tween = card->create_tween();
    tween->tween_property(other, Node2D::POSITION, Vector2{10.0, 0.0}, 1.0);
    tween->tween_callback([&] { called = true; });
    tree.step(0.5);
    other->queue_free();
    // Frees Other in a zero-length frame; the next step finds the target gone, ends that tweener
    // early and goes on to the callback, 0.6 s into a nominal 1 s.
    tree.step(0.0);
    tree.step(0.1);
    EXPECT_TRUE(called);

    auto second = card->create_tween();
    second->tween_property(card, Node2D::POSITION, Vector2{10.0, 0.0}, 1.0);
    card->queue_free();
    // The card is deleted in this step with its 1 s move unfinished, and the tween stops with it.
    tree.step(0.1);
    EXPECT_FALSE(second->is_running());
}

} // namespace
