#include "engine/render/triangle_splitter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/render/convex_clip.h"

namespace engine {

namespace {

// A triangle clipped by four lines has at most seven corners.
constexpr int MAX_PIECE = 8;

struct CellRange {
    long first = 0;
    long last = -1; // inclusive; last < first: none
};

// The cells an extent [lo, hi] reaches; one that only touches a grid line does not reach past it.
CellRange cells_of(double lo, double hi) {
    return {long(std::floor(lo / TriangleSplitter::CELL)), long(std::ceil(hi / TriangleSplitter::CELL)) - 1};
}

std::uint8_t mix_channel(std::uint8_t from, std::uint8_t to, double t) {
    return std::uint8_t(std::lround(double(from) + (double(to) - double(from)) * t));
}

float mix(float from, float to, double t) { return float(double(from) + (double(to) - double(from)) * t); }

// Every attribute is affine over a triangle, so the cut vertex carries the blend of its edge's ends.
template <int AXIS>
OutputVertex cut_at(const OutputVertex& inside, const OutputVertex& outside, double t, double at) {
    OutputVertex v;
    v.x = AXIS == 0 ? float(at) : mix(inside.x, outside.x, t);
    v.y = AXIS == 1 ? float(at) : mix(inside.y, outside.y, t);
    v.u = mix(inside.u, outside.u, t);
    v.v = mix(inside.v, outside.v, t);
    v.r = mix_channel(inside.r, outside.r, t);
    v.g = mix_channel(inside.g, outside.g, t);
    v.b = mix_channel(inside.b, outside.b, t);
    v.a = mix_channel(inside.a, outside.a, t);
    return v;
}

template <int AXIS>
int clip_band(const OutputVertex* in, int count, OutputVertex* out, double lo, double hi) {
    auto coordinate = [](const OutputVertex& v) { return double(AXIS == 0 ? v.x : v.y); };
    OutputVertex tmp[MAX_PIECE];
    int n = clip_convex_polygon(in, count, tmp, lo, 1.0, coordinate, cut_at<AXIS>);
    return n < 3 ? 0 : clip_convex_polygon(tmp, n, out, hi, -1.0, coordinate, cut_at<AXIS>);
}

bool needs_cut(const OutputVertex& a, const OutputVertex& b, const OutputVertex& c) {
    const double extent_x = std::max({a.x, b.x, c.x}) - std::min({a.x, b.x, c.x});
    const double extent_y = std::max({a.y, b.y, c.y}) - std::min({a.y, b.y, c.y});
    // Garbage coordinates are left to the rasteriser as they came: there is nothing sound to cut. Small
    // triangles are left whole even where they cross a grid line: the rasteriser snaps corners to half
    // pixels, so the slivers a cut would make show their texels bent.
    if (!std::isfinite(extent_x + extent_y)) return false;
    return extent_x > TriangleSplitter::CELL || extent_y > TriangleSplitter::CELL;
}

// The corners of the axis-aligned rectangle two triangles make, in order round it; empty when they make
// none (they must share a diagonal and bring one corner each).
struct RectPair {
    bool found = false;
    OutputVertex corners[4];
};

RectPair rect_pair(const OutputVertex* first, const OutputVertex* second) {
    auto same = [](const OutputVertex& p, const OutputVertex& q) { return p.x == q.x && p.y == q.y; };
    RectPair pair;
    // The corner of each triangle the other lacks.
    int own_first = -1, own_second = -1, shared = 0;
    for (int i = 0; i < 3; ++i) {
        bool in_second = false;
        for (int j = 0; j < 3; ++j) in_second = in_second || same(first[i], second[j]);
        if (in_second) {
            ++shared;
        } else {
            own_first = i;
        }
    }
    for (int j = 0; j < 3; ++j) {
        bool in_first = false;
        for (int i = 0; i < 3; ++i) in_first = in_first || same(first[i], second[j]);
        if (!in_first) own_second = j;
    }
    if (shared != 2 || own_first < 0 || own_second < 0) return pair;
    const OutputVertex& p = first[own_first];
    const OutputVertex& q = second[own_second];
    const OutputVertex& d0 = first[(own_first + 1) % 3];
    const OutputVertex& d1 = first[(own_first + 2) % 3];
    // A rectangle: the diagonal's ends and the two own corners are opposite pairs on both axes.
    const bool diagonal_opposite = d0.x != d1.x && d0.y != d1.y;
    const bool corners_fill = ((p.x == d0.x && p.y == d1.y) || (p.x == d1.x && p.y == d0.y)) &&
                              ((q.x == d0.x && q.y == d1.y) || (q.x == d1.x && q.y == d0.y)) && !same(p, q);
    if (!diagonal_opposite || !corners_fill) return pair;
    pair.found = true;
    pair.corners[0] = d0;
    pair.corners[1] = p;
    pair.corners[2] = d1;
    pair.corners[3] = q;
    return pair;
}

// Whether the rasteriser's rectangle shortcut would draw the rectangle with these corners wrongly.
bool shortcut_fails(const OutputVertex* corners, const TriangleSplitter::Target& target) {
    if (target.texture_width <= 0 || target.texture_height <= 0) return true;
    float lo_u = corners[0].u, hi_u = lo_u, lo_v = corners[0].v, hi_v = lo_v;
    for (int q = 1; q < 4; ++q) {
        lo_u = std::min(lo_u, corners[q].u);
        hi_u = std::max(hi_u, corners[q].u);
        lo_v = std::min(lo_v, corners[q].v);
        hi_v = std::max(hi_v, corners[q].v);
    }
    // Two texels leave a margin over the one where it was seen to drop the texture.
    constexpr double MIN_TEXELS = 2.0;
    return double(hi_u - lo_u) * target.texture_width < MIN_TEXELS ||
           double(hi_v - lo_v) * target.texture_height < MIN_TEXELS;
}

// Whether a four-cornered convex piece is an axis-aligned rectangle.
bool is_axis_rect(const OutputVertex* corners) {
    const float x0 = corners[0].x, y0 = corners[0].y, x2 = corners[2].x, y2 = corners[2].y;
    if (x0 == x2 || y0 == y2) return false;
    const OutputVertex& b = corners[1];
    const OutputVertex& d = corners[3];
    return ((b.x == x0 && b.y == y2 && d.x == x2 && d.y == y0) || (b.x == x2 && b.y == y0 && d.x == x0 && d.y == y2));
}

} // namespace

bool TriangleSplitter::split(std::span<const OutputVertex> vertices, std::span<const int> indices,
                             const Target& target) {
    const bool textured = target.texture_width > 0 && target.texture_height > 0;
    const std::size_t triangles = indices.size() / 3;
    auto corners_of = [&](std::size_t t, OutputVertex* out) {
        for (std::size_t q = 0; q < 3; ++q) out[q] = vertices[std::size_t(indices[t * 3 + q])];
    };
    // One walk serves both passes: the first only asks whether anything needs reshaping.
    auto walk = [&](bool reshape) {
        for (std::size_t t = 0; t < triangles; ++t) {
            OutputVertex tri[3], next[3];
            corners_of(t, tri);
            if (t + 1 < triangles) {
                corners_of(t + 1, next);
                const RectPair pair = rect_pair(tri, next);
                // A rectangle big enough to need cutting is cut instead, and its pieces fanned.
                const bool cut_either =
                        textured && (needs_cut(tri[0], tri[1], tri[2]) || needs_cut(next[0], next[1], next[2]));
                if (pair.found && !cut_either) {
                    if (shortcut_fails(pair.corners, target)) {
                        if (!reshape) return true;
                        emit_fan(pair.corners, 4);
                    } else if (reshape) {
                        indices_.insert(indices_.end(), indices.begin() + std::ptrdiff_t(t * 3),
                                        indices.begin() + std::ptrdiff_t(t * 3 + 6));
                    }
                    ++t;
                    continue;
                }
            }
            if (textured && needs_cut(tri[0], tri[1], tri[2])) {
                if (!reshape) return true;
                cut_triangle(tri[0], tri[1], tri[2], target);
            } else if (reshape) {
                indices_.insert(indices_.end(), indices.begin() + std::ptrdiff_t(t * 3),
                                indices.begin() + std::ptrdiff_t(t * 3 + 3));
            }
        }
        return false;
    };
    if (!walk(false)) return false;
    vertices_.assign(vertices.begin(), vertices.end());
    indices_.clear();
    walk(true);
    return true;
}

void TriangleSplitter::cut_triangle(const OutputVertex& a, const OutputVertex& b, const OutputVertex& c,
                                    const Target& target) {
    const OutputVertex corners[3] = {a, b, c};
    // Cells off the target would draw nothing: a world quad far past the screen edge costs no pieces.
    const CellRange target_columns = cells_of(0.0, double(std::max(target.width, 1)));
    const CellRange target_rows = cells_of(0.0, double(std::max(target.height, 1)));
    const CellRange rows = cells_of(std::min({a.y, b.y, c.y}), std::max({a.y, b.y, c.y}));
    OutputVertex strip[MAX_PIECE], piece[MAX_PIECE];
    for (long row = std::max(rows.first, target_rows.first); row <= std::min(rows.last, target_rows.last); ++row) {
        const int n = clip_band<1>(corners, 3, strip, double(row) * CELL, double(row + 1) * CELL);
        if (n < 3) continue;
        // Only the columns this row's strip reaches: a long sliver crosses few of them.
        float lo_x = strip[0].x, hi_x = strip[0].x;
        for (int q = 1; q < n; ++q) {
            lo_x = std::min(lo_x, strip[q].x);
            hi_x = std::max(hi_x, strip[q].x);
        }
        const CellRange columns = cells_of(lo_x, hi_x);
        for (long col = std::max(columns.first, target_columns.first);
             col <= std::min(columns.last, target_columns.last); ++col) {
            const int m = clip_band<0>(strip, n, piece, double(col) * CELL, double(col + 1) * CELL);
            if (m >= 3) emit_piece(piece, m, target);
        }
    }
}

void TriangleSplitter::emit_piece(const OutputVertex* corners, int count, const Target& target) {
    if (count == 4 && is_axis_rect(corners) && shortcut_fails(corners, target)) {
        emit_fan(corners, count);
        return;
    }
    double area2 = 0.0;
    for (int q = 0; q < count; ++q) {
        const OutputVertex& p = corners[q];
        const OutputVertex& r = corners[(q + 1) % count];
        area2 += double(p.x) * double(r.y) - double(r.x) * double(p.y);
    }
    if (std::fabs(area2) <= 1e-9) return;
    // Fanned from a corner: a fan round the centre would add slivers, which the rasteriser bends.
    const int base = int(vertices_.size());
    vertices_.insert(vertices_.end(), corners, corners + count);
    for (int q = 1; q + 1 < count; ++q) {
        indices_.push_back(base);
        indices_.push_back(base + q);
        indices_.push_back(base + q + 1);
    }
}

void TriangleSplitter::emit_fan(const OutputVertex* corners, int count) {
    double area2 = 0.0;
    double sum[8] = {};
    for (int q = 0; q < count; ++q) {
        const OutputVertex& p = corners[q];
        const OutputVertex& r = corners[(q + 1) % count];
        area2 += double(p.x) * double(r.y) - double(r.x) * double(p.y);
        const double values[8] = {p.x, p.y, p.u, p.v, double(p.r), double(p.g), double(p.b), double(p.a)};
        for (int k = 0; k < 8; ++k) sum[k] += values[k];
    }
    if (std::fabs(area2) <= 1e-9) return;
    // The centre of a convex piece lies inside it, and every attribute is affine, so the mean of the corners
    // is what the centre shows.
    OutputVertex centre;
    centre.x = float(sum[0] / count);
    centre.y = float(sum[1] / count);
    centre.u = float(sum[2] / count);
    centre.v = float(sum[3] / count);
    centre.r = std::uint8_t(std::lround(sum[4] / count));
    centre.g = std::uint8_t(std::lround(sum[5] / count));
    centre.b = std::uint8_t(std::lround(sum[6] / count));
    centre.a = std::uint8_t(std::lround(sum[7] / count));
    const int base = int(vertices_.size());
    vertices_.push_back(centre);
    vertices_.insert(vertices_.end(), corners, corners + count);
    for (int q = 0; q < count; ++q) {
        indices_.push_back(base);
        indices_.push_back(base + 1 + q);
        indices_.push_back(base + 1 + (q + 1) % count);
    }
}

} // namespace engine
