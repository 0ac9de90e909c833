#pragma once

// A picture held as RGBA pixels on the CPU, with its box-filtered mip chain, usable headless. GPU copies are
// made lazily by the renderer, one per (pixels, filter). The cache loads each path once from the data root
// (PNG, or SVG rasterised at the document's own size) and remembers failures as null. A PNG's size comes from
// its header when it is looked up; its pixels are decoded the first time anything reads them, which is when
// it is first drawn. So a watershed's land costs nothing until the player goes there, a headless run that
// never renders decodes nothing, and scenes keep asking for their pictures up front. A PNG that is only ever
// drawn smaller than it is (a menu button, a ground tile seen from afar) keeps just the levels it is drawn at:
// its full-size pixels go a little while after those are made (a camera gliding in may still want them), and
// are decoded again from the file if anything asks for them later.

#include <cstdint>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/color.h"
#include "engine/core/rect2.h"
#include "engine/core/vector2.h"
#include "engine/render/draw_list.h"

namespace engine {

// How many pictures a cache has decoded, and their pixel bytes (mip levels not counted).
struct TextureDecodeStats {
    int decodes = 0;
    std::size_t bytes = 0;
};

struct TexturePixels;

// A file whose pixels are still to be decoded, and whom to tell when they are; or, where `make` is set, pixels
// that code makes the first time anything reads them. `ahead`, once started, is the file being decoded on a
// worker thread into pixels of its own (null when the file would not decode), which the first read waits for.
struct PendingDecode {
    std::string file;
    std::shared_ptr<TextureDecodeStats> stats;
    std::function<std::vector<std::uint8_t>()> make;
    std::future<std::shared_ptr<TexturePixels>> ahead;
};

// Pixels shared by every filter variant of one picture. Bytes are R, G, B, A in memory order.
struct TexturePixels {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
    // Bumped whenever the pixels change (a glyph atlas grows), so GPU copies know to refresh.
    std::uint64_t version = 0;
    // Set while width and height are known from the file's header and rgba is still empty.
    std::shared_ptr<PendingDecode> pending;

    // Every pixel's alpha is 255: drawn at full vertex alpha such a picture covers what lies below, so the
    // renderer copies it instead of blending, sparing a CPU rasteriser the read of what lies below. Noted when
    // the pixels are decoded and found again after they change; false while they are pending.
    bool is_opaque() const;

private:
    friend class Texture;
    friend class TextureCache; // counts what the halves hold

    // rgba was let go after the halves were made (a decode always fills it); reading it decodes source_ again.
    bool let_go() const { return source_ && rgba.empty(); }

    mutable bool opaque_ = false;
    mutable std::uint64_t opaque_version_ = ~0ull;
    // The mip chain from level 1 down, shared by every filter variant: the levels asked for, each made when
    // first asked and again after the pixels change; null for a level not asked for.
    std::vector<std::shared_ptr<const TexturePixels>> halves_;
    std::uint64_t halves_version_ = ~0ull;
    // The file these pixels were decoded from, while they may be let go and decoded again; null for pixels
    // made in code, and once anything but halving has read them (they are kept from then on).
    std::shared_ptr<PendingDecode> source_;
    // Steps since halves were made while rgba was still held and could go (-1: nothing to let go).
    int unread_steps_ = -1;
};

class Texture {
public:
    Texture(std::string path, std::shared_ptr<TexturePixels> pixels, TextureFilter filter = TextureFilter::Inherit);

    // Pixels from code (the light's gradient); rgba is width * height * 4 bytes.
    static std::shared_ptr<Texture> from_pixels(int width, int height, std::vector<std::uint8_t> rgba,
                                                std::string name = "");
    // Pixels from code that are made only when first read (drawn, sampled or asked for), so a picture that is
    // never shown costs nothing; `make` returns width * height * 4 bytes.
    static std::shared_ptr<Texture> from_pixels_when_read(int width, int height,
                                                          std::function<std::vector<std::uint8_t>()> make,
                                                          std::string name = "");

    const std::string& get_path() const { return path_; }
    Vector2 size() const { return {double(pixels_->width), double(pixels_->height)}; }
    int get_width() const { return pixels_->width; }
    int get_height() const { return pixels_->height; }
    // Transparent black outside the picture.
    Color get_pixel(int x, int y) const;
    // Bounding box of the pixels with alpha above zero; zero rect for a fully transparent picture.
    Rect2 used_rect() const;
    // Inherit: the drawing item's filter decides.
    TextureFilter get_filter() const { return filter_; }

    // These three decode a picture that is still pending (or decode it again), and keep its pixels from then on.
    const TexturePixels& pixels() const { return *whole(); }
    const std::shared_ptr<TexturePixels>& shared_pixels() const { return whole(); }
    // The pixels as they are held, decoded or not: who they are and their version tell one picture's content
    // from another's without decoding anything.
    const TexturePixels& held_pixels() const { return *pixels_; }
    // Decoded at least once (its full-size pixels may have gone again since, leaving the halves drawn from).
    bool is_decoded() const { return !pixels_->pending; }
    // Level 0 is the picture itself; level n is 2^n times smaller on each axis (at least 1 px).
    int get_mip_count() const;
    std::shared_ptr<const TexturePixels> mip_level(int level) const;

private:
    friend class TextureCache; // makes filter variants and starts decodes ahead without reading the picture
    // The full-size pixels, decoded if they are pending or were let go.
    const std::shared_ptr<TexturePixels>& decoded() const;
    // The same, and kept from now on: something other than halving reads them.
    const std::shared_ptr<TexturePixels>& whole() const;
    // Frees the full-size pixels of a file that only halving has read.
    void let_go_of_whole() const;

    std::string path_;
    std::shared_ptr<TexturePixels> pixels_;
    TextureFilter filter_ = TextureFilter::Inherit;
    mutable Rect2 used_rect_;
    mutable bool used_rect_known_ = false;
};

using TextureRef = std::shared_ptr<const Texture>;

class TextureCache {
public:
    // Relative paths resolve against `data_root`; an empty root means the default data root.
    explicit TextureCache(std::string data_root = "");

    // Null when the file is missing or unreadable; the failure is remembered, so a missing file costs one
    // attempt. A filter other than Inherit gives a variant that forces it, sharing the same pixels.
    TextureRef get(std::string_view path, TextureFilter filter = TextureFilter::Inherit);
    bool exists(std::string_view path);
    // Starts decoding a PNG that is looked up but not yet read on a worker thread, so that its first draw, a
    // moment later, finds it done (or waits for the rest). For the first screen's big pictures, while the
    // window opens. The picture is counted as decoded when it is first read, as any other.
    void decode_ahead(std::string_view path);
    const std::string& data_root() const { return data_root_; }
    void clear() { textures_.clear(); }

    // Pictures this cache has decoded so far; a picture looked up but never drawn is not among them.
    const TextureDecodeStats& decode_stats() const { return *decode_stats_; }
    // False for a path never looked up, missing, or looked up but not yet drawn.
    bool is_decoded(std::string_view path) const;
    // The pixel bytes its pictures hold now, full-size and halves, each picture once however many filters share
    // it: what the cache costs in memory, where decode_stats is what it has cost in decoding.
    std::size_t held_bytes() const;
    // One step of the game has passed. Full-size pixels that only halving has read are let go this many steps
    // (two seconds at 60 a second) after their halves were made; a read in the meantime keeps them.
    static constexpr int FULL_SIZE_KEPT_STEPS = 120;
    void advance();

private:
    std::string data_root_;
    std::shared_ptr<TextureDecodeStats> decode_stats_ = std::make_shared<TextureDecodeStats>();
    std::map<std::pair<std::string, TextureFilter>, TextureRef, std::less<>> textures_;
};

// Loads RGBA pixels from a PNG or SVG file; null on failure. Needs no video subsystem. A PNG is decoded
// straight into the returned pixels.
std::shared_ptr<TexturePixels> load_texture_pixels(const std::string& file);
// A PNG's size from its header with its decode left pending; null when the file is missing or no PNG.
std::shared_ptr<TexturePixels> open_png_pixels(const std::string& file, std::shared_ptr<TextureDecodeStats> stats);

} // namespace engine
