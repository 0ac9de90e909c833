// Counts the frames a program presents, from outside it: preloaded into any SDL program (the game of any
// build, the empty window), it passes every SDL_RenderPresent on and adds one to a 64-bit counter kept in
// a shared file mapping, so a script can read how many frames were shown over a span without the program's
// help and without a system call per frame.
//   LD_PRELOAD=libvelmora_present_counter.so VELMORA_PRESENT_COUNT_FILE=/tmp/count program ...

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>

struct SDL_Renderer;

namespace {

using PresentFn = void (*)(SDL_Renderer*);

std::atomic<std::uint64_t>* open_counter() {
    const char* path = std::getenv("VELMORA_PRESENT_COUNT_FILE");
    if (!path || !*path) return nullptr;
    const int fd = open(path, O_RDWR | O_CREAT, 0644);
    if (fd < 0) return nullptr;
    void* memory = MAP_FAILED;
    if (ftruncate(fd, sizeof(std::uint64_t)) == 0) {
        memory = mmap(nullptr, sizeof(std::uint64_t), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    }
    close(fd);
    if (memory == MAP_FAILED) return nullptr;
    return static_cast<std::atomic<std::uint64_t>*>(memory);
}

} // namespace

extern "C" __attribute__((visibility("default"))) void SDL_RenderPresent(SDL_Renderer* renderer) {
    static const auto real = reinterpret_cast<PresentFn>(dlsym(RTLD_NEXT, "SDL_RenderPresent"));
    static std::atomic<std::uint64_t>* const counter = open_counter();
    if (real) real(renderer);
    if (counter) counter->fetch_add(1, std::memory_order_relaxed);
}
