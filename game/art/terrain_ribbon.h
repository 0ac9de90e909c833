#pragma once

// The strip mesh that lays a bank or a footpath along both sides of a river: stations every 0.025 of the
// river from progress -0.7, side -1 first, the picture running forwards and back again every eight stations
// so its ends never show a seam. The valley and the other watersheds build their strips with it and keep the
// meshes, since a watershed's river never changes its width.

#include <functional>
#include <memory>

#include "engine/core/vector2.h"
#include "engine/render/mesh.h"

struct TerrainRibbonShape {
    // The strip's centre line on one side (-1 or +1) at a progress along the river.
    std::function<engine::Vector2(double progress, int side)> centre;
    double half_width = 30.0;
    // The picture's rows of the strip's two edges, as v.
    double v_a = 0.0;
    double v_b = 1.0;
    // A bank strip on side -1 swaps its rows, so the wet edge of the picture always faces the water.
    bool swap_rows_on_upper_side = false;
};

inline constexpr int TERRAIN_RIBBON_STATIONS = 97;
inline constexpr double TERRAIN_RIBBON_START_PROGRESS = -0.7;
inline constexpr double TERRAIN_RIBBON_STEP = 0.025;
// The strip picture runs forwards and back again over this many stations.
inline constexpr double TERRAIN_RIBBON_MIRROR_STATIONS = 8.0;

std::shared_ptr<engine::Mesh> build_terrain_ribbon(const TerrainRibbonShape& shape);
