/*
 * Checks what a signal promises while handlers change it under its feet. The plain tests cover
 * order, disconnecting and blocking; the reentrancy tests have handlers connect, disconnect,
 * block, emit again or destroy the emitter in mid-emission. Connections can also end through an
 * owner's Lifetime or a ScopedConnection handle, and copying a signal carries no connections over.
 * Most tests record calls in a vector, so both the order and the absence of a call are checked.
 */
#include "engine/core/signal.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

using engine::ConnectionId;
using engine::Lifetime;
using engine::ScopedConnection;
using engine::Signal;

// Each handler leaves its own last digit: emitting 3 gives 3 * 10 + 1 = 31, then 32.
TEST(Signal, HandlersRunInConnectionOrder) {
    Signal<int> s;
    std::vector<int> calls;
    s.connect([&](int v) { calls.push_back(v * 10 + 1); });
    s.connect([&](int v) { calls.push_back(v * 10 + 2); });
    s.emit(3);
    EXPECT_EQ(calls, (std::vector<int>{31, 32}));
}

TEST(Signal, DisconnectedHandlerIsNoLongerCalled) {
    Signal<> s;
    int calls = 0;
    ConnectionId id = s.connect([&] { ++calls; });
    EXPECT_TRUE(s.is_connected(id));
    s.disconnect(id);
    EXPECT_FALSE(s.is_connected(id));
    s.emit();
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(s.connection_count(), 0u);
}

TEST(Signal, EmptyHandlerIsRefusedInsteadOfFailingAtEmit) {
    Signal<> s;
    // Id 0 means no connection was made. Calling an empty std::function throws, so accepting one
    // would move the failure to a distant emit.
    EXPECT_EQ(s.connect(std::function<void()>{}), 0u);
    s.emit();
    EXPECT_EQ(s.connection_count(), 0u);
}

TEST(Signal, BlockedSignalReachesNobodyUntilUnblocked) {
    Signal<> s;
    int calls = 0;
    s.connect([&] { ++calls; });
    s.set_blocked(true);
    s.emit();
    EXPECT_EQ(calls, 0);
    s.set_blocked(false);
    s.emit();
    EXPECT_EQ(calls, 1);
}

// The block is looked at again before each handler, not just when the emission starts. Left
// blocked, the second handler is skipped; unblocked before the first one returns, it still runs.
TEST(SignalReentrancy, HandlerBlockingTheSignalStopsTheRestOfTheEmission) {
    struct Case {
        bool unblock_before_returning;
        std::vector<std::string> calls;
    };
    const Case cases[] = {
            {false, {"first"}},
            {true, {"first", "second"}},
    };
    for (const Case& c : cases) {
        Signal<> s;
        std::vector<std::string> calls;
        bool nested = false;
        s.connect([&] {
            calls.push_back(nested ? "nested first" : "first");
            // Should the nested emit get through despite the block, this ends the recursion and
            // leaves "nested first" in the record.
            if (nested) return;
            s.set_blocked(true);
            nested = true;
            s.emit(); // blocked, so it reaches nobody
            nested = false;
            if (c.unblock_before_returning) s.set_blocked(false);
        });
        s.connect([&] { calls.push_back("second"); });
        s.emit();
        EXPECT_EQ(calls, c.calls) << c.unblock_before_returning;
    }
}

// The first handler connects another one on each emit. The second emission therefore shows a
// single "late", from the first round, while the one just added waits again.
TEST(SignalReentrancy, HandlerConnectedDuringEmitWaitsForTheNextOne) {
    Signal<> s;
    std::vector<std::string> calls;
    s.connect([&] {
        calls.push_back("first");
        s.connect([&] { calls.push_back("late"); });
    });
    s.emit();
    EXPECT_EQ(calls, (std::vector<std::string>{"first"}));
    calls.clear();
    s.emit();
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "late"}));
}

TEST(SignalReentrancy, HandlerDisconnectedBeforeItsTurnIsSkipped) {
    Signal<> s;
    std::vector<int> calls;
    // Captured by reference and filled in after the first connect, so the handler sees the real id
    // by the time of the emit.
    ConnectionId second = 0;
    s.connect([&] {
        calls.push_back(1);
        s.disconnect(second);
    });
    second = s.connect([&] { calls.push_back(2); });
    s.connect([&] { calls.push_back(3); });
    s.emit();
    EXPECT_EQ(calls, (std::vector<int>{1, 3}));
}

TEST(SignalReentrancy, HandlerMayDisconnectItself) {
    Signal<> s;
    int calls = 0;
    ConnectionId self = 0;
    self = s.connect([&] {
        ++calls;
        s.disconnect(self);
    });
    s.emit();
    s.emit();
    EXPECT_EQ(calls, 1);
}

// The handler frees the signal that is calling it. The emission must notice this without touching
// the freed signal, and the second handler must not add -42.
TEST(SignalReentrancy, EmitterDestroyedByAHandlerStopsTheEmission) {
    struct Fish {
        Signal<int> escaped;
        int id = 42;
    };
    auto fish = std::make_unique<Fish>();
    std::vector<int> seen;
    fish->escaped.connect([&](int id) {
        seen.push_back(id);
        fish.reset();
    });
    fish->escaped.connect([&](int id) { seen.push_back(-id); });
    fish->escaped.emit(fish->id);
    EXPECT_EQ(fish, nullptr);
    EXPECT_EQ(seen, (std::vector<int>{42}));
}

// Both arguments refer into objects the first handler frees. The second handler still expects 7
// and the full name, so the emission has to hold its own copies of them.
TEST(SignalReentrancy, ArgumentsSurviveAHandlerFreeingTheirOwner) {
    // The second listener lives elsewhere, so the emission goes on after the emitter's owner is freed.
    struct Fish {
        int id = 7;
    };
    Signal<int, std::string> escaped;
    auto fish = std::make_unique<Fish>();
    auto name = std::make_unique<std::string>("carp-with-a-long-name-beyond-small-buffers");
    std::vector<std::string> seen;
    escaped.connect([&](int, const std::string&) {
        fish.reset();
        name.reset();
    });
    escaped.connect([&](int id, const std::string& n) { seen.push_back(std::to_string(id) + n); });
    escaped.emit(fish->id, *name);
    EXPECT_EQ(seen, (std::vector<std::string>{"7carp-with-a-long-name-beyond-small-buffers"}));
}

// Each nested emission finishes before the outer one goes on: depths 1, 2 and 3 enter the first
// handler in turn, then the second handler runs for 3, 2 and 1 as the calls unwind.
TEST(SignalReentrancy, NestedEmitsRunToAnyDepthAndKeepOrder) {
    Signal<int> s;
    std::vector<int> calls;
    s.connect([&](int depth) {
        calls.push_back(depth);
        if (depth < 3) s.emit(depth + 1);
    });
    s.connect([&](int depth) { calls.push_back(100 + depth); });
    s.emit(1);
    EXPECT_EQ(calls, (std::vector<int>{1, 2, 3, 103, 102, 101}));
}

// The outer emit records 1 and emits 2; the nested one records 2 and then drops the last handler.
// Neither emission may call it afterwards, so 101 and 102 are both missing, and two connections
// remain.
TEST(SignalReentrancy, DisconnectDuringNestedEmitIsHonouredByTheOuterOne) {
    Signal<int> s;
    std::vector<int> calls;
    ConnectionId last = 0;
    s.connect([&](int depth) {
        calls.push_back(depth);
        if (depth == 1) s.emit(2);
    });
    s.connect([&](int depth) {
        if (depth == 2) s.disconnect(last);
    });
    last = s.connect([&](int depth) { calls.push_back(100 + depth); });
    s.emit(1);
    EXPECT_EQ(calls, (std::vector<int>{1, 2}));
    EXPECT_EQ(s.connection_count(), 2u);
}

// The owner is a separate argument of connect and need not be known to the handler; leaving the
// block destroys it and ends the connection.
TEST(SignalOwner, ConnectionEndsWhenTheOwnerDies) {
    Signal<> s;
    int calls = 0;
    ConnectionId id = 0;
    {
        Lifetime owner;
        id = s.connect(owner, [&] { ++calls; });
        s.emit();
        EXPECT_TRUE(s.is_connected(id));
    }
    EXPECT_FALSE(s.is_connected(id));
    s.emit();
    EXPECT_EQ(calls, 1);
}

// expire() ends what was tied to the owner so far, yet the owner can be used again: the old
// handler would add 1, the new one adds 10.
TEST(SignalOwner, ExpireEndsConnectionsButNotLaterOnes) {
    Signal<> s;
    Lifetime owner;
    int calls = 0;
    s.connect(owner, [&] { ++calls; });
    owner.expire();
    s.connect(owner, [&] { calls += 10; });
    s.emit();
    EXPECT_EQ(calls, 10);
}

// The owner is alive when the emission starts, so its state must be checked just before its
// handler's turn. The count of 1 leaves out the dead connection.
TEST(SignalOwner, OwnerDyingInAnEarlierHandlerSkipsItsLaterHandler) {
    Signal<> s;
    auto owner = std::make_unique<Lifetime>();
    int calls = 0;
    s.connect([&] { owner.reset(); });
    s.connect(*owner, [&] { ++calls; });
    s.emit();
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(s.connection_count(), 1u);
}

// If a copy shared the original's life token, the connection would live on through the copy after
// the original is gone.
TEST(SignalOwner, CopiedLifetimeDoesNotKeepTheOriginalsConnections) {
    Signal<> s;
    int calls = 0;
    auto owner = std::make_unique<Lifetime>();
    s.connect(*owner, [&] { ++calls; });
    Lifetime copy(*owner);
    owner.reset();
    s.emit();
    EXPECT_EQ(calls, 0);
}

TEST(SignalScoped, ConnectionEndsWithItsHandle) {
    Signal<> s;
    int calls = 0;
    {
        ScopedConnection c = s.connect_scoped([&] { ++calls; });
        s.emit();
    }
    s.emit();
    EXPECT_EQ(calls, 1);
}

// The signal dies first, so the handle must not reach into it when it disconnects; afterwards its
// id is back to 0.
TEST(SignalScoped, HandleOutlivingTheSignalIsHarmless) {
    ScopedConnection c;
    {
        Signal<> s;
        c = s.connect_scoped([] {});
    }
    c.disconnect();
    EXPECT_EQ(c.id(), 0u);
}

TEST(SignalCopy, CopyConstructedSignalIsEmpty) {
    Signal<> original;
    int calls = 0;
    original.connect([&] { ++calls; });
    Signal<> copy(original);
    copy.emit();
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(copy.connection_count(), 0u);
    original.emit();
    EXPECT_EQ(calls, 1);
}

// Model has no assignment of its own, so the memberwise one assigns the signal too. The coins are
// copied while the target's listener stays, and the preview's listener is not brought along.
TEST(SignalCopy, CopyAssignmentKeepsTheTargetsOwnConnections) {
    struct Model {
        int coins = 0;
        Signal<> changed;
    };
    Model shown;
    Model preview;
    std::vector<std::string> calls;
    shown.changed.connect([&] { calls.push_back("hud"); });
    preview.changed.connect([&] { calls.push_back("preview"); });
    preview.coins = 99;
    shown = preview;
    EXPECT_EQ(shown.coins, 99);
    shown.changed.emit();
    EXPECT_EQ(calls, (std::vector<std::string>{"hud"}));
}

// Assignment from inside a handler must leave the running list of handlers alone, so the second
// one still gets its turn.
TEST(SignalCopy, AssigningDuringEmitLeavesTheEmissionIntact) {
    Signal<> s;
    Signal<> other;
    other.connect([] {});
    std::vector<int> calls;
    s.connect([&] {
        calls.push_back(1);
        s = other;
    });
    s.connect([&] { calls.push_back(2); });
    s.emit();
    EXPECT_EQ(calls, (std::vector<int>{1, 2}));
}
