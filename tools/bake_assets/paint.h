#pragma once

// Floating-point painting helpers for the generated textures: a linear RGBA canvas with wrap-around
// (so every stroke that leaves one edge comes back on the other), periodic noise and cellular noise.
// Everything is seeded; nothing reads the clock.

#include "tools/bake_assets/image.h"

#include "engine/core/random_number_generator.h"

#include <cstdint>
#include <vector>

struct Rgbf {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 0.0f;
};

Rgbf rgb_hex(std::uint32_t hex, float alpha = 1.0f);
Rgbf mix(const Rgbf& a, const Rgbf& b, float t);
float smoothstep(float edge0, float edge1, float x);
float clamp01(float x);

class PaintCanvas {
public:
    enum class Edges { Wrap, Clip };

    PaintCanvas(int width, int height, Rgbf fill, Edges edges);

    int width() const { return width_; }
    int height() const { return height_; }
    Rgbf& at(int x, int y) { return pixels_[static_cast<std::size_t>(y) * width_ + x]; }
    const Rgbf& at(int x, int y) const { return pixels_[static_cast<std::size_t>(y) * width_ + x]; }

    // Source-over at one pixel; coordinates outside wrap or are dropped by the edge mode.
    void blend(int x, int y, const Rgbf& color, float coverage);
    // An anti-aliased round-capped line of the given half width.
    void stroke(double x0, double y0, double x1, double y1, double radius, const Rgbf& color);
    // A polyline stroked as one shape, so its joins do not double up the alpha.
    void stroke_path(const std::vector<double>& xy, double radius, const Rgbf& color);
    void fill_ellipse(double cx, double cy, double rx, double ry, double angle, const Rgbf& color);
    Image to_image() const;

private:
    bool locate(int& x, int& y) const;

    int width_;
    int height_;
    Edges edges_;
    std::vector<Rgbf> pixels_;
};

// Value noise on a lattice that repeats every `period` cells, sampled in units of one whole period,
// so noise(u, v) with u, v in [0, 1) tiles across the unit square.
class PeriodicNoise {
public:
    PeriodicNoise(std::uint64_t seed, int period_x, int period_y);
    float at(double u, double v) const;
    // Sum of octaves, each doubling the lattice; stays periodic. Range about [0, 1].
    float fbm(double u, double v, int octaves, float gain = 0.5f) const;

private:
    float lattice(int x, int y, int px, int py) const;

    std::uint64_t seed_;
    int period_x_;
    int period_y_;
};

// Distances to the nearest and second-nearest feature point of a jittered grid that repeats every
// `cells` across the unit square.
class CellNoise {
public:
    CellNoise(std::uint64_t seed, int cells_x, int cells_y);
    void at(double u, double v, double& nearest, double& second) const;

private:
    std::vector<double> points_;
    int cells_x_;
    int cells_y_;
};
