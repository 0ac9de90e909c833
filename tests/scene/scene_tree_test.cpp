/*
 * Pins down what a SceneTree does within one frame and while it delivers input and application
 * notices. FrameTest owns a tree and a journal; the tests hang nodes below the root, attach
 * callbacks, drive the tree with push_input, step or notify_app, and mostly compare the journal
 * with an exact sequence. Input is dispatched inside push_input, whereas deferred calls wait for
 * step or flush_deferred. Many tests clear the journal after building their nodes, because joining
 * the tree already writes enter and ready entries.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "engine/input/input_event.h"
#include "engine/scene/gui_input_router.h"
#include "engine/scene/node.h"
#include "engine/scene/node_2d.h"
#include "engine/scene/node_ref.h"
#include "engine/scene/scene_tree.h"
#include "engine/scene/tween.h"
#include "engine/scene/viewport.h"
#include "scene/scene_test_nodes.h"

using engine::InputEvent;
using engine::Node;
using engine::ProcessMode;
using engine::SceneTree;
using scene_test::Journal;
using scene_test::JournalNode;

namespace {

const InputEvent CLICK = engine::InputEventMouseButton{engine::MouseButton::Left, true, {40.0, 30.0}};

class FakeGui : public engine::GuiInputRouter {
public:
    explicit FakeGui(Journal& journal) : journal_(journal) {}
    bool consume = false;
    bool route(const InputEvent&) override {
        journal_.push_back("gui");
        return consume;
    }

private:
    Journal& journal_;
};

class FrameTest : public ::testing::Test {
protected:
    // The parent owns the node; the returned pointer is only borrowed and dangles once the node is
    // removed and its unique_ptr dropped. Under a parent already in the tree, enter and ready are
    // logged before this returns.
    JournalNode* make(Node* parent, const std::string& name) {
        return parent->add_child(std::make_unique<JournalNode>(name, journal));
    }

    // Declared first so it outlives the tree, whose teardown still writes exit notices into it.
    Journal journal;
    SceneTree tree;
};

TEST_F(FrameTest, ACallDeferredByAnInputHandlerRunsBeforeTheSameFramesProcess) {
    JournalNode* menu = make(tree.get_root(), "Menu");
    // push_input has run both input stages by the time it returns, while the call queued here
    // waits for the first flush inside step, ahead of processing.
    menu->on_input = [&](const InputEvent&) { tree.call_deferred([&] { journal.push_back("new game"); }); };
    tree.push_input(CLICK);
    tree.step(1.0 / 60.0);
    EXPECT_EQ(journal,
              (Journal{"Menu:enter", "Menu:ready", "Menu:input", "Menu:unhandled", "new game", "Menu:process"}));
}

TEST_F(FrameTest, OneStepRunsDeferredProcessTweensDeferredDeletionThenRepaintInThatOrder) {
    JournalNode* scene = make(tree.get_root(), "Scene");
    JournalNode* debris = make(tree.get_root(), "Debris");
    auto* painter = tree.get_root()->add_child(std::make_unique<engine::Node2D>("Painter"));
    // A first frame settles the new nodes, including any initial draw, so the journal afterwards
    // holds only the step under test.
    tree.step(0.0);
    journal.clear();

    tree.call_deferred([&] { journal.push_back("deferred before process"); });
    scene->on_process = [&](double) {
        tree.call_deferred([&] { journal.push_back("deferred by process"); });
        // Debris is still processed in this frame, since queue_free only marks it; its exit comes
        // after the tweens and the second deferred flush.
        debris->queue_free();
        painter->queue_redraw();
    };
    auto tween = scene->create_tween();
    // With no property tweener before it, the callback is due the first time the tween advances,
    // which puts "tween" into this same frame.
    tween->tween_callback([&] { journal.push_back("tween"); });
    painter->set_draw_delegate([&](engine::Canvas&) { journal.push_back("draw"); });
    tree.add_pre_repaint_hook([&] { journal.push_back("layout"); });

    tree.step(1.0 / 60.0);
    EXPECT_EQ(journal, (Journal{"deferred before process", "Scene:process", "Debris:process", "tween",
                                "deferred by process", "Debris:exit", "Debris:predelete", "layout", "draw"}));
}

TEST_F(FrameTest, CallsDeferredDuringTheFlushRunInTheSameFlushInOrder) {
    tree.call_deferred([&] {
        journal.push_back("first");
        // Appended behind "second", which is already waiting, so the queue stays first in, first
        // out even while it is being drained.
        tree.call_deferred([&] { journal.push_back("queued by first"); });
    });
    tree.call_deferred([&] { journal.push_back("second"); });
    tree.flush_deferred();
    EXPECT_EQ(journal, (Journal{"first", "second", "queued by first"}));
}

TEST_F(FrameTest, ADeferredCallIsDroppedWhenItsOwnerDiedFirst) {
    JournalNode* owner = make(tree.get_root(), "Owner");
    bool ran = false;
    tree.call_deferred(owner, [&] { ran = true; });
    // The returned unique_ptr is discarded, so Owner is destroyed on this line; the queued call is
    // tied to it and must not run.
    tree.get_root()->remove_child(owner);
    tree.step(0.0);
    EXPECT_FALSE(ran);
}

TEST_F(FrameTest, ProcessRunsOverASnapshotInTreeOrder) {
    JournalNode* a = make(tree.get_root(), "A");
    make(a, "A1");
    JournalNode* b = make(tree.get_root(), "B");
    JournalNode* c = make(tree.get_root(), "C");
    journal.clear();
    a->on_process = [&](double) {
        // Only the first frame changes the tree. Without the check the next step would pass b, by
        // then destroyed, to remove_child again.
        if (tree.get_frame() == 1) {
            make(a, "Late");
            tree.get_root()->remove_child(b);
        }
    };
    (void)c;
    tree.step(0.1);
    // Late joins at once but missed the snapshot, so it is first processed in the next step; B is
    // in the snapshot yet skipped because it has left the tree.
    EXPECT_EQ(journal, (Journal{"A:process", "Late:enter", "Late:ready", "B:exit", "A1:process", "C:process"}));
    journal.clear();
    tree.step(0.1);
    EXPECT_EQ(journal, (Journal{"A:process", "A1:process", "Late:process", "C:process"}));
}

TEST_F(FrameTest, DisabledSubtreeStopsProcessInputAndTweensButAnAlwaysChildRuns) {
    JournalNode* scene = make(tree.get_root(), "Scene");
    JournalNode* fish = make(scene, "Fish");
    JournalNode* notice = make(scene, "Notice");
    notice->set_process_mode(ProcessMode::Always);
    auto* mover = scene->add_child(std::make_unique<engine::Node2D>("Mover"));
    auto tween = mover->create_tween();
    tween->tween_property(mover, engine::Node2D::POSITION, engine::Vector2{100.0, 0.0}, 1.0);
    scene->set_process_mode(ProcessMode::Disabled);
    journal.clear();

    EXPECT_FALSE(fish->can_process());
    EXPECT_TRUE(notice->can_process());
    tree.push_input(CLICK);
    tree.step(0.5);

    EXPECT_EQ(journal, (Journal{"Notice:input", "Notice:unhandled", "Notice:process"}));
    EXPECT_EQ(mover->get_position(), engine::Vector2{});

    // Time spent disabled is not made up: the tween moves only from here on, and 0.5 s of its 1 s
    // takes x from 0 to 50.
    scene->set_process_mode(ProcessMode::Inherit);
    tree.step(0.5);
    EXPECT_DOUBLE_EQ(mover->get_position().x, 50.0);
}

TEST_F(FrameTest, TheProcessingNodesFollowTheTreeAcrossAddRemoveMoveReparentAndModeChanges) {
    Node* root = tree.get_root();
    JournalNode* river = make(root, "River");
    JournalNode* fish = make(river, "Fish");
    JournalNode* hud = make(root, "Hud");
    auto processed = [&] {
        journal.clear();
        tree.step(1.0 / 60.0);
        Journal names;
        for (const std::string& entry : journal) {
            // Strips the 8 characters of ":process", so "River:process" becomes "River"; enter,
            // exit and other entries are dropped.
            if (entry.ends_with(":process")) names.push_back(entry.substr(0, entry.size() - 8));
        }
        return names;
    };
    struct Case {
        const char* name;
        std::function<void()> change;
        Journal expected;
    };
    // Owns Fish between "taken out" and "put back elsewhere"; without it the node would be
    // destroyed and the later cases would use a dangling pointer.
    std::unique_ptr<Node> held;
    // The cases build on each other: each change acts on the tree left by the one before, so they
    // cannot be reordered or run singly.
    const Case cases[] = {
            {"as built", [] {}, {"River", "Fish", "Hud"}},
            {"a child added", [&] { make(river, "Debris"); }, {"River", "Fish", "Debris", "Hud"}},
            {"moved first",
             [&] { river->move_child(river->find_child("Debris"), 0); },
             {"River", "Debris", "Fish", "Hud"}},
            {"taken out", [&] { held = river->remove_child(fish); }, {"River", "Debris", "Hud"}},
            {"put back elsewhere", [&] { hud->add_child(std::move(held)); }, {"River", "Debris", "Hud", "Fish"}},
            {"disabled", [&] { hud->set_process_mode(ProcessMode::Disabled); }, {"River", "Debris"}},
            {"a disabled child made to run",
             [&] { fish->set_process_mode(ProcessMode::Always); },
             {"River", "Debris", "Fish"}},
            {"moved under a running parent",
             [&] { river->add_child(hud->remove_child(fish)); },
             {"River", "Debris", "Fish"}},
            {"inheriting again", [&] { fish->set_process_mode(ProcessMode::Inherit); }, {"River", "Debris", "Fish"}},
            {"moved under the disabled parent",
             [&] { hud->add_child(river->remove_child(fish)); },
             {"River", "Debris"}},
            {"enabled again", [&] { hud->set_process_mode(ProcessMode::Inherit); }, {"River", "Debris", "Hud", "Fish"}},
    };
    for (const Case& test : cases) {
        test.change();
        EXPECT_EQ(processed(), test.expected) << test.name;
    }
}

TEST_F(FrameTest, InputGoesEarlyStageInReverseTreeOrderThenGuiThenLateStage) {
    JournalNode* world = make(tree.get_root(), "World");
    make(world, "Fish");
    make(tree.get_root(), "Hud");
    FakeGui gui(journal);
    tree.set_gui_router(&gui);
    journal.clear();

    // Tree order is World, Fish, Hud, so both input stages visit Hud first and World last, a child
    // before its parent.
    tree.push_input(CLICK);
    EXPECT_EQ(journal, (Journal{"Hud:input", "Fish:input", "World:input", "gui", "Hud:unhandled", "Fish:unhandled",
                                "World:unhandled"}));
    EXPECT_EQ(tree.get_root()->get_mouse_position(), (engine::Vector2{40.0, 30.0}));
    EXPECT_TRUE(tree.get_input().is_mouse_button_pressed(engine::MouseButton::Left));

    struct Case {
        const char* name;
        bool handle_early;
        bool gui_consumes;
        Journal expected;
    };
    const Case cases[] = {
            {"handled early", true, false, {"Hud:input"}},
            {"consumed by a control", false, true, {"Hud:input", "Fish:input", "World:input", "gui"}},
    };
    for (const Case& test : cases) {
        journal.clear();
        gui.consume = test.gui_consumes;
        JournalNode* hud = tree.get_root()->get_node_or_null_as<JournalNode>("Hud");
        // Replaces the callback of the previous round. Handling the event in the first round does
        // not leak into the second: there the new event gets as far as the router.
        hud->on_input = [&](const InputEvent&) {
            if (test.handle_early) tree.get_root()->set_input_as_handled();
        };
        tree.push_input(CLICK);
        EXPECT_EQ(journal, test.expected) << test.name;
    }
    // gui is a local and dies before the fixture's tree, which would otherwise be left holding a
    // pointer to it.
    tree.set_gui_router(nullptr);
}

TEST_F(FrameTest, AnEventInjectedByAHandlerIsDispatchedAtOnceWithItsOwnHandledFlag) {
    JournalNode* scene = make(tree.get_root(), "Scene");
    const InputEvent release = engine::InputEventMouseButton{engine::MouseButton::Left, false, {1.0, 1.0}};
    scene->on_input = [&](const InputEvent& event) {
        const auto& button = std::get<engine::InputEventMouseButton>(event);
        if (!button.pressed) {
            tree.get_root()->set_input_as_handled();
            return;
        }
        // Runs the whole dispatch of the release before returning, through this same callback; the
        // early return above for a release is what ends the recursion.
        tree.push_input(release);
        journal.push_back("after injection");
    };
    journal.clear();
    tree.push_input(CLICK);
    // The inner release was handled; the outer press still reaches the late stage.
    EXPECT_EQ(journal, (Journal{"Scene:input", "Scene:input", "after injection", "Scene:unhandled"}));
}

TEST_F(FrameTest, CloseRequestNotifiesEveryNodeAndQuitsOnlyWithAutomaticQuit) {
    make(tree.get_root(), "Game");
    tree.set_auto_accept_quit(false);
    journal.clear();
    tree.notify_app(engine::AppNotice::CloseRequest);
    EXPECT_EQ(journal, (Journal{"Game:close"}));
    EXPECT_FALSE(tree.is_quitting());

    tree.set_auto_accept_quit(true);
    tree.notify_app(engine::AppNotice::CloseRequest);
    EXPECT_TRUE(tree.is_quitting());
}

TEST_F(FrameTest, TerminationNotifiesEveryNodeAndQuitsEvenWithoutAutomaticQuit) {
    make(tree.get_root(), "Game");
    // Both switches are off, so the quit can only come from the terminate notice itself.
    tree.set_auto_accept_quit(false);
    tree.set_quit_on_go_back(false);
    journal.clear();
    tree.notify_app(engine::AppNotice::TerminateRequest);
    EXPECT_EQ(journal, (Journal{"Game:terminate"}));
    EXPECT_TRUE(tree.is_quitting());
    EXPECT_EQ(tree.get_exit_code(), 0);
}

TEST_F(FrameTest, TerminationKeepsTheExitCodeANodeQuitWith) {
    auto* game = make(tree.get_root(), "Game");
    // The node quits from inside the notification; the code 0 that termination gives otherwise, as
    // in the test above, must not replace the 3.
    game->on_terminate = [this] { tree.quit(3); };
    tree.notify_app(engine::AppNotice::TerminateRequest);
    EXPECT_TRUE(tree.is_quitting());
    EXPECT_EQ(tree.get_exit_code(), 3);
}

TEST_F(FrameTest, PreRepaintHooksRunBeforeDrawCallbacksEveryFrame) {
    auto* box = tree.get_root()->add_child(std::make_unique<scene_test::BoxItem>());
    int hook_runs = 0;
    // A fresh item cannot have 99 draws, so reading 0 afterwards shows that the hook wrote the
    // value and ran before the first draw.
    std::uint64_t draws_seen_by_hook = 99;
    auto id = tree.add_pre_repaint_hook([&] {
        ++hook_runs;
        draws_seen_by_hook = box->get_draw_count();
    });
    tree.step(0.0);
    EXPECT_EQ(hook_runs, 1);
    EXPECT_EQ(draws_seen_by_hook, 0u);
    EXPECT_EQ(box->get_draw_count(), 1u);
    tree.remove_pre_repaint_hook(id);
    tree.step(0.0);
    EXPECT_EQ(hook_runs, 1);
}

} // namespace
