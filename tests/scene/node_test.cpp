/*
 * Checks the life of nodes in a tree: entering, becoming ready, leaving, and being deleted at the
 * end of a frame. Nodes made by the fixture write their notices into a shared journal, and
 * comparing that journal with an expected list fixes the exact order. Ownership moves through
 * unique pointers: add_child takes it and remove_child gives it back, so ignoring that result
 * destroys the node at once. Queued deletion instead waits for the next step, and weak handles and
 * ids show when a node is really gone.
 */
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include "engine/core/signal.h"
#include "engine/scene/node.h"
#include "engine/scene/node_ref.h"
#include "engine/scene/scene_tree.h"
#include "engine/scene/viewport.h"
#include "scene/scene_test_nodes.h"

using engine::Node;
using engine::NodeRef;
using engine::SceneTree;
using scene_test::Journal;
using scene_test::JournalNode;

namespace {

class NodeTreeTest : public ::testing::Test {
protected:
    // The parent need not be in the tree; a detached one simply collects children, and no notice
    // is written until the whole subtree is added.
    JournalNode* make(Node* parent, const std::string& name) {
        return parent->add_child(std::make_unique<JournalNode>(name, journal));
    }
    std::unique_ptr<JournalNode> detached(const std::string& name) {
        return std::make_unique<JournalNode>(name, journal);
    }

    // Declared first so it outlives the tree, whose teardown still writes exit notices into it.
    Journal journal;
    SceneTree tree;
};

TEST_F(NodeTreeTest, AddingASubtreeEntersParentsFirstAndReadiesChildrenFirstInsideAddChild) {
    auto scene = detached("Scene");
    make(make(scene.get(), "A"), "A1");
    make(scene.get(), "B");
    EXPECT_TRUE(journal.empty());

    tree.get_root()->add_child(std::move(scene));

    // Entering goes from parent to child so that a node finds its ancestors in place, and ready
    // comes back from child to parent: A1 before A, then B, then Scene.
    EXPECT_EQ(journal, (Journal{"Scene:enter", "A:enter", "A1:enter", "B:enter", "A1:ready", "A:ready", "B:ready",
                                "Scene:ready"}));
}

TEST_F(NodeTreeTest, ReadyRunsOnceWhenANodeReentersTheTree) {
    JournalNode* node = make(tree.get_root(), "N");
    // Keeping the owner alive is what makes this a re-entry of the same node. The second entry
    // writes enter but no second ready.
    std::unique_ptr<Node> owned = tree.get_root()->remove_child(node);
    tree.get_root()->add_child(std::move(owned));
    EXPECT_EQ(journal, (Journal{"N:enter", "N:ready", "N:exit", "N:enter"}));
}

TEST_F(NodeTreeTest, RemoveChildExitsChildrenFirstAndHandsBackOwnershipAtOnce) {
    JournalNode* parent = make(tree.get_root(), "P");
    make(parent, "C");
    journal.clear();

    std::unique_ptr<Node> owned = tree.get_root()->remove_child(parent);

    ASSERT_EQ(owned.get(), parent);
    EXPECT_EQ(journal, (Journal{"C:exit", "P:exit"}));
    EXPECT_FALSE(parent->is_inside_tree());
    EXPECT_EQ(tree.get_root()->get_child_count(), 0);
    EXPECT_EQ(parent->get_child_count(), 1);
    // The node is no longer a child of the root, so there is nothing to hand over and the result
    // is null.
    EXPECT_EQ(tree.get_root()->remove_child(parent), nullptr);
}

TEST_F(NodeTreeTest, SiblingNamesStayUniqueAndPathsResolve) {
    Node* root = tree.get_root();
    JournalNode* a = make(root, "Fish");
    JournalNode* b = make(root, "Fish");
    JournalNode* c = make(b, "Mark");
    EXPECT_NE(a->get_name(), b->get_name());

    struct Case {
        const Node* from;
        std::string path;
        const Node* expected;
    };
    // The first Fish keeps its name and the second is given another, so "Fish" always means a. An
    // absolute path has to begin with the root's own name. Climbing above the root, an empty path
    // and an unknown name all give null.
    const Case cases[] = {
            {root, "Fish", a},
            {root, b->get_name() + "/Mark", c},
            {c, "..", b},
            {c, "../..", root},
            {c, ".", c},
            {c, "/root/Fish", a},
            {c, "/root", root},
            {c, "/elsewhere/Fish", nullptr},
            {root, "Missing", nullptr},
            {root, "", nullptr},
            {root, "..", nullptr},
    };
    for (const Case& test : cases) {
        EXPECT_EQ(test.from->get_node_or_null(test.path), test.expected) << test.path;
    }
    EXPECT_EQ(root->find_child("Mark"), c);
    // Mark is a grandchild of the root, so a search limited to direct children misses it.
    EXPECT_EQ(root->find_child("Mark", false), nullptr);

    b->set_name("Fish");
    EXPECT_NE(b->get_name(), "Fish");
    // A slash separates the steps of a path, so it is replaced by an underscore in a name;
    // otherwise this node could not be reached by path.
    JournalNode* slashed = make(root, "River/Fish");
    EXPECT_EQ(root->get_node_or_null("River_Fish"), slashed);
}

TEST_F(NodeTreeTest, QueuedNodeStaysUntilTheFrameEndsThenIsDeletedChildrenFirst) {
    JournalNode* parent = make(tree.get_root(), "P");
    make(parent, "C");
    NodeRef<Node> ref(parent);
    journal.clear();

    parent->queue_free();
    // A second request must not delete twice; the journal below holds one predelete per node.
    parent->queue_free();

    EXPECT_TRUE(parent->is_inside_tree());
    EXPECT_EQ(tree.get_root()->get_child_count(), 1);
    EXPECT_TRUE(ref.is_valid());

    tree.step(1.0 / 60.0);

    EXPECT_FALSE(ref.is_valid());
    EXPECT_EQ(ref.get(), nullptr);
    EXPECT_EQ(tree.get_root()->get_child_count(), 0);
    // A queued node still processes in its last frame.
    EXPECT_EQ(journal, (Journal{"P:process", "C:process", "C:exit", "P:exit", "C:predelete", "P:predelete"}));
}

TEST_F(NodeTreeTest, WeakHandlesAndIdsNeverPointAtANodeAllocatedWhereAFreedOneLived) {
    std::set<std::uint64_t> ids;
    // Many rounds make it likely that an address is reused at least once, which a single round
    // could not promise.
    for (int i = 0; i < 50; ++i) {
        JournalNode* fish = make(tree.get_root(), "Fish");
        NodeRef<JournalNode> ref(fish);
        const std::uint64_t id = fish->get_instance_id();
        EXPECT_TRUE(ids.insert(id).second) << "id reused: " << id;
        EXPECT_EQ(tree.instance_from_id(id), fish);
        fish->queue_free();
        tree.step(0.0);
        // The allocator commonly hands the same address to the next fish; the handle must stay null.
        JournalNode* next = make(tree.get_root(), "Fish");
        EXPECT_FALSE(ref.is_valid());
        // The handle still reports the id of the dead node, so a caller can tell which one it
        // referred to.
        EXPECT_EQ(ref.get_id(), id);
        EXPECT_EQ(tree.instance_from_id(id), nullptr);
        next->queue_free();
        tree.step(0.0);
    }
}

TEST_F(NodeTreeTest, ConnectionsOwnedByANodeEndWhenItIsDeleted) {
    engine::Signal<int> changed;
    JournalNode* listener = make(tree.get_root(), "Listener");
    int calls = 0;
    // The connection is tied to the listener's lifetime, so nobody has to disconnect by hand;
    // deleting the node ends it although the signal lives on.
    engine::ConnectionId id = changed.connect(listener->lifetime(), [&](int) { ++calls; });
    changed.emit(1);
    listener->queue_free();
    tree.step(0.0);
    changed.emit(2);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(changed.is_connected(id));
}

// A fish that frees itself right after its own signal, and a handler that throws the emitter away at once.
class Emitter : public Node {
public:
    engine::Signal<> escaped;
};

TEST_F(NodeTreeTest, ANodeMayFreeItselfOrBeRemovedInsideItsOwnSignal) {
    auto* fish = tree.get_root()->add_child(std::make_unique<Emitter>());
    NodeRef<Emitter> ref(fish);
    int later_calls = 0;
    // A queued free leaves the emitter alive until the step, so the handler after this one still
    // runs.
    fish->escaped.connect([&] { fish->queue_free(); });
    fish->escaped.connect([&] { ++later_calls; });
    fish->escaped.emit();
    EXPECT_EQ(later_calls, 1);
    EXPECT_TRUE(ref.is_valid());
    tree.step(0.0);
    EXPECT_FALSE(ref.is_valid());

    auto* other = tree.get_root()->add_child(std::make_unique<Emitter>());
    NodeRef<Emitter> other_ref(other);
    int after_destroy = 0;
    // The discarded result destroys the emitter in the middle of its own emission. The emission
    // has to stop there without touching the dead signal, so the second handler is not called.
    other->escaped.connect([&] { tree.get_root()->remove_child(other); });
    other->escaped.connect([&] { ++after_destroy; });
    other->escaped.emit();
    EXPECT_FALSE(other_ref.is_valid());
    EXPECT_EQ(after_destroy, 0);
}

TEST_F(NodeTreeTest, ADetachedNodeHandedToTheTreeIsDeletedAtTheFrameEnd) {
    JournalNode* fish = make(tree.get_root(), "Fish");
    NodeRef<Node> ref(fish);
    // The tree becomes the owner of the detached node and holds it until the frame ends, so
    // pointers to it stay good until then.
    tree.queue_delete(tree.get_root()->remove_child(fish));
    EXPECT_TRUE(ref.is_valid());
    EXPECT_EQ(tree.get_root()->get_child_count(), 0);
    tree.step(0.0);
    EXPECT_FALSE(ref.is_valid());
}

TEST_F(NodeTreeTest, AFreedNodeOutsideTheTreeIsDeletedOnceItIsInOne) {
    struct Case {
        const char* name;
        bool freed_in_tree_then_taken_out;
    };
    const Case cases[] = {{"freed before it ever entered", false}, {"freed, taken out, put back", true}};
    for (const Case& test : cases) {
        std::unique_ptr<Node> fish = detached("Fish");
        NodeRef<Node> ref(fish.get());
        if (test.freed_in_tree_then_taken_out) {
            Node* raw = tree.get_root()->add_child(std::move(fish));
            raw->queue_free();
            // Taken out before the frame ends, so the step finds nothing to delete. The request
            // stays with the node and takes effect in the first step after it is put back.
            fish = tree.get_root()->remove_child(raw);
            tree.step(0.0);
            // Whoever took it out owns it meanwhile.
            EXPECT_TRUE(ref.is_valid()) << test.name;
        } else {
            fish->queue_free();
            tree.step(0.0);
        }
        tree.get_root()->add_child(std::move(fish));
        EXPECT_TRUE(ref.is_valid()) << test.name;
        tree.step(0.0);
        EXPECT_FALSE(ref.is_valid()) << test.name;
        EXPECT_EQ(tree.get_root()->get_child_count(), 0) << test.name;
    }
}

// Frees a sibling from its predelete notice, as an effect that takes its marker with it does.
class SiblingFreer : public Node {
public:
    using Node::Node;
    // A plain pointer that does not own the node, set by the test. The parent check in the handler
    // skips a sibling that is already detached.
    Node* sibling = nullptr;

protected:
    void notification(engine::Notification what) override {
        if (what == engine::Notification::Predelete && sibling && sibling->get_parent()) {
            (void)sibling->get_parent()->remove_child(sibling);
        }
    }
};

TEST_F(NodeTreeTest, APredeleteHandlerMayFreeASiblingOfTheSameSubtree) {
    JournalNode* scene = make(tree.get_root(), "Scene");
    auto* effect = scene->add_child(std::make_unique<SiblingFreer>("Effect"));
    JournalNode* marker = make(scene, "Marker");
    make(scene, "Last");
    effect->sibling = marker;
    journal.clear();

    // The children leave from last to first but get predelete from first to last. So Effect's
    // handler runs before Marker's turn and destroys it; Marker has already written its exit and
    // writes no predelete.
    scene->queue_free();
    tree.step(0.0);

    EXPECT_EQ(tree.get_root()->get_child_count(), 0);
    // The marker went at once, inside the effect's notice; the walk goes on with the children still there.
    EXPECT_EQ(journal, (Journal{"Scene:process", "Marker:process", "Last:process", "Last:exit", "Marker:exit",
                                "Scene:exit", "Last:predelete", "Scene:predelete"}));
}

TEST_F(NodeTreeTest, NodeAddedFiresForEveryNodeEnteringTheTree) {
    std::vector<std::string> added;
    tree.node_added.connect([&](Node* node) { added.push_back(node->get_name()); });
    auto scene = detached("Scene");
    make(scene.get(), "Button");
    tree.get_root()->add_child(std::move(scene));
    EXPECT_EQ(added, (std::vector<std::string>{"Scene", "Button"}));
}

TEST_F(NodeTreeTest, QuitFreesTheTreeAfterTheFrameWithExitAndPredelete) {
    make(tree.get_root(), "GameAudio");
    EXPECT_NE(tree.get_app_node("GameAudio"), nullptr);
    EXPECT_EQ(tree.get_app_node("Missing"), nullptr);
    journal.clear();

    // Quitting only stores the code and the wish to stop. The next step still processes a full
    // frame and then takes the tree apart.
    tree.quit(3);
    EXPECT_TRUE(journal.empty());
    tree.step(0.0);

    EXPECT_TRUE(tree.is_finished());
    EXPECT_EQ(tree.get_exit_code(), 3);
    EXPECT_EQ(journal, (Journal{"GameAudio:process", "GameAudio:exit", "GameAudio:predelete"}));
    // Nothing is checked after this; a step on a finished tree just has to return.
    tree.step(0.0);
}

} // namespace
