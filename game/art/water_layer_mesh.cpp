/*
 * Turns the coloured parts of a tile picture into quads repeated along the river. set_texture
 * scans the picture's alpha once and keeps merged rectangles as fractions of a cell. build then
 * finds the cells that overlap both the river and the area, and emits those rectangles cut to that
 * overlap. A texture has to be set before build can produce quads, and both share the one mesh
 * object, which is refilled in place.
 */
#include "game/art/water_layer_mesh.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

namespace {

using engine::Rect2;
using engine::Vector2;

// Whether any texel of the block at (bx, by) has alpha above zero.
bool block_has_colour(const engine::TexturePixels& pixels, int bx, int by, int block) {
    for (int y = by * block; y < std::min(pixels.height, (by + 1) * block); ++y) {
        for (int x = bx * block; x < std::min(pixels.width, (bx + 1) * block); ++x) {
            // Four bytes per texel with alpha last. Widening to size_t before multiplying keeps
            // the index of a large picture from overflowing int.
            if (pixels.rgba[(std::size_t(y) * std::size_t(pixels.width) + std::size_t(x)) * 4 + 3] != 0) return true;
        }
    }
    return false;
}

} // namespace

void WaterLayerMesh::set_texture(const engine::TextureRef& texture) {
    if (texture == texture_) return;
    texture_ = texture;
    // Cleared ahead of the early returns, so a null or zero-sized picture leaves no rectangles of
    // the former one.
    coverage_.clear();
    if (!texture_) return;
    const engine::TexturePixels& pixels = texture_->pixels();
    if (pixels.width <= 0 || pixels.height <= 0) return;
    // Rounded up so a partial block at the edge still counts: 10 texels give (10 + 3) / 4 = 3
    // columns.
    const int columns = (pixels.width + COVERAGE_BLOCK - 1) / COVERAGE_BLOCK;
    const int rows = (pixels.height + COVERAGE_BLOCK - 1) / COVERAGE_BLOCK;
    // Runs of coloured blocks per row; a run that continues one of the row above with the same ends grows it.
    struct Run {
        // Counted in blocks: first and last are both inclusive, while bottom is one past the final
        // row.
        int first = 0, last = 0, top = 0, bottom = 0;
    };
    // open holds the rectangles that reach the row above, next those that reach the current row,
    // closed the finished ones.
    std::vector<Run> open, closed, next;
    for (int by = 0; by < rows; ++by) {
        next.clear();
        for (int bx = 0; bx < columns;) {
            if (!block_has_colour(pixels, bx, by, COVERAGE_BLOCK)) {
                ++bx;
                continue;
            }
            Run run{bx, bx, by, by + 1};
            while (run.last + 1 < columns && block_has_colour(pixels, run.last + 1, by, COVERAGE_BLOCK)) ++run.last;
            bx = run.last + 1;
            const auto above = std::find_if(open.begin(), open.end(), [&](const Run& r) {
                return r.first == run.first && r.last == run.last && r.bottom == by;
            });
            if (above != open.end()) {
                run.top = above->top;
                // Taken out of open so that it isn't closed as well, which would cover the same
                // texels twice.
                open.erase(above);
            }
            next.push_back(run);
        }
        // Whatever is left found no equal run in this row. If rows 0 and 1 both colour blocks 1 to
        // 3 and row 2 only 1 to 2, the first rectangle closes with top 0 and bottom 2.
        closed.insert(closed.end(), open.begin(), open.end());
        std::swap(open, next);
    }
    // Rectangles touching the last row have no later row to close them.
    closed.insert(closed.end(), open.begin(), open.end());
    const double w = pixels.width, h = pixels.height;
    for (const Run& run : closed) {
        // The last block is cut at the picture's edge: at width 10, a run ending in block 2 stops
        // at min(10, 12) = 10, so its fraction ends at 1 and doesn't spill into the next cell.
        const double x0 = run.first * COVERAGE_BLOCK, x1 = std::min(w, double((run.last + 1) * COVERAGE_BLOCK));
        const double y0 = run.top * COVERAGE_BLOCK, y1 = std::min(h, double(run.bottom * COVERAGE_BLOCK));
        coverage_.push_back(Rect2{x0 / w, y0 / h, (x1 - x0) / w, (y1 - y0) / h});
    }
}

void WaterLayerMesh::build(const Placement& at) {
    engine::Mesh& mesh = *mesh_;
    // Emptied before any return, so a layer with nothing to show doesn't keep the previous paint's
    // quads.
    mesh.positions.clear();
    mesh.uvs.clear();
    mesh.colors.clear();
    mesh.indices.clear();
    if (!texture_ || coverage_.empty()) return;
    // Keeps the divisions in to_uv away from zero.
    const double tile = std::max(1.0, at.tile);
    const auto to_uv = [&](Vector2 world) {
        const Vector2 local = world - at.origin;
        return Vector2{local.dot(at.direction) / tile - at.scroll.x, local.dot(at.normal) / tile - at.scroll.y};
    };
    // Undoes to_uv, provided direction and normal are perpendicular unit vectors. With tile 64 and
    // scroll 0.25, a point 96 along the direction has u = 1.25, and (1.25 + 0.25) * 64 gives 96
    // again.
    const auto to_world = [&](Vector2 uv) {
        return at.origin + at.direction * ((uv.x + at.scroll.x) * tile) + at.normal * ((uv.y + at.scroll.y) * tile);
    };
    // The area's corners bound the cells that can show.
    const Vector2 end = at.area.end();
    const std::array<Vector2, 4> corners = {to_uv(at.area.position), to_uv({end.x, at.area.position.y}), to_uv(end),
                                            to_uv({at.area.position.x, end.y})};
    Vector2 lo = corners[0], hi = corners[0];
    for (const Vector2& c : corners) {
        lo = {std::min(lo.x, c.x), std::min(lo.y, c.y)};
        hi = {std::max(hi.x, c.x), std::max(hi.y, c.y)};
    }
    const Vector2 river_end = at.river_uv.end();
    lo = {std::max(lo.x, at.river_uv.position.x), std::max(lo.y, at.river_uv.position.y)};
    hi = {std::min(hi.x, river_end.x), std::min(hi.y, river_end.y)};
    // Written as negations so that a NaN bound returns here too.
    if (!(hi.x > lo.x) || !(hi.y > lo.y)) return;

    const engine::TexturePixels& pixels = texture_->pixels();
    const double inset_u = 0.5 / std::max(1, pixels.width), inset_v = 0.5 / std::max(1, pixels.height);
    // floor, not a cast, because cells may be negative: from -0.3 to 1.2 the cells are -1, 0 and
    // 1, where truncation would start at 0.
    for (double i = std::floor(lo.x); i < hi.x; i += 1.0) {
        for (double j = std::floor(lo.y); j < hi.y; j += 1.0) {
            for (const Rect2& piece : coverage_) {
                // The piece in river texture coordinates, cut to the river and the area.
                const double u0 = std::max(lo.x, i + piece.position.x), u1 = std::min(hi.x, i + piece.end().x);
                const double v0 = std::max(lo.y, j + piece.position.y), v1 = std::min(hi.y, j + piece.end().y);
                if (!(u1 > u0) || !(v1 > v0)) continue;
                // Read before the corners are added, so the indices point at this quad: with 8
                // positions present they are 8, 9, 10 and 8, 10, 11.
                const auto base = std::uint32_t(mesh.positions.size());
                const std::array<Vector2, 4> quad = {{{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}}};
                for (const Vector2& uv : quad) {
                    mesh.positions.push_back(to_world(uv));
                    mesh.uvs.push_back({inset_u + (uv.x - i) * (1.0 - 2.0 * inset_u),
                                        inset_v + (uv.y - j) * (1.0 - 2.0 * inset_v)});
                }
                for (std::uint32_t k : {0u, 1u, 2u, 0u, 2u, 3u}) mesh.indices.push_back(base + k);
            }
        }
    }
}
