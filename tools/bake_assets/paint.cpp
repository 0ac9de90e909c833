/*
 * Paints in floating-point colour and supplies the noise that patterns are built from. Strokes and
 * ellipses work out how much of each pixel they cover and pass it to one blending step, which
 * either wraps or clips at the canvas edge; the result is rounded to 8 bits only at the end. Both
 * noises repeat after a whole number of cells, so what is painted from them can tile.
 */
#include "tools/bake_assets/paint.h"

#include <algorithm>
#include <cmath>

// Reads 0xRRGGBB and ignores the bits above: 0xff8000 becomes 1, 0.502, 0.
Rgbf rgb_hex(std::uint32_t hex, float alpha) {
    return {static_cast<float>((hex >> 16) & 0xff) / 255.0f, static_cast<float>((hex >> 8) & 0xff) / 255.0f,
            static_cast<float>(hex & 0xff) / 255.0f, alpha};
}

// `t` isn't clamped, so values outside 0 to 1 go beyond the two colours.
Rgbf mix(const Rgbf& a, const Rgbf& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

float clamp01(float x) { return std::clamp(x, 0.0f, 1.0f); }

// The edges must differ, but may be given high to low for a falling ramp: edges 1 and 0 with x =
// 0.25 give t = 0.75 and a result of 0.84.
float smoothstep(float edge0, float edge1, float x) {
    const float t = clamp01((x - edge0) / (edge1 - edge0));
    return t * t * (3.0f - 2.0f * t);
}

PaintCanvas::PaintCanvas(int width, int height, Rgbf fill, Edges edges)
    : width_(width), height_(height), edges_(edges), pixels_(static_cast<std::size_t>(width) * height, fill) {}

// Changes x and y in place to the pixel to use. On a clipping canvas false means the point lies
// outside and must not be touched.
bool PaintCanvas::locate(int& x, int& y) const {
    if (edges_ == Edges::Wrap) {
        // % keeps the sign of a negative number, hence the second step: -1 on a width of 64 gives
        // -1, then 63.
        x = ((x % width_) + width_) % width_;
        y = ((y % height_) + height_) % height_;
        return true;
    }
    return x >= 0 && y >= 0 && x < width_ && y < height_;
}

// Lays `color` over what is there, for straight alpha. Half-opaque red over half-opaque black
// gives alpha 0.75 and red 0.5 / 0.75 = 0.67; without the division, colours would darken on
// transparent ground.
void PaintCanvas::blend(int x, int y, const Rgbf& color, float coverage) {
    if (!locate(x, y)) return;
    const float a = clamp01(color.a * coverage);
    if (a <= 0.0f) return;
    Rgbf& dst = at(x, y);
    const float out_a = a + dst.a * (1.0f - a);
    if (out_a <= 0.0f) return;
    const float keep = dst.a * (1.0f - a);
    dst.r = (color.r * a + dst.r * keep) / out_a;
    dst.g = (color.g * a + dst.g * keep) / out_a;
    dst.b = (color.b * a + dst.b * keep) / out_a;
    dst.a = out_a;
}

void PaintCanvas::stroke(double x0, double y0, double x1, double y1, double radius, const Rgbf& color) {
    stroke_path({x0, y0, x1, y1}, radius, color);
}

// Takes x, y pairs and measures each pixel against the whole line before blending once, so a
// translucent stroke doesn't get darker where its segments meet.
void PaintCanvas::stroke_path(const std::vector<double>& xy, double radius, const Rgbf& color) {
    if (xy.size() < 4) return;
    double min_x = xy[0], max_x = xy[0], min_y = xy[1], max_y = xy[1];
    for (std::size_t i = 0; i + 1 < xy.size(); i += 2) {
        min_x = std::min(min_x, xy[i]);
        max_x = std::max(max_x, xy[i]);
        min_y = std::min(min_y, xy[i + 1]);
        max_y = std::max(max_y, xy[i + 1]);
    }
    // The extra pixel leaves room for the soft edge. The box may reach past the canvas, where
    // blend wraps or drops the pixels.
    const int x_begin = static_cast<int>(std::floor(min_x - radius - 1));
    const int x_end = static_cast<int>(std::ceil(max_x + radius + 1));
    const int y_begin = static_cast<int>(std::floor(min_y - radius - 1));
    const int y_end = static_cast<int>(std::ceil(max_y + radius + 1));
    for (int y = y_begin; y <= y_end; ++y) {
        for (int x = x_begin; x <= x_end; ++x) {
            const double px = x + 0.5, py = y + 0.5;
            double best = 1e30;
            for (std::size_t i = 0; i + 3 < xy.size(); i += 2) {
                const double ax = xy[i], ay = xy[i + 1], bx = xy[i + 2], by = xy[i + 3];
                const double dx = bx - ax, dy = by - ay;
                const double len2 = dx * dx + dy * dy;
                // A segment of no length counts as a point and draws a round dot.
                double t = len2 > 0 ? ((px - ax) * dx + (py - ay) * dy) / len2 : 0.0;
                // Keeps the nearest point on the segment, which also rounds the ends of the
                // stroke.
                t = std::clamp(t, 0.0, 1.0);
                const double ex = ax + t * dx - px, ey = ay + t * dy - py;
                best = std::min(best, ex * ex + ey * ey);
            }
            // For a radius of 2 the colour is full up to 1.5 from the line, half at 2 and gone at
            // 2.5.
            const float coverage = clamp01(static_cast<float>(radius + 0.5 - std::sqrt(best)));
            if (coverage > 0.0f) blend(x, y, color, coverage);
        }
    }
}

void PaintCanvas::fill_ellipse(double cx, double cy, double rx, double ry, double angle, const Rgbf& color) {
    // The longer radius is used both ways, so the box holds the ellipse at any angle.
    const double reach = std::max(rx, ry) + 1.5;
    const double c = std::cos(angle), s = std::sin(angle);
    for (int y = static_cast<int>(std::floor(cy - reach)); y <= static_cast<int>(std::ceil(cy + reach)); ++y) {
        for (int x = static_cast<int>(std::floor(cx - reach)); x <= static_cast<int>(std::ceil(cx + reach)); ++x) {
            const double dx = x + 0.5 - cx, dy = y + 0.5 - cy;
            // Turns the offset into the ellipse's own axes and scales it so the rim lies at
            // distance 1. Both radii must be above zero.
            const double u = (dx * c + dy * s) / rx, v = (-dx * s + dy * c) / ry;
            const double d = std::sqrt(u * u + v * v);
            // Distance to the rim in pixels, roughly, for a one-pixel soft edge.
            const float coverage = clamp01(static_cast<float>((1.0 - d) * std::min(rx, ry) + 0.5));
            if (coverage > 0.0f) blend(x, y, color, coverage);
        }
    }
}

Image PaintCanvas::to_image() const {
    Image image(width_, height_);
    // Clamps before rounding because blend limits only alpha, and colours may lie outside 0 to 1.
    auto to8 = [](float v) { return static_cast<std::uint8_t>(std::lround(clamp01(v) * 255.0f)); };
    for (int y = 0; y < height_; ++y) {
        for (int x = 0; x < width_; ++x) {
            const Rgbf& p = at(x, y);
            image.at(x, y) = {to8(p.r), to8(p.g), to8(p.b), to8(p.a)};
        }
    }
    return image;
}

namespace {

// Spreads each input bit over the whole number, so the nearly equal keys of neighbouring lattice
// points give unrelated values.
std::uint64_t mix_bits(std::uint64_t v) {
    v ^= v >> 33;
    v *= 0xff51afd7ed558ccdULL;
    v ^= v >> 33;
    v *= 0xc4ceb9fe1a85ec53ULL;
    v ^= v >> 33;
    return v;
}

// Its slope and curvature are zero at 0 and 1, so no creases show along the lattice lines.
float quintic(float t) { return t * t * t * (t * (t * 6.0f - 15.0f) + 10.0f); }

} // namespace

PeriodicNoise::PeriodicNoise(std::uint64_t seed, int period_x, int period_y)
    : seed_(seed), period_x_(period_x), period_y_(period_y) {}

// A repeatable value for one lattice point, computed from the key with nothing stored. Wrapping
// first makes the far edge equal the near one; the periods are in the key so grids of different
// size don't share a pattern.
float PeriodicNoise::lattice(int x, int y, int px, int py) const {
    x = ((x % px) + px) % px;
    y = ((y % py) + py) % py;
    const std::uint64_t key = seed_ ^ (static_cast<std::uint64_t>(px) << 48) ^ (static_cast<std::uint64_t>(x) << 24) ^
                              static_cast<std::uint64_t>(y) ^ (static_cast<std::uint64_t>(py) << 40);
    // The top 24 bits over 2^24 give 0 up to just under 1, and a float holds each such value
    // exactly.
    return static_cast<float>(mix_bits(key) >> 40) / static_cast<float>(1 << 24);
}

// u and v from 0 to 1 span one full tile: with a period of 8, u = 1 falls on lattice column 8,
// which wraps to 0.
float PeriodicNoise::at(double u, double v) const {
    const double fx = u * period_x_, fy = v * period_y_;
    const int x0 = static_cast<int>(std::floor(fx)), y0 = static_cast<int>(std::floor(fy));
    const float tx = quintic(static_cast<float>(fx - x0)), ty = quintic(static_cast<float>(fy - y0));
    const float a = lattice(x0, y0, period_x_, period_y_), b = lattice(x0 + 1, y0, period_x_, period_y_);
    const float c = lattice(x0, y0 + 1, period_x_, period_y_), d = lattice(x0 + 1, y0 + 1, period_x_, period_y_);
    return (a + (b - a) * tx) + ((c + (d - c) * tx) - (a + (b - a) * tx)) * ty;
}

float PeriodicNoise::fbm(double u, double v, int octaves, float gain) const {
    float sum = 0.0f, amplitude = 1.0f, total = 0.0f;
    int scale = 1;
    for (int i = 0; i < octaves; ++i) {
        // Periods double as whole numbers, so every octave still tiles, and each has its own seed.
        const PeriodicNoise octave(seed_ + 7919u * static_cast<unsigned>(i), period_x_ * scale, period_y_ * scale);
        sum += octave.at(u, v) * amplitude;
        total += amplitude;
        amplitude *= gain;
        scale *= 2;
    }
    // Dividing by the summed weights keeps the range of a single octave; three octaves at gain 0.5
    // divide by 1.75. It needs at least one octave.
    return sum / total;
}

CellNoise::CellNoise(std::uint64_t seed, int cells_x, int cells_y) : cells_x_(cells_x), cells_y_(cells_y) {
    engine::RandomNumberGenerator rng(seed);
    points_.resize(static_cast<std::size_t>(cells_x) * cells_y * 2);
    // One x, y pair per cell, as a position inside the cell and away from its borders.
    for (double& p : points_) p = rng.randf_range(0.1, 0.9);
}

// Gives the distances, in cells, to the two closest points, found among the cell holding the
// position and its eight neighbours.
void CellNoise::at(double u, double v, double& nearest, double& second) const {
    const double fx = u * cells_x_, fy = v * cells_y_;
    const int cx = static_cast<int>(std::floor(fx)), cy = static_cast<int>(std::floor(fy));
    nearest = second = 1e9;
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            const int gx = cx + dx, gy = cy + dy;
            const int wx = ((gx % cells_x_) + cells_x_) % cells_x_, wy = ((gy % cells_y_) + cells_y_) % cells_y_;
            const std::size_t i = (static_cast<std::size_t>(wy) * cells_x_ + wx) * 2;
            // The wrapped cell supplies the point but the unwrapped one its place: with 4 columns,
            // column -1 uses the point of column 3 set at -1, so distances run on smoothly across
            // the seam.
            const double px = gx + points_[i], py = gy + points_[i + 1];
            const double d = std::hypot(px - fx, py - fy);
            if (d < nearest) {
                // The old nearest moves down before it is replaced, or the second distance would
                // be lost.
                second = nearest;
                nearest = d;
            } else if (d < second) {
                second = d;
            }
        }
    }
}
