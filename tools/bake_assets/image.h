#pragma once

// An RGBA picture in memory, 8 bits a channel, straight (not premultiplied) alpha: what the bake
// generates, checks and writes. Reading and writing go through SDL_image, so a baked PNG is exactly
// what the game will load.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct Rgba {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    std::uint8_t a = 0;
};

class Image {
public:
    Image() = default;
    Image(int width, int height, Rgba fill = {});

    // Nothing when the file is missing or no picture.
    static std::optional<Image> load(const std::string& path);
    // Rasterises an SVG at its document size times `scale`.
    static std::optional<Image> load_svg(const std::string& path, double scale = 1.0);
    // Creates the folders on the way; false, with SDL's reason on stderr, when it cannot be written.
    bool save_png(const std::string& path) const;

    int width() const { return width_; }
    int height() const { return height_; }
    bool empty() const { return width_ == 0 || height_ == 0; }
    Rgba at(int x, int y) const { return pixels_[static_cast<std::size_t>(y) * width_ + x]; }
    Rgba& at(int x, int y) { return pixels_[static_cast<std::size_t>(y) * width_ + x]; }
    const std::vector<Rgba>& pixels() const { return pixels_; }

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<Rgba> pixels_;
};
