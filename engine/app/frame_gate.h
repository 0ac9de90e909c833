#pragma once

// Keeps work that arrives on another thread from running beside a frame. The loop holds the gate while it
// touches the tree (events, the step, the render); a caller on another thread (the system telling an
// Android app it is about to be stopped) waits at the gate for the frame in progress to end, runs while no
// frame can start, and returns only when its work is done. A caller on the thread that holds the gate is
// already between the tree's own calls and runs at once, since waiting for itself would never end.

#include <atomic>
#include <mutex>
#include <thread>
#include <utility>

namespace engine {

class FrameGate {
public:
    // Held for the span of one stretch of frame work; the gate opens when the returned lock goes.
    class Hold {
    public:
        explicit Hold(FrameGate& gate) : gate_(&gate), lock_(gate.mutex_) {
            gate_->holder_.store(std::this_thread::get_id());
        }
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;
        ~Hold() { gate_->holder_.store(std::thread::id{}); }

    private:
        FrameGate* gate_;
        std::lock_guard<std::mutex> lock_;
    };

    Hold hold() { return Hold(*this); }

    template <typename Fn>
    void run_between_frames(Fn&& fn) {
        if (holder_.load() == std::this_thread::get_id()) {
            std::forward<Fn>(fn)();
            return;
        }
        waiting_.fetch_add(1);
        std::lock_guard<std::mutex> lock(mutex_);
        waiting_.fetch_sub(1);
        std::forward<Fn>(fn)();
    }

    // Callers of run_between_frames held back by the frame in progress (tests wait on it).
    int waiting() const { return waiting_.load(); }

private:
    std::mutex mutex_;
    std::atomic<std::thread::id> holder_{};
    std::atomic<int> waiting_{0};
};

} // namespace engine
