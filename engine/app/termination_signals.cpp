#include "engine/app/termination_signals.h"

#include <atomic>
#include <csignal>
#include <iterator>

#include <signal.h>

namespace engine {

namespace {

constexpr int CAUGHT[] = {SIGTERM, SIGHUP};

// The handler may touch nothing but a lock-free atomic.
std::atomic<bool> request_pending{false};
static_assert(std::atomic<bool>::is_always_lock_free);

struct sigaction previous[std::size(CAUGHT)];

extern "C" void note_termination_request(int) { request_pending.store(true, std::memory_order_relaxed); }

} // namespace

TerminationSignals::TerminationSignals() {
    request_pending.store(false, std::memory_order_relaxed);
    struct sigaction action {};
    action.sa_handler = note_termination_request;
    sigemptyset(&action.sa_mask);
    // Back to the default after the first one: a program that did not end on the first request ends on the
    // second. Interrupted system calls go on as if nothing happened.
    action.sa_flags = SA_RESETHAND | SA_RESTART;
    for (std::size_t i = 0; i < std::size(CAUGHT); ++i) sigaction(CAUGHT[i], &action, &previous[i]);
}

TerminationSignals::~TerminationSignals() {
    for (std::size_t i = 0; i < std::size(CAUGHT); ++i) sigaction(CAUGHT[i], &previous[i], nullptr);
}

bool TerminationSignals::take_request() { return request_pending.exchange(false, std::memory_order_relaxed); }

} // namespace engine
