// The floor every frame-cost figure is read against: a window of the game's size that does nothing but
// clear and present at 60 frames a second, through the same kind of SDL renderer the game asks for. With
// --picture it also copies one opaque window-sized picture each frame, one texel to a pixel: the least a
// frame costs that shows a full-window picture, as every menu's backdrop is.
//   velmora-empty-window [seconds] [--picture]   (runs until closed when no time is given)

#include <SDL.h>

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

constexpr int WIDTH = 1280;
constexpr int HEIGHT = 720;
constexpr double FRAME_SECONDS = 1.0 / 60.0;

} // namespace

int main(int argc, char** argv) {
    double seconds = 0.0;
    bool picture = false;
    if (argc > 1 && std::strcmp(argv[argc - 1], "--picture") == 0) {
        picture = true;
        --argc;
    }
    if (argc > 1) {
        const char* text = argv[1];
        auto [end, error] = std::from_chars(text, text + std::strlen(text), seconds);
        if (error != std::errc{} || *end != '\0' || seconds < 0.0) {
            std::fprintf(stderr, "velmora-empty-window: not a number of seconds: %s\n", text);
            return 2;
        }
    }
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "velmora-empty-window: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Window* window = SDL_CreateWindow("Velmora", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, WIDTH, HEIGHT,
                                          SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    SDL_Renderer* renderer =
            window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC) : nullptr;
    if (window && !renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer) {
        std::fprintf(stderr, "velmora-empty-window: %s\n", SDL_GetError());
        SDL_Quit();
        return 1;
    }

    SDL_Texture* backdrop = nullptr;
    if (picture) {
        // A picture of many colours, so no renderer can take it for a flat fill.
        std::vector<std::uint32_t> pixels(std::size_t(WIDTH) * HEIGHT);
        for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = 0xff000000u | std::uint32_t(i * 2654435761u >> 8);
        backdrop = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, WIDTH, HEIGHT);
        if (!backdrop || SDL_UpdateTexture(backdrop, nullptr, pixels.data(), WIDTH * 4) != 0) {
            std::fprintf(stderr, "velmora-empty-window: %s\n", SDL_GetError());
            SDL_Quit();
            return 1;
        }
        SDL_SetTextureBlendMode(backdrop, SDL_BLENDMODE_NONE);
        SDL_SetTextureScaleMode(backdrop, SDL_ScaleModeNearest);
    }

    const double frequency = double(SDL_GetPerformanceFrequency());
    const Uint64 start = SDL_GetPerformanceCounter();
    Uint64 next = start;
    const Uint64 period = Uint64(FRAME_SECONDS * frequency);
    bool running = true;
    while (running) {
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
            if (event.type == SDL_QUIT) running = false;
        }
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        if (backdrop) SDL_RenderCopy(renderer, backdrop, nullptr, nullptr);
        SDL_RenderPresent(renderer);
        const Uint64 now = SDL_GetPerformanceCounter();
        if (seconds > 0.0 && double(now - start) / frequency >= seconds) break;
        // Paced by the clock as well as by vsync: a virtual display has no refresh to wait for.
        next += period;
        if (next > now) {
            SDL_Delay(Uint32(double(next - now) * 1000.0 / frequency));
        } else {
            next = now;
        }
    }
    if (backdrop) SDL_DestroyTexture(backdrop);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
