#include "engine/render/texture.h"

#include <SDL.h>
#include <SDL_image.h>
#include <png.h>

#include <algorithm>
#include <cstdio>
#include <future>

#include "engine/core/load_report.h"
#include "engine/render/data_root.h"

namespace engine {

namespace {

// The texels of one block of a halving, weighted by alpha and plain. Fields rather than arrays, so the sums
// stay in registers.
struct BlockSums {
    std::uint32_t red = 0, green = 0, blue = 0;
    std::uint32_t plain_red = 0, plain_green = 0, plain_blue = 0;
    std::uint32_t alpha = 0;
    std::uint32_t count = 0;

    void add(const std::uint8_t* p) {
        const std::uint32_t a = p[3];
        red += p[0] * a;
        green += p[1] * a;
        blue += p[2] * a;
        plain_red += p[0];
        plain_green += p[1];
        plain_blue += p[2];
        alpha += a;
        ++count;
    }
};

// Each half averages a 2 x 2 block (weighted by alpha, so transparent neighbours do not darken edges); an
// odd last row or column folds into its neighbour. Whole numbers throughout: each channel is the weighted mean
// rounded half up, exactly, and an opaque picture of two million texels halves in a few milliseconds.
std::shared_ptr<TexturePixels> half_of(const TexturePixels& src) {
    auto out = std::make_shared<TexturePixels>();
    out->width = std::max(1, src.width / 2);
    out->height = std::max(1, src.height / 2);
    out->rgba.resize(std::size_t(out->width) * out->height * 4);
    const std::size_t stride = std::size_t(src.width) * 4;
    for (int y = 0; y < out->height; ++y) {
        const int y0 = y * 2;
        const int y1 = std::min(src.height, y0 + 2 + ((y == out->height - 1 && src.height > 1) ? src.height % 2 : 0));
        const std::uint8_t* row = src.rgba.data() + std::size_t(y0) * stride;
        std::uint8_t* q = &out->rgba[std::size_t(y) * out->width * 4];
        for (int x = 0; x < out->width; ++x, q += 4) {
            const int x0 = x * 2;
            const int x1 = std::min(src.width, x0 + 2 + ((x == out->width - 1 && src.width > 1) ? src.width % 2 : 0));
            // At most 3 x 3 texels of 255 x 255: well inside 32 bits.
            BlockSums sums;
            const std::uint8_t* p = row + std::size_t(x0) * 4;
            if (x1 - x0 == 2 && y1 - y0 == 2) {
                sums.add(p);
                sums.add(p + 4);
                sums.add(p + stride);
                sums.add(p + stride + 4);
            } else {
                for (int sy = y0; sy < y1; ++sy, p += stride) {
                    for (int sx = 0; sx < x1 - x0; ++sx) sums.add(p + sx * 4);
                }
            }
            const std::uint32_t n = sums.count;
            if (sums.alpha == 255 * n) {
                // Opaque: the weights cancel, and a whole 2 x 2 block needs no division at all.
                const auto mean = [n](std::uint32_t sum) {
                    return std::uint8_t(n == 4 ? (sum + 2) >> 2 : (2 * sum + n) / (2 * n));
                };
                q[0] = mean(sums.plain_red);
                q[1] = mean(sums.plain_green);
                q[2] = mean(sums.plain_blue);
                q[3] = 255;
                continue;
            }
            const auto weighted_mean = [&sums](std::uint32_t sum) {
                return sums.alpha > 0 ? std::uint8_t((2 * sum + sums.alpha) / (2 * sums.alpha)) : std::uint8_t(0);
            };
            q[0] = weighted_mean(sums.red);
            q[1] = weighted_mean(sums.green);
            q[2] = weighted_mean(sums.blue);
            q[3] = std::uint8_t((2 * sums.alpha + n) / (2 * n));
        }
    }
    return out;
}

bool is_png(const std::string& file) {
    std::uint8_t signature[8] = {};
    std::FILE* f = std::fopen(file.c_str(), "rb");
    if (f == nullptr) return false;
    const bool read = std::fread(signature, 1, sizeof signature, f) == sizeof signature;
    std::fclose(f);
    return read && png_sig_cmp(signature, 0, sizeof signature) == 0;
}

// Decodes a PNG as 8-bit RGBA straight into `out`, which takes the picture's size; false on any failure.
bool decode_png(const std::string& file, TexturePixels& out) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, file.c_str())) return false;
    image.format = PNG_FORMAT_RGBA;
    out.width = int(image.width);
    out.height = int(image.height);
    out.rgba.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, out.rgba.data(), 0, nullptr)) {
        png_image_free(&image);
        return false;
    }
    return true;
}

std::shared_ptr<TexturePixels> load_with_sdl_image(const std::string& file) {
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

// Brings a PNG's pixels in: what a decode ahead made of the file, or the file decoded now. The size the header
// promised stands either way, since draws were laid out by it: a file cut short or damaged since keeps it,
// transparent, and the result is false.
bool finish_decode(PendingDecode& pending, TexturePixels& pixels) {
    const int width = pixels.width, height = pixels.height;
    bool decoded = false;
    if (pending.ahead.valid()) {
        if (std::shared_ptr<TexturePixels> ahead = pending.ahead.get()) {
            pixels.width = ahead->width;
            pixels.height = ahead->height;
            pixels.rgba = std::move(ahead->rgba);
            decoded = true;
        }
    } else {
        decoded = decode_png(pending.file, pixels);
    }
    const bool whole = decoded && pixels.width == width && pixels.height == height;
    if (!whole) {
        report_load_failure(pending.file, "the picture is cut short or damaged");
        pixels.width = width;
        pixels.height = height;
        pixels.rgba.assign(std::size_t(width) * height * 4, 0);
    }
    if (pending.stats) {
        ++pending.stats->decodes;
        pending.stats->bytes += pixels.rgba.size();
    }
    return whole;
}

} // namespace

bool TexturePixels::is_opaque() const {
    if (opaque_version_ == version) return opaque_;
    if (pending) return false;
    const std::size_t size = std::size_t(std::max(0, width)) * std::size_t(std::max(0, height)) * 4;
    bool opaque = size > 0 && rgba.size() == size;
    for (std::size_t i = 3; opaque && i < size; i += 4) opaque = rgba[i] == 255;
    opaque_ = opaque;
    opaque_version_ = version;
    return opaque_;
}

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

std::shared_ptr<Texture> Texture::from_pixels_when_read(int width, int height,
                                                        std::function<std::vector<std::uint8_t>()> make,
                                                        std::string name) {
    auto pixels = std::make_shared<TexturePixels>();
    pixels->width = std::max(0, width);
    pixels->height = std::max(0, height);
    pixels->pending = std::make_shared<PendingDecode>(PendingDecode{{}, nullptr, std::move(make)});
    return std::make_shared<Texture>(std::move(name), std::move(pixels));
}

Color Texture::get_pixel(int x, int y) const {
    whole();
    if (x < 0 || y < 0 || x >= pixels_->width || y >= pixels_->height) return colors::TRANSPARENT;
    const std::uint8_t* p = &pixels_->rgba[(std::size_t(y) * pixels_->width + x) * 4];
    return Color::from_rgba8(p[0], p[1], p[2], p[3]);
}

Rect2 Texture::used_rect() const {
    if (used_rect_known_) return used_rect_;
    // Read once and remembered, so pixels already let go are let go again after.
    const bool released = pixels_->let_go();
    decoded();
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
    if (released) let_go_of_whole();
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
    level = std::clamp(level, 0, get_mip_count() - 1);
    if (level == 0) return whole();
    TexturePixels& pixels = *pixels_;
    std::vector<std::shared_ptr<const TexturePixels>>& halves = pixels.halves_;
    if (pixels.halves_version_ != pixels.version) {
        halves.clear();
        pixels.halves_version_ = pixels.version;
    }
    if (int(halves.size()) < level) halves.resize(std::size_t(level));
    std::shared_ptr<const TexturePixels>& wanted = halves[std::size_t(level) - 1];
    if (!wanted) {
        // Halved from the nearest larger level held, else from the full size. The levels passed on the way
        // are not kept: only what is drawn is.
        int from_level = level - 1;
        while (from_level > 0 && !halves[std::size_t(from_level) - 1]) --from_level;
        std::shared_ptr<const TexturePixels> step = from_level > 0 ? halves[std::size_t(from_level) - 1] : decoded();
        for (int at = from_level; at < level; ++at) step = half_of(*step);
        wanted = std::move(step);
        if (pixels.source_ && !pixels.rgba.empty()) pixels.unread_steps_ = 0;
    }
    return wanted;
}

const std::shared_ptr<TexturePixels>& Texture::decoded() const {
    TexturePixels& pixels = *pixels_;
    if (pixels.let_go()) {
        if (!finish_decode(*pixels.source_, pixels)) {
            // The file is gone or damaged since: these pixels are now the transparent stand-in, kept, while
            // the halves made before stay as they were.
            pixels.source_.reset();
            pixels.opaque_version_ = ~0ull;
            pixels.is_opaque();
        }
        return pixels_;
    }
    if (!pixels.pending) return pixels_;
    const std::shared_ptr<PendingDecode> pending = std::move(pixels.pending);
    if (pending->make) {
        pixels.rgba = pending->make();
        // A short buffer would make every later read run off its end; pad it with transparency instead.
        pixels.rgba.resize(std::size_t(pixels.width) * pixels.height * 4, 0);
    } else if (finish_decode(*pending, pixels)) {
        pixels.source_ = pending;
    }
    pixels.is_opaque();
    return pixels_;
}

const std::shared_ptr<TexturePixels>& Texture::whole() const {
    decoded();
    pixels_->source_.reset();
    pixels_->unread_steps_ = -1;
    return pixels_;
}

void Texture::let_go_of_whole() const {
    TexturePixels& pixels = *pixels_;
    if (!pixels.source_ || pixels.rgba.empty()) return;
    std::vector<std::uint8_t>().swap(pixels.rgba);
    pixels.unread_steps_ = -1;
}

std::shared_ptr<TexturePixels> load_texture_pixels(const std::string& file) {
    if (!is_png(file)) return load_with_sdl_image(file);
    auto pixels = std::make_shared<TexturePixels>();
    if (!decode_png(file, *pixels)) {
        report_load_failure(file, "not a readable PNG");
        return nullptr;
    }
    return pixels;
}

std::shared_ptr<TexturePixels> open_png_pixels(const std::string& file, std::shared_ptr<TextureDecodeStats> stats) {
    if (!is_png(file)) return nullptr;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, file.c_str())) return nullptr;
    auto pixels = std::make_shared<TexturePixels>();
    pixels->width = int(image.width);
    pixels->height = int(image.height);
    png_image_free(&image);
    if (pixels->width <= 0 || pixels->height <= 0) return nullptr;
    pixels->pending = std::make_shared<PendingDecode>(PendingDecode{file, std::move(stats)});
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
            result = std::make_shared<Texture>(base->get_path(), base->pixels_, filter);
        }
    } else {
        const std::string file = resolve_data_path(path, data_root_);
        std::shared_ptr<TexturePixels> pixels = open_png_pixels(file, decode_stats_);
        if (!pixels && (pixels = load_texture_pixels(file))) {
            // Not a PNG (an SVG): made now, and counted as a decode.
            ++decode_stats_->decodes;
            decode_stats_->bytes += pixels->rgba.size();
        }
        if (pixels) result = std::make_shared<Texture>(std::string(path), std::move(pixels));
    }
    textures_.emplace(std::move(key), result);
    return result;
}

bool TextureCache::is_decoded(std::string_view path) const {
    auto it = textures_.find(std::make_pair(std::string(path), TextureFilter::Inherit));
    return it != textures_.end() && it->second && it->second->is_decoded();
}

std::size_t TextureCache::held_bytes() const {
    std::vector<const TexturePixels*> counted;
    std::size_t bytes = 0;
    for (const auto& [key, texture] : textures_) {
        if (!texture) continue;
        const TexturePixels& pixels = texture->held_pixels();
        if (std::find(counted.begin(), counted.end(), &pixels) != counted.end()) continue;
        counted.push_back(&pixels);
        bytes += pixels.rgba.size();
        for (const auto& half : pixels.halves_) bytes += half ? half->rgba.size() : 0;
    }
    return bytes;
}

void TextureCache::advance() {
    for (const auto& [key, texture] : textures_) {
        // Filter variants share their plain entry's pixels, which count the steps once.
        if (!texture || key.second != TextureFilter::Inherit) continue;
        TexturePixels& pixels = *texture->pixels_;
        if (pixels.unread_steps_ >= 0 && ++pixels.unread_steps_ >= FULL_SIZE_KEPT_STEPS) texture->let_go_of_whole();
    }
}

bool TextureCache::exists(std::string_view path) { return get(path) != nullptr; }

void TextureCache::decode_ahead(std::string_view path) {
    TextureRef texture = get(path);
    if (!texture) return;
    PendingDecode* pending = texture->pixels_->pending.get();
    if (!pending || pending->make || pending->ahead.valid()) return;
    // The worker has the file's name and pixels of its own; nothing it touches is shared until the read.
    pending->ahead = std::async(std::launch::async, [file = pending->file]() -> std::shared_ptr<TexturePixels> {
        auto pixels = std::make_shared<TexturePixels>();
        if (!decode_png(file, *pixels)) return nullptr;
        return pixels;
    });
}

} // namespace engine
