#pragma once

// Counts heap allocations while `bench_allocations::counting` is set, by replacing the global operator new
// of the one benchmark executable whose source includes this header (include it from one file only).

#include <atomic>
#include <cstdlib>
#include <new>

namespace bench_allocations {

inline std::atomic<bool> counting{false};
inline std::atomic<long> allocations{0};

} // namespace bench_allocations

void* operator new(std::size_t size) {
    if (bench_allocations::counting) ++bench_allocations::allocations;
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop
