#pragma once

// What the three watershed activities share: their research levels, which count only up to the local cap
// whatever an older save holds, and the outlined label each of them hangs above its mark in the river.

#include <algorithm>
#include <string_view>

#include "engine/core/color.h"
#include "engine/core/vector2.h"
#include "engine/render/canvas.h"
#include "engine/render/font.h"
#include "game/model/river_game_model.h"

namespace watershed_activity {

inline int capped_research_level(const RiverGameModel& model, std::string_view project_id) {
    return std::clamp(model.ecology_project_level(project_id), 0, RiverGameModel::LOCAL_ECOLOGY_PROJECT_MAX_LEVEL);
}

// A label centred on `anchor_x` with its baseline at `baseline_y`: the outline first, the fill over it.
inline void draw_outlined_label(engine::Canvas& canvas, const engine::Font& font, double anchor_x, double baseline_y,
                                std::string_view text, int font_size, int outline_size, engine::Color outline,
                                engine::Color fill) {
    const double width = font.get_string_width(text, font_size);
    const engine::Vector2 baseline{anchor_x - width * 0.5, baseline_y};
    canvas.draw_string_outline(font, baseline, text, engine::HorizontalAlignment::Left, -1.0, font_size, outline_size,
                               outline);
    canvas.draw_string(font, baseline, text, engine::HorizontalAlignment::Left, -1.0, font_size, fill);
}

} // namespace watershed_activity
