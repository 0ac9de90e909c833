#pragma once

// What the world painting tests share: a scene with its art made, ready to record single layers into a list
// of the test's own, and small readers of the recorded commands.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <string_view>

#include "engine/render/canvas.h"
#include "engine/render/draw_list.h"
#include "engine/render/texture.h"
#include "game/scene/river_game_harness.h"

namespace scene_test {

inline bool same_color(engine::Color a, engine::Color b, float tolerance = 0.004f) {
    return std::fabs(a.r - b.r) < tolerance && std::fabs(a.g - b.g) < tolerance && std::fabs(a.b - b.b) < tolerance &&
           std::fabs(a.a - b.a) < tolerance;
}

inline bool same_rgb(engine::Color a, engine::Color b) { return same_color(a.with_alpha(1.0f), b.with_alpha(1.0f)); }

inline std::string texture_path(const engine::DrawCommand& command) {
    return command.texture ? command.texture->get_path() : std::string();
}

// Index of the first command whose texture path contains `part`, -1 when none.
inline int first_with_texture(const engine::DrawList& list, std::string_view part) {
    const auto& commands = list.commands();
    for (std::size_t i = 0; i < commands.size(); ++i) {
        if (texture_path(commands[i]).find(part) != std::string::npos) return int(i);
    }
    return -1;
}

class WorldPaintTest : public ::testing::Test {
protected:
    WorldPaintTest() {
        game().queue_redraw();
        h.flush_frame();
    }

    TestRiverGame& game() { return h.game(); }

    engine::DrawList record(const std::function<void(engine::Canvas&)>& paint) {
        engine::DrawList list;
        engine::Canvas canvas(list, {true, engine::TextureFilter::Nearest, 1.0});
        paint(canvas);
        return list;
    }

    engine::DrawList paint_world() {
        return record([this](engine::Canvas& canvas) { game()._draw_world(canvas); });
    }

    void unlock_everyone() { game().model.milestone_index = 6; }

    void use_watershed(std::string_view id) { game().model.current_watershed_id = std::string(id); }

    RiverGameHarness h{[] {
        HarnessOptions options;
        options.arrival_sequences = false;
        return options;
    }()};
};

} // namespace scene_test
