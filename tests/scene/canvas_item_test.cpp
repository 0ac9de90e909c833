/*
 * Checks how a tree of canvas items turns into an ordered list of things to draw. Stepping the
 * tree lets items with a pending redraw request record their draw lists; collecting afterwards
 * walks the tree and yields either placements or render items that carry transform, tint and clip.
 * The tests build small trees with the fixture, step, collect, and compare names or values. Much
 * of it turns on chains: an item passes visibility and tint to items directly below it, while a
 * plain node or a layer in between starts a new chain.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/canvas.h"
#include "engine/render/draw_list.h"
#include "engine/render/render_item.h"
#include "engine/render/texture.h"
#include "engine/scene/camera_2d.h"
#include "engine/scene/canvas_item.h"
#include "engine/scene/canvas_layer.h"
#include "engine/scene/node_2d.h"
#include "engine/scene/scene_tree.h"
#include "engine/scene/sprite_2d.h"
#include "engine/scene/viewport.h"
#include "scene/scene_test_nodes.h"

using engine::CanvasItem;
using engine::CanvasLayer;
using engine::Color;
using engine::Node;
using engine::Node2D;
using engine::Rect2;
using engine::RenderQueue;
using engine::SceneTree;
using engine::Vector2;
using scene_test::BoxItem;

namespace {

class CanvasTest : public ::testing::Test {
protected:
    // Returns a raw pointer because the parent owns the item; it dangles once that item or an
    // ancestor is destroyed.
    BoxItem* box(Node* parent, const std::string& name, int z = 0) {
        auto* item = parent->add_child(std::make_unique<BoxItem>(name));
        item->set_z_index(z);
        return item;
    }
    // Steps with a zero delta first, so queued deletions are carried out before the items are
    // collected. The names come back in drawing order, back to front, and still include items that
    // are tinted fully clear.
    std::vector<std::string> drawn_names() {
        tree.step(0.0);
        std::vector<engine::CanvasItemPlacement> placements;
        tree.collect_canvas_items(placements);
        std::vector<std::string> names;
        for (const auto& placement : placements) names.push_back(placement.item->get_name());
        return names;
    }

    SceneTree tree;
};

TEST_F(CanvasTest, ItemsDrawByLayerThenEffectiveZThenTreeOrder) {
    Node* root = tree.get_root();
    auto* hud = root->add_child(std::make_unique<CanvasLayer>("Hud"));
    hud->set_layer(1);
    // The layer outranks z and tree order: this card is added first, yet it draws last because
    // layer 1 comes after the default canvas. Its z of 120 only competes with items in the same
    // layer.
    box(hud, "ResultCard", 120);
    auto* world = box(root, "World", 0);
    auto* boss = box(world, "Boss", 13);
    // A relative z adds up along the chain, so this one ends at 13 + 0 = 13. It ties with Boss and
    // follows it by tree order.
    box(boss, "BossEffect", 0);
    box(world, "Fish", 10);
    box(world, "Debris", 8);
    box(world, "Coins", 40);
    // Were it relative, it would sit at 13 + 5 = 18 and draw above Boss. As absolute it stays at
    // 5, between LaterWorld at 0 and Debris at 8, although Boss is its parent.
    auto* absolute = box(boss, "Absolute", 5);
    absolute->set_z_as_relative(false);
    box(root, "LaterWorld", 0);

    EXPECT_EQ(drawn_names(), (std::vector<std::string>{"World", "LaterWorld", "Absolute", "Debris", "Fish", "Boss",
                                                       "BossEffect", "Coins", "ResultCard"}));
    EXPECT_EQ(absolute->get_effective_z_index(), 5);
    EXPECT_EQ(tree.get_root()->find_child("BossEffect")->as<CanvasItem>()->get_effective_z_index(), 13);
}

TEST_F(CanvasTest, HiddenItemsAndLayersLeaveTheQueueWithEverythingBelowThem) {
    Node* root = tree.get_root();
    auto* world = box(root, "World");
    box(world, "Fish");
    auto* layer = root->add_child(std::make_unique<CanvasLayer>("Hud"));
    box(layer, "Panel");

    // A plain node starts a new chain: what hangs below it keeps its own visibility.
    auto* group = world->add_child(std::make_unique<Node>("Group"));
    box(group, "Detached");

    world->hide();
    EXPECT_EQ(drawn_names(), (std::vector<std::string>{"Detached", "Panel"}));
    // The group is only deleted by the step inside the next drawn_names call, which is why
    // Detached is missing from that result.
    group->queue_free();
    layer->hide();
    world->show();
    EXPECT_EQ(drawn_names(), (std::vector<std::string>{"World", "Fish"}));
    EXPECT_FALSE(layer->find_child("Panel")->as<CanvasItem>()->is_visible_in_tree());
}

TEST_F(CanvasTest, CollectingSkipsAHiddenSubtreeUnlessAPlainNodeBelowStartsAChainAfresh) {
    // Counts how often the walk asks it for its transform, which it does for every item it visits.
    class CountedBox : public scene_test::BoxItem {
    public:
        using BoxItem::BoxItem;
        mutable int visits = 0;
        engine::Transform2D get_transform() const override {
            ++visits;
            return BoxItem::get_transform();
        }
    };
    Node* root = tree.get_root();
    auto* panel = box(root, "Panel");
    auto* row = panel->add_child(std::make_unique<CountedBox>("Row"));
    auto* icon = row->add_child(std::make_unique<CountedBox>("Icon"));
    panel->hide();
    tree.step(0.0);
    // Earlier calls and the step may have asked for transforms, so the counters start from zero
    // just before the collection that is measured.
    row->visits = icon->visits = 0;
    EXPECT_EQ(drawn_names(), (std::vector<std::string>{}));
    EXPECT_EQ(row->visits + icon->visits, 0);

    // A plain node below brings the walk back, down to where it hangs; it shows what it holds.
    auto* group = icon->add_child(std::make_unique<Node>("Group"));
    box(group, "Loose");
    EXPECT_EQ(drawn_names(), (std::vector<std::string>{"Loose"}));
    EXPECT_GT(icon->visits, 0);
    // The returned owner is discarded, so Group and Loose are destroyed and the hidden subtree has
    // nothing left to show. The walk must then go back to skipping it, which catches a stale mark
    // left on the ancestors.
    icon->remove_child(group);
    row->visits = icon->visits = 0;
    EXPECT_EQ(drawn_names(), (std::vector<std::string>{}));
    EXPECT_EQ(row->visits + icon->visits, 0);
}

TEST_F(CanvasTest, TintsMultiplyDownTheTreeAndTheCanvasTintOnlyReachesTheDefaultCanvas) {
    Node* root = tree.get_root();
    tree.get_root()->set_canvas_modulate(Color{0.5f, 0.5f, 0.5f, 1.0f});
    auto* world = box(root, "World");
    world->set_modulate(Color{1.0f, 0.5f, 1.0f, 1.0f});
    world->set_self_modulate(Color{0.0f, 0.0f, 0.0f, 1.0f});
    auto* fish = box(world, "Fish");
    // The expected tint is canvas times World's modulate times this: red 0.5 * 1 * 2 = 1, green
    // 0.5 * 0.5 * 1 = 0.25, blue 0.5 * 1 * 1 = 0.5. World's own self tint is black and must not
    // reach Fish, or all three would be 0.
    fish->set_self_modulate(Color{2.0f, 1.0f, 1.0f, 1.0f});
    auto* layer = root->add_child(std::make_unique<CanvasLayer>("Hud"));
    box(layer, "Panel");

    tree.step(0.0);
    RenderQueue queue;
    tree.collect_render_queue(queue);
    ASSERT_EQ(queue.size(), 3u);
    EXPECT_EQ(queue[0].modulate, (Color{0.0f, 0.0f, 0.0f, 1.0f}));
    // A glow above 1 survives the chain for the renderer's additive pass.
    EXPECT_EQ(queue[1].modulate, (Color{1.0f, 0.25f, 0.5f, 1.0f}));
    EXPECT_EQ(queue[2].modulate, (Color{1.0f, 1.0f, 1.0f, 1.0f}));
}

TEST_F(CanvasTest, ItemsTintedToAlphaZeroLeaveTheRenderQueueButStayForThePointer) {
    Node* root = tree.get_root();
    auto* weather = box(root, "Weather");
    box(weather, "Drops");
    // A plain node starts a new chain, with its own tint.
    auto* group = weather->add_child(std::make_unique<Node>("Group"));
    box(group, "Detached");
    auto* panel = box(root, "Panel");
    box(panel, "Caption");
    auto* ghost = box(root, "Ghost");
    auto* layer = root->add_child(std::make_unique<CanvasLayer>("Hud"));
    box(layer, "Bar");

    struct Case {
        const char* name;
        std::function<void()> tint;
        std::vector<std::string> drawn;
    };
    // The cases build on each other: no tint is undone, so each expected list is the previous one
    // minus the newly clear items. Reordering them or dropping one changes the lists that follow.
    // In the second case Detached stays because Group cuts it off from Weather's tint, and in the
    // third Caption stays because a self tint is not passed down.
    const Case cases[] = {
            {"nothing clear", [] {}, {"Weather", "Drops", "Detached", "Panel", "Caption", "Ghost", "Bar"}},
            {"a chain's tint",
             [&] {
                 weather->set_modulate(Color{1, 1, 1, 0});
             },
             {"Detached", "Panel", "Caption", "Ghost", "Bar"}},
            {"an item's own tint",
             [&] {
                 panel->set_self_modulate(Color{2, 2, 2, 0});
             },
             {"Detached", "Caption", "Ghost", "Bar"}},
            {"alpha cancelled down the chain",
             [&] {
                 ghost->set_modulate(Color{1, 1, 1, 0.0f} * Color{1, 1, 1, 1});
             },
             {"Detached", "Caption", "Bar"}},
            {"the canvas tint",
             [&] {
                 tree.get_root()->set_canvas_modulate(Color{1, 1, 1, 0});
             },
             {"Bar"}},
    };
    for (const Case& test : cases) {
        test.tint();
        tree.step(0.0);
        RenderQueue queue;
        tree.collect_render_queue(queue);
        std::vector<std::string> names;
        for (const auto& item : queue) {
            for (Node* node : std::vector<Node*>{weather, weather->get_child(0), group->get_child(0), panel,
                                                 panel->get_child(0), ghost, layer->get_child(0)}) {
                // A render item carries no name here, so it is matched to its node by the address
                // of the draw list it points to.
                if (&node->as<CanvasItem>()->get_draw_list() == item.list) names.push_back(node->get_name());
            }
        }
        EXPECT_EQ(names, test.drawn) << test.name;
        // The pointer still finds what the eye cannot see.
        EXPECT_EQ(drawn_names().size(), 7u) << test.name;
    }
}

TEST_F(CanvasTest, FilterAndRepeatAreInheritedAndResolvedForRecording) {
    auto* world = box(tree.get_root(), "World");
    world->set_texture_filter(engine::TextureFilter::Nearest);
    world->set_texture_repeat(engine::TextureRepeat::Enabled);
    auto* fish = box(world, "Fish");
    auto* label = box(fish, "Label");
    // A value set on the item itself wins over the inherited one, whereas Fish, which sets
    // nothing, takes World's. Loose has no ancestor item to inherit from and falls back to linear
    // filtering without repeat.
    label->set_texture_filter(engine::TextureFilter::Linear);
    auto* loose = box(tree.get_root(), "Loose");

    EXPECT_EQ(fish->get_effective_texture_filter(), engine::TextureFilter::Nearest);
    EXPECT_TRUE(fish->is_texture_repeat_enabled());
    EXPECT_EQ(label->get_effective_texture_filter(), engine::TextureFilter::Linear);
    EXPECT_EQ(loose->get_effective_texture_filter(), engine::TextureFilter::Linear);
    EXPECT_FALSE(loose->is_texture_repeat_enabled());
}

TEST_F(CanvasTest, RedrawRequestsOfAFrameMergeIntoOneDrawAndMovingNeedsNone) {
    auto* fish = box(tree.get_root(), "Fish");
    tree.step(0.0);
    EXPECT_EQ(fish->get_draw_count(), 1u);

    fish->queue_redraw();
    fish->queue_redraw();
    fish->queue_redraw();
    tree.step(0.0);
    EXPECT_EQ(fish->get_draw_count(), 2u);

    // Position, rotation and tint travel with the render item and are not baked into the recorded
    // commands, so changing them leaves the draw list valid.
    fish->set_position({300.0, 40.0});
    fish->set_rotation(1.0);
    fish->set_modulate(Color{1.0f, 0.0f, 0.0f, 1.0f});
    tree.step(0.0);
    EXPECT_EQ(fish->get_draw_count(), 2u);

    RenderQueue queue;
    tree.collect_render_queue(queue);
    ASSERT_EQ(queue.size(), 1u);
    // The queue points at the item's own list instead of copying it, so the item has to outlive
    // the use of the queue.
    EXPECT_EQ(queue[0].list, &fish->get_draw_list());
    EXPECT_EQ(queue[0].transform, engine::Transform2D::from_parts({300.0, 40.0}, 1.0));
    ASSERT_EQ(fish->get_draw_list().commands().size(), 1u);
    EXPECT_EQ(fish->get_draw_list().commands()[0].kind, engine::DrawCommandKind::Rect);
}

TEST_F(CanvasTest, AHiddenItemKeepsItsRequestUntilItShowsAgain) {
    auto* world = box(tree.get_root(), "World");
    auto* fish = box(world, "Fish");
    // Hidden before the first step, so the request that a new item starts with is still pending
    // when the step passes it by.
    world->hide();
    tree.step(0.0);
    EXPECT_EQ(fish->get_draw_count(), 0u);
    EXPECT_TRUE(fish->is_redraw_queued());

    world->show();
    tree.step(0.0);
    EXPECT_EQ(fish->get_draw_count(), 1u);
}

// Counts the visibility notices a control would react to (dropping focus and hover when hidden).
class NoticedBox : public BoxItem {
public:
    using BoxItem::BoxItem;
    int visibility_notices = 0;

protected:
    void notification(engine::Notification what) override {
        if (what == engine::Notification::VisibilityChanged) ++visibility_notices;
    }
};

TEST_F(CanvasTest, ALayerShownAgainPaintsAndNotifiesItsItemsWhereverTheyHang) {
    enum class Above { Nothing, Item, HiddenItem };
    struct Case {
        const char* name;
        Above above;
        int plain_nodes_between;
    };
    // A plain node starts a new chain of items, so an item above it (even a hidden one) leaves the label to
    // the layer alone.
    const Case cases[] = {{"directly in the layer", Above::Nothing, 0},
                          {"below a plain node", Above::Nothing, 1},
                          {"below two plain nodes", Above::Nothing, 2},
                          {"below an item and a plain node", Above::Item, 1},
                          {"below a hidden item and a plain node", Above::HiddenItem, 1}};
    for (const Case& test : cases) {
        auto* layer = tree.get_root()->add_child(std::make_unique<CanvasLayer>("Hud"));
        Node* parent = layer;
        // The item goes between the layer and the plain nodes. For HiddenItem it is hidden before
        // the label exists, so the label gets no notice from that and the counts below come from
        // the layer alone.
        if (test.above != Above::Nothing) {
            auto* panel = box(parent, "Panel");
            if (test.above == Above::HiddenItem) panel->hide();
            parent = panel;
        }
        for (int k = 0; k < test.plain_nodes_between; ++k) parent = parent->add_child(std::make_unique<Node>("Group"));
        auto* label = parent->add_child(std::make_unique<NoticedBox>("Label"));
        // This happens before the first step, so the label has never been painted and the count of
        // 0 shows that its first request was held back.
        layer->hide();
        tree.step(0.0);
        EXPECT_EQ(label->get_draw_count(), 0u) << test.name;
        EXPECT_FALSE(label->is_visible_in_tree()) << test.name;
        EXPECT_EQ(label->visibility_notices, 1) << test.name;

        layer->show();
        tree.step(0.0);
        EXPECT_EQ(label->get_draw_count(), 1u) << test.name;
        // One notice for the hide and one for the show. A higher count would mean that the label
        // was reached twice, for example once through the item above it and once through the
        // layer.
        EXPECT_EQ(label->visibility_notices, 2) << test.name;
        // Dropping the returned owner destroys the whole layer, so the next case starts with an
        // empty root.
        tree.get_root()->remove_child(layer);
    }
}

TEST_F(CanvasTest, AnItemsVisibilityReachesItsChainButNotPastAPlainNode) {
    auto* panel = box(tree.get_root(), "Panel");
    auto* row = panel->add_child(std::make_unique<NoticedBox>("Row"));
    auto* hidden = panel->add_child(std::make_unique<NoticedBox>("Hidden"));
    hidden->hide();
    auto* group = panel->add_child(std::make_unique<Node>("Group"));
    auto* apart = group->add_child(std::make_unique<NoticedBox>("Apart"));
    // Hiding it directly may already have sent a notice, so the later check compares against this
    // count and not against 0.
    const int hidden_before = hidden->visibility_notices;
    panel->hide();
    EXPECT_EQ(row->visibility_notices, 1);
    EXPECT_EQ(hidden->visibility_notices, hidden_before); // hidden either way
    EXPECT_EQ(apart->visibility_notices, 0);
    EXPECT_TRUE(apart->is_visible_in_tree());
    panel->show();
    EXPECT_EQ(row->visibility_notices, 2);
    EXPECT_EQ(apart->visibility_notices, 0);
}

TEST_F(CanvasTest, ADrawDelegatePaintsIntoTheItemsOwnList) {
    auto* scene = tree.get_root()->add_child(std::make_unique<Node2D>("Scene"));
    int paints = 0;
    scene->set_draw_delegate([&](engine::Canvas& canvas) {
        ++paints;
        canvas.draw_circle({5.0, 5.0}, 3.0, Color{1, 1, 1, 1});
    });
    tree.step(0.0);
    // Nothing asked for a redraw after the first step, so the second one reuses the recorded list
    // and does not call the delegate again.
    tree.step(0.0);
    EXPECT_EQ(paints, 1);
    ASSERT_EQ(scene->get_draw_list().commands().size(), 1u);
    EXPECT_EQ(scene->get_draw_list().commands()[0].kind, engine::DrawCommandKind::Circle);
}

// A control-like item that clips what it holds to its own rectangle.
class ClipBox : public BoxItem {
public:
    using BoxItem::BoxItem;
    // The rectangle is in the item's own coordinates; collecting moves it into canvas units before
    // it is intersected with the clips above.
    std::optional<Rect2> get_clip_rect() const override { return Rect2{0, 0, 100, 50}; }
};

TEST_F(CanvasTest, ClipsIntersectDownTheTreeInCanvasUnitsAndEmptyClipsDrawNothing) {
    auto* layer = tree.get_root()->add_child(std::make_unique<CanvasLayer>("Hud"));
    auto* outer = layer->add_child(std::make_unique<ClipBox>("Outer"));
    outer->set_position({10.0, 20.0});
    auto* inner = outer->add_child(std::make_unique<ClipBox>("Inner"));
    inner->set_position({60.0, 0.0});
    // Outer covers x 10 to 110. Inner starts at 10 + 60 = 70 and would reach 170, so the two share
    // 70 to 110, a width of 40. This one starts at 70 + 200 = 270, shares nothing with that, and
    // is left out of the queue.
    auto* gone = inner->add_child(std::make_unique<ClipBox>("Gone"));
    gone->set_position({200.0, 0.0});

    tree.step(0.0);
    RenderQueue queue;
    tree.collect_render_queue(queue);
    ASSERT_EQ(queue.size(), 2u);
    EXPECT_TRUE(queue[0].has_clip);
    EXPECT_EQ(queue[0].clip, (Rect2{10, 20, 100, 50}));
    EXPECT_EQ(queue[1].clip, (Rect2{70, 20, 40, 50}));
}

TEST_F(CanvasTest, ItemsOnTheDefaultCanvasFollowTheCameraWithoutARepaint) {
    auto* camera = tree.get_root()->add_child(std::make_unique<engine::Camera2D>());
    camera->set_position({640.0, 360.0});
    auto* fish = box(tree.get_root(), "Fish");
    fish->set_position({700.0, 400.0});
    auto* layer = tree.get_root()->add_child(std::make_unique<CanvasLayer>("Hud"));
    auto* panel = box(layer, "Panel");
    tree.step(0.0);

    // There is no step between this move and the collection, so the camera has to be applied while
    // collecting. Moving it 100 to the right shifts Fish from 700 to 600 on screen, while the
    // panel in its layer stays put.
    camera->set_position({740.0, 360.0});
    RenderQueue queue;
    tree.collect_render_queue(queue);
    ASSERT_EQ(queue.size(), 2u);
    EXPECT_EQ(queue[0].transform.origin, (Vector2{600.0, 400.0}));
    EXPECT_EQ(queue[1].transform.origin, (Vector2{0.0, 0.0}));
    EXPECT_EQ(fish->get_draw_count(), 1u);
    EXPECT_EQ(panel->get_global_transform_with_canvas().origin, (Vector2{0.0, 0.0}));
}

TEST_F(CanvasTest, SpriteDrawsItsFrameOrRegionCentredAndMirroredInPlace) {
    auto strip = engine::Texture::from_pixels(96, 20, std::vector<std::uint8_t>(96 * 20 * 4, 255), "strip");
    auto* boss = tree.get_root()->add_child(std::make_unique<engine::Sprite2D>("Boss"));
    boss->set_texture(strip);
    // Two frames across 96 pixels are 48 wide each, so frame 1 reads from x 48. Centring places
    // the 48x20 picture at (-24, -10).
    boss->set_hframes(2);
    boss->set_frame(1);

    tree.step(0.0);
    ASSERT_EQ(boss->get_draw_list().commands().size(), 1u);
    const engine::DrawCommand& frame = boss->get_draw_list().commands()[0];
    EXPECT_EQ(frame.kind, engine::DrawCommandKind::TextureRectRegion);
    EXPECT_EQ(frame.source, (Rect2{48, 0, 48, 20}));
    EXPECT_EQ(frame.rect, (Rect2{-24, -10, 48, 20}));

    // Uncentred with offset 5, the picture spans x 5 to 53. The mirrored form starts at the right
    // edge, 53, and runs back with width -48, so it covers the same area.
    boss->set_flip_h(true);
    boss->set_centered(false);
    boss->set_offset({5.0, 0.0});
    tree.step(0.0);
    // The step recorded the list anew, so the command is fetched again instead of reusing the
    // earlier reference.
    const engine::DrawCommand& flipped = boss->get_draw_list().commands()[0];
    EXPECT_EQ(flipped.rect, (Rect2{53, 0, -48, 20}));

    boss->set_hframes(1);
    boss->set_region_enabled(true);
    boss->set_region_rect({10, 2, 8, 6});
    // The size now comes from the region, 8x6, and its position in the texture does not shift the
    // sprite. The width is positive even though the flip is still on, and no step is needed before
    // asking.
    EXPECT_EQ(boss->get_rect(), (Rect2{5, 0, 8, 6}));
}

TEST_F(CanvasTest, ASpriteWithAMissingPictureDrawsNothing) {
    auto* sprite = tree.get_root()->add_child(std::make_unique<engine::Sprite2D>("Missing"));
    // A path that cannot be loaded must not throw or leave a placeholder: the sprite records no
    // command and reports an empty rectangle.
    sprite->set_texture_path("assets/does/not/exist.png");
    tree.step(0.0);
    EXPECT_TRUE(sprite->get_draw_list().empty());
    EXPECT_EQ(sprite->get_rect(), Rect2{});
}

} // namespace
