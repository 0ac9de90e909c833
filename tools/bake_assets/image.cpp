/*
 * Moves pictures between files on disk and a plain array of pixels. Both loaders end in one
 * conversion step that turns whatever SDL_image decoded into 32-bit RGBA and copies it out, so an
 * Image holds no SDL resource. Saving goes the other way, lending the array to a temporary surface
 * and writing it as PNG.
 */
#include "tools/bake_assets/image.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace {

// Takes ownership of `loaded` and frees it on success and failure alike. A null surface becomes an
// empty result, so a loader's return value can be passed straight in.
std::optional<Image> from_surface(SDL_Surface* loaded) {
    if (loaded == nullptr) return std::nullopt;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (rgba == nullptr) return std::nullopt;
    Image image(rgba->w, rgba->h);
    SDL_LockSurface(rgba);
    // Copied row by row because a surface's pitch may be larger than width * 4.
    for (int y = 0; y < rgba->h; ++y) {
        const auto* row = static_cast<const std::uint8_t*>(rgba->pixels) + static_cast<std::ptrdiff_t>(y) * rgba->pitch;
        std::memcpy(&image.at(0, y), row, static_cast<std::size_t>(rgba->w) * 4);
    }
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return image;
}

} // namespace

// The row copies above and the surface in save_png treat pixels as packed 4-byte RGBA, so padding
// here would break both.
static_assert(sizeof(Rgba) == 4);

Image::Image(int width, int height, Rgba fill)
    : width_(width), height_(height), pixels_(static_cast<std::size_t>(width) * height, fill) {}

std::optional<Image> Image::load(const std::string& path) { return from_surface(IMG_Load(path.c_str())); }

std::optional<Image> Image::load_svg(const std::string& path, double scale) {
    SDL_RWops* file = SDL_RWFromFile(path.c_str(), "rb");
    if (file == nullptr) return std::nullopt;
    // The 1 hands closing the file to SDL_image; the two-pass route below passes 0 and closes it
    // itself.
    if (scale == 1.0) return from_surface(IMG_LoadTyped_RW(file, 1, "SVG"));
    // The document size first, then the drawing on a canvas that much smaller: lines and edges are
    // rasterised at the final size rather than shrunk afterwards.
    std::optional<Image> full = from_surface(IMG_LoadTyped_RW(file, 0, "SVG"));
    if (!full || full->empty()) {
        SDL_RWclose(file);
        return full;
    }
    // The first decode moved the read position, and the second must start from the beginning.
    SDL_RWseek(file, 0, RW_SEEK_SET);
    const int width = std::max(1, int(std::lround(full->width() * scale)));
    const int height = std::max(1, int(std::lround(full->height() * scale)));
    std::optional<Image> sized = from_surface(IMG_LoadSizedSVG_RW(file, width, height));
    SDL_RWclose(file);
    return sized;
}

bool Image::save_png(const std::string& path) const {
    std::error_code error;
    const std::filesystem::path parent = std::filesystem::path(path).parent_path();
    if (!parent.empty()) std::filesystem::create_directories(parent, error);
    // The surface borrows the pixels without copying, so freeing it leaves them alone.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<Rgba*>(pixels_.data()), width_, height_, 32,
                                                              width_ * 4, SDL_PIXELFORMAT_RGBA32);
    if (surface == nullptr) {
        std::fprintf(stderr, "%s: %s\n", path.c_str(), SDL_GetError());
        return false;
    }
    // Written beside the target and renamed, so an interrupted bake never leaves half a picture behind.
    const std::string temporary = path + ".part";
    bool saved = IMG_SavePNG(surface, temporary.c_str()) == 0;
    SDL_FreeSurface(surface);
    if (!saved) {
        std::fprintf(stderr, "%s: %s\n", path.c_str(), IMG_GetError());
        std::remove(temporary.c_str());
        return false;
    }
    std::filesystem::rename(temporary, path, error);
    saved = !error;
    if (!saved) {
        std::fprintf(stderr, "%s: %s\n", path.c_str(), error.message().c_str());
        std::remove(temporary.c_str());
    }
    return saved;
}
