#pragma once

// Counts heap allocations while `bench_allocations::counting` is set, by replacing every global operator new
// and delete of the one executable whose source includes this header (include it from one file only). The
// benchmarks and the allocation tests all count through it.

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <functional>
#include <new>

namespace bench_allocations {

inline std::atomic<bool> counting{false};
inline std::atomic<long> allocations{0};

inline void note_allocation() {
    if (counting.load(std::memory_order_relaxed)) allocations.fetch_add(1, std::memory_order_relaxed);
}

inline void* allocate(std::size_t size) {
    note_allocation();
    if (void* block = std::malloc(size == 0 ? 1 : size)) return block;
    throw std::bad_alloc();
}

inline void* allocate_aligned(std::size_t size, std::align_val_t alignment) {
    note_allocation();
    const std::size_t align = static_cast<std::size_t>(alignment);
    const std::size_t rounded = (size + align - 1) / align * align;
    if (void* block = std::aligned_alloc(align, rounded == 0 ? align : rounded)) return block;
    throw std::bad_alloc();
}

// What `work` allocates.
inline long allocations_during(const std::function<void()>& work) {
    allocations = 0;
    counting = true;
    work();
    counting = false;
    return allocations;
}

} // namespace bench_allocations

void* operator new(std::size_t size) { return bench_allocations::allocate(size); }
void* operator new[](std::size_t size) { return bench_allocations::allocate(size); }
void* operator new(std::size_t size, std::align_val_t alignment) {
    return bench_allocations::allocate_aligned(size, alignment);
}
void* operator new[](std::size_t size, std::align_val_t alignment) {
    return bench_allocations::allocate_aligned(size, alignment);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    bench_allocations::note_allocation();
    return std::malloc(size == 0 ? 1 : size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    bench_allocations::note_allocation();
    return std::malloc(size == 0 ? 1 : size);
}
// The replacement pairs are malloc and free underneath; GCC sees a free after an inlined operator new and
// takes it for a mismatch.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* block) noexcept { std::free(block); }
void operator delete[](void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }
void operator delete[](void* block, std::size_t) noexcept { std::free(block); }
void operator delete(void* block, std::align_val_t) noexcept { std::free(block); }
void operator delete[](void* block, std::align_val_t) noexcept { std::free(block); }
void operator delete(void* block, std::size_t, std::align_val_t) noexcept { std::free(block); }
void operator delete[](void* block, std::size_t, std::align_val_t) noexcept { std::free(block); }
#pragma GCC diagnostic pop
