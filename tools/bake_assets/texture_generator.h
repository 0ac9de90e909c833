#pragma once

// The organic pictures the bake paints in code instead of from SVG: the water tiles, the ripple sheet
// the valley's meadow, bank and path, and the snow, gorge and lava grounds with their banks and the
// dusty path they share. Each comes from its own fixed seed, tiles wherever the game
// repeats it, and gives the same pixels on every build.

#include "tools/bake_assets/image.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>

class TextureGenerator {
public:
    // The game paths this generator paints, e.g. "assets/pixel/water_surface_base.png".
    static std::span<const std::string_view> paths();
    // Nothing for a path it does not paint.
    static std::optional<Image> generate(std::string_view path);
};
