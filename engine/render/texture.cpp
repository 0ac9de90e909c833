#include "engine/render/texture.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>

#include "engine/core/load_report.h"
#include "engine/render/data_root.h"

namespace engine {

namespace {

// Each half averages a 2 x 2 block (weighted by alpha, so transparent neighbours do not darken edges); an
// odd last row or column folds into its neighbour.
std::shared_ptr<TexturePixels> half_of(const TexturePixels& src) {
    auto out = std::make_shared<TexturePixels>();
    out->width = std::max(1, src.width / 2);
    out->height = std::max(1, src.height / 2);
    out->rgba.resize(std::size_t(out->width) * out->height * 4);
    for (int y = 0; y < out->height; ++y) {
        for (int x = 0; x < out->width; ++x) {
            double sum[4] = {0, 0, 0, 0};
            int count = 0;
            int x0 = x * 2, y0 = y * 2;
            int x1 = std::min(src.width, x0 + 2 + ((x == out->width - 1 && src.width > 1) ? src.width % 2 : 0));
            int y1 = std::min(src.height, y0 + 2 + ((y == out->height - 1 && src.height > 1) ? src.height % 2 : 0));
            for (int sy = y0; sy < y1; ++sy) {
                for (int sx = x0; sx < x1; ++sx) {
                    const std::uint8_t* p = &src.rgba[(std::size_t(sy) * src.width + sx) * 4];
                    double a = p[3];
                    sum[0] += p[0] * a;
                    sum[1] += p[1] * a;
                    sum[2] += p[2] * a;
                    sum[3] += a;
                    ++count;
                }
            }
            std::uint8_t* q = &out->rgba[(std::size_t(y) * out->width + x) * 4];
            if (sum[3] > 0.0) {
                for (int c = 0; c < 3; ++c) q[c] = std::uint8_t(std::clamp(sum[c] / sum[3] + 0.5, 0.0, 255.0));
            } else {
                q[0] = q[1] = q[2] = 0;
            }
            q[3] = std::uint8_t(std::clamp(sum[3] / std::max(1, count) + 0.5, 0.0, 255.0));
        }
    }
    return out;
}

} // namespace

Texture::Texture(std::string path, std::shared_ptr<TexturePixels> pixels, TextureFilter filter)
    : path_(std::move(path)), pixels_(std::move(pixels)), filter_(filter) {
    if (!pixels_) pixels_ = std::make_shared<TexturePixels>();
}

std::shared_ptr<Texture> Texture::from_pixels(int width, int height, std::vector<std::uint8_t> rgba, std::string name) {
    auto pixels = std::make_shared<TexturePixels>();
    pixels->width = std::max(0, width);
    pixels->height = std::max(0, height);
    // A short buffer would make every later read run off its end; pad it with transparency instead.
    rgba.resize(std::size_t(pixels->width) * pixels->height * 4, 0);
    pixels->rgba = std::move(rgba);
    return std::make_shared<Texture>(std::move(name), std::move(pixels));
}

Color Texture::get_pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= pixels_->width || y >= pixels_->height) return colors::TRANSPARENT;
    const std::uint8_t* p = &pixels_->rgba[(std::size_t(y) * pixels_->width + x) * 4];
    return Color::from_rgba8(p[0], p[1], p[2], p[3]);
}

Rect2 Texture::used_rect() const {
    if (used_rect_known_) return used_rect_;
    int x0 = pixels_->width, y0 = pixels_->height, x1 = -1, y1 = -1;
    for (int y = 0; y < pixels_->height; ++y) {
        const std::uint8_t* row = &pixels_->rgba[std::size_t(y) * pixels_->width * 4];
        for (int x = 0; x < pixels_->width; ++x) {
            if (row[x * 4 + 3] == 0) continue;
            x0 = std::min(x0, x);
            x1 = std::max(x1, x);
            y0 = std::min(y0, y);
            y1 = std::max(y1, y);
        }
    }
    used_rect_ = x1 < 0 ? Rect2{} : Rect2{double(x0), double(y0), double(x1 - x0 + 1), double(y1 - y0 + 1)};
    used_rect_known_ = true;
    return used_rect_;
}

int Texture::get_mip_count() const {
    int levels = 1;
    int w = pixels_->width, h = pixels_->height;
    while (w > 1 || h > 1) {
        w = std::max(1, w / 2);
        h = std::max(1, h / 2);
        ++levels;
    }
    return levels;
}

std::shared_ptr<const TexturePixels> Texture::mip_level(int level) const {
    if (mips_version_ != pixels_->version || mips_.empty()) {
        mips_.clear();
        mips_.push_back(pixels_);
        mips_version_ = pixels_->version;
    }
    level = std::clamp(level, 0, get_mip_count() - 1);
    while (int(mips_.size()) <= level) mips_.push_back(half_of(*mips_.back()));
    return mips_[std::size_t(level)];
}

std::shared_ptr<TexturePixels> load_texture_pixels(const std::string& file) {
    SDL_Surface* loaded = IMG_Load(file.c_str());
    if (loaded == nullptr) {
        report_load_failure(file, IMG_GetError());
        return nullptr;
    }
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (rgba == nullptr) return nullptr;
    auto pixels = std::make_shared<TexturePixels>();
    pixels->width = rgba->w;
    pixels->height = rgba->h;
    pixels->rgba.resize(std::size_t(rgba->w) * rgba->h * 4);
    SDL_LockSurface(rgba);
    for (int y = 0; y < rgba->h; ++y) {
        const auto* row = static_cast<const std::uint8_t*>(rgba->pixels) + std::size_t(y) * rgba->pitch;
        std::copy(row, row + std::size_t(rgba->w) * 4, pixels->rgba.begin() + std::size_t(y) * rgba->w * 4);
    }
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return pixels;
}

TextureCache::TextureCache(std::string data_root)
    : data_root_(data_root.empty() ? default_data_root() : std::move(data_root)) {}

TextureRef TextureCache::get(std::string_view path, TextureFilter filter) {
    if (path.empty()) return nullptr;
    auto key = std::make_pair(std::string(path), filter);
    if (auto it = textures_.find(key); it != textures_.end()) return it->second;
    TextureRef result;
    if (filter != TextureFilter::Inherit) {
        // Filter variants share the pixels (and the failure) of the plain entry.
        if (TextureRef base = get(path, TextureFilter::Inherit)) {
            result = std::make_shared<Texture>(base->get_path(), base->shared_pixels(), filter);
        }
    } else if (auto pixels = load_texture_pixels(resolve_data_path(path, data_root_))) {
        result = std::make_shared<Texture>(std::string(path), std::move(pixels));
    }
    textures_.emplace(std::move(key), result);
    return result;
}

bool TextureCache::exists(std::string_view path) { return get(path) != nullptr; }

} // namespace engine
