/*
 * Builds one mesh of two separate strips: each station samples the caller's centre callback, sets
 * a pair of vertices across the direction of travel, and two triangles join it to the next pair.
 */
#include "game/art/terrain_ribbon.h"

#include <cmath>
#include <cstdint>
#include <utility>

#include "engine/core/math.h"

std::shared_ptr<engine::Mesh> build_terrain_ribbon(const TerrainRibbonShape& shape) {
    auto mesh = std::make_shared<engine::Mesh>();
    mesh->positions.reserve(2 * 2 * TERRAIN_RIBBON_STATIONS);
    mesh->uvs.reserve(2 * 2 * TERRAIN_RIBBON_STATIONS);
    mesh->indices.reserve(2 * 6 * (TERRAIN_RIBBON_STATIONS - 1));
    for (int side : {-1, 1}) {
        // The second side starts at vertex 194, so no triangle bridges the two strips.
        const auto base = static_cast<std::uint32_t>(mesh->positions.size());
        double v_a = shape.v_a;
        double v_b = shape.v_b;
        if (shape.swap_rows_on_upper_side && side == -1) std::swap(v_a, v_b);
        for (int s = 0; s < TERRAIN_RIBBON_STATIONS; ++s) {
            const double p = TERRAIN_RIBBON_START_PROGRESS + TERRAIN_RIBBON_STEP * s;
            const engine::Vector2 c = shape.centre(p, side);
            // This also samples the centre 0.001 past both ends, at about -0.701 and 1.701.
            const engine::Vector2 t = (shape.centre(p + 0.001, side) - shape.centre(p - 0.001, side)).normalized();
            // Where the line runs along +x, n is (0, -1), so the v_a edge has the larger y.
            const engine::Vector2 n{t.y, -t.x};
            // Station 0 gives u = 0, 8 gives 1, 12 gives 0.5 and 16 gives 0 again.
            const double u = 1.0 - std::fabs(engine::fposmod(s / TERRAIN_RIBBON_MIRROR_STATIONS, 2.0) - 1.0);
            mesh->positions.push_back(c - n * shape.half_width);
            mesh->positions.push_back(c + n * shape.half_width);
            mesh->uvs.push_back({u, v_a});
            mesh->uvs.push_back({u, v_b});
            if (s < TERRAIN_RIBBON_STATIONS - 1) {
                const std::uint32_t i = base + 2 * static_cast<std::uint32_t>(s);
                for (std::uint32_t k : {i, i + 2, i + 3, i, i + 3, i + 1}) mesh->indices.push_back(k);
            }
        }
    }
    return mesh;
}
