#pragma once

// Typed, synchronous signals. Handlers run inside emit(), in connection order, and may connect,
// disconnect, emit again or destroy the signal's owner while an emission is under way.
// A copy of a signal starts with no connections: copying an object copies its state, never its
// listeners.

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

using ConnectionId = std::uint64_t;

// Something whose death ends the connections tied to it. Nodes own one; any other object can too.
// Copies get a fresh token, so a copied object never keeps its original's connections alive.
// The token is made when the first connection asks for it, so the many nodes that are never connected to
// (a river's fish) neither make one at birth nor at death.
class Lifetime {
public:
    Lifetime() = default;
    Lifetime(const Lifetime&) {}
    Lifetime& operator=(const Lifetime&) { return *this; }
    ~Lifetime() = default;

    std::weak_ptr<void> token() const {
        if (!token_) token_ = std::make_shared<char>(0);
        return token_;
    }
    // Ends every connection tied to this lifetime now, before the object itself is gone; a connection made
    // afterwards is tied to a new token.
    void expire() { token_.reset(); }

private:
    mutable std::shared_ptr<char> token_;
};

namespace detail {

class SignalStateBase {
public:
    virtual ~SignalStateBase() = default;
    virtual void disconnect(ConnectionId id) = 0;
};

} // namespace detail

// Disconnects its connection when destroyed; movable, not copyable.
class ScopedConnection {
public:
    ScopedConnection() = default;
    ScopedConnection(std::weak_ptr<detail::SignalStateBase> state, ConnectionId id)
        : state_(std::move(state)), id_(id) {}
    ScopedConnection(ScopedConnection&& other) noexcept
        : state_(std::move(other.state_)), id_(std::exchange(other.id_, 0)) {}
    ScopedConnection& operator=(ScopedConnection&& other) noexcept {
        if (this != &other) {
            disconnect();
            state_ = std::move(other.state_);
            id_ = std::exchange(other.id_, 0);
        }
        return *this;
    }
    ScopedConnection(const ScopedConnection&) = delete;
    ScopedConnection& operator=(const ScopedConnection&) = delete;
    ~ScopedConnection() { disconnect(); }

    void disconnect() {
        if (id_ == 0) return;
        if (auto state = state_.lock()) state->disconnect(id_);
        id_ = 0;
        state_.reset();
    }
    // Lets the connection live on for as long as the signal does.
    void release() {
        id_ = 0;
        state_.reset();
    }
    ConnectionId id() const { return id_; }

private:
    std::weak_ptr<detail::SignalStateBase> state_;
    ConnectionId id_ = 0;
};

template <typename... Args>
class Signal {
public:
    using Handler = std::function<void(Args...)>;

    Signal() = default;
    Signal(const Signal&) {}
    Signal& operator=(const Signal&) { return *this; }
    Signal(Signal&&) noexcept {}
    Signal& operator=(Signal&&) noexcept { return *this; }
    ~Signal() {
        if (state_) state_->destroyed = true;
    }

    ConnectionId connect(Handler handler) { return add(std::move(handler), {}, false); }

    // The connection ends by itself once `owner` dies.
    ConnectionId connect(const Lifetime& owner, Handler handler) {
        return add(std::move(handler), owner.token(), true);
    }

    // The returned handle disconnects when it goes out of scope.
    [[nodiscard]] ScopedConnection connect_scoped(Handler handler) {
        ConnectionId id = connect(std::move(handler));
        return ScopedConnection(state_, id);
    }

    void disconnect(ConnectionId id) {
        if (state_) state_->disconnect(id);
    }

    bool is_connected(ConnectionId id) const {
        if (!state_) return false;
        for (const auto& slot : state_->slots) {
            if (slot->id == id) return slot->connected && slot->owner_alive();
        }
        return false;
    }

    void disconnect_all() {
        if (!state_) return;
        for (auto& slot : state_->slots) slot->connected = false;
        state_->compact();
    }

    std::size_t connection_count() const {
        if (!state_) return 0;
        std::size_t count = 0;
        for (const auto& slot : state_->slots) count += (slot->connected && slot->owner_alive()) ? 1 : 0;
        return count;
    }

    // While blocked, emit() reaches nobody; a handler that blocks the signal also keeps the rest of the
    // emission under way from the handlers after it.
    void set_blocked(bool blocked) { blocked_ = blocked; }
    bool is_blocked() const { return blocked_; }

    // Handlers connected during this emission are not called by it; handlers disconnected before
    // their turn are skipped. Destroying the signal from a handler stops the emission cleanly.
    template <typename... CallArgs>
    void emit(CallArgs&&... args) {
        if (blocked_ || !state_ || state_->slots.empty()) return;
        dispatch(state_, std::forward<CallArgs>(args)...);
    }

private:
    struct Slot {
        ConnectionId id = 0;
        Handler handler;
        std::weak_ptr<void> owner;
        bool tracked = false;
        bool connected = true;

        bool owner_alive() const { return !tracked || !owner.expired(); }
    };

    struct State final : detail::SignalStateBase {
        std::vector<std::shared_ptr<Slot>> slots;
        ConnectionId next_id = 1;
        int emitting = 0;
        bool needs_compact = false;
        bool destroyed = false;

        void disconnect(ConnectionId id) override {
            for (auto& slot : slots) {
                if (slot->id == id && slot->connected) {
                    slot->connected = false;
                    needs_compact = true;
                    break;
                }
            }
            if (emitting == 0) compact();
        }

        void compact() {
            if (emitting > 0) {
                needs_compact = true;
                return;
            }
            std::erase_if(slots,
                          [](const std::shared_ptr<Slot>& slot) { return !slot->connected || !slot->owner_alive(); });
            needs_compact = false;
        }
    };

    // Keeps the emission depth right however the handler loop is left.
    class EmitGuard {
    public:
        explicit EmitGuard(State& state) : state_(state) { ++state_.emitting; }
        EmitGuard(const EmitGuard&) = delete;
        EmitGuard& operator=(const EmitGuard&) = delete;
        ~EmitGuard() {
            if (--state_.emitting == 0 && state_.needs_compact) state_.compact();
        }

    private:
        State& state_;
    };

    // The arguments arrive here converted to the signal's declared types: a value argument is
    // copied once, so a handler that frees the emitter does not leave later handlers reading a
    // member of the dead object (a fish emits its own id, then frees itself). `this` is only read
    // while the state says the signal still lives.
    void dispatch(std::shared_ptr<State> state, Args... args) {
        const std::size_t count = state->slots.size();
        EmitGuard guard(*state);
        for (std::size_t i = 0; i < count && !state->destroyed && !blocked_; ++i) {
            std::shared_ptr<Slot> slot = state->slots[i];
            if (!slot->connected) continue;
            if (!slot->owner_alive()) {
                slot->connected = false;
                state->needs_compact = true;
                continue;
            }
            slot->handler(args...);
        }
    }

    ConnectionId add(Handler handler, std::weak_ptr<void> owner, bool tracked) {
        // An empty handler would fail only later, inside some unrelated emit; refuse it here.
        if (!handler) return 0;
        if (!state_) state_ = std::make_shared<State>();
        auto slot = std::make_shared<Slot>();
        slot->id = state_->next_id++;
        slot->handler = std::move(handler);
        slot->owner = std::move(owner);
        slot->tracked = tracked;
        // Tracked owners that died since the last emission are swept here, so a long-lived
        // signal does not accumulate dead slots between emissions.
        if (tracked && state_->emitting == 0) state_->compact();
        state_->slots.push_back(std::move(slot));
        return state_->slots.back()->id;
    }

    std::shared_ptr<State> state_;
    bool blocked_ = false;
};

} // namespace engine
