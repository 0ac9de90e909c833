#pragma once

// The gameplay scene as the benchmarks start it: the baked pictures of this build tree (wherever the benchmark
// runs from), the game's typeface, no title menu, no arrivals and a fixed seed, with its first frame run.
// The data root is set before main: an app's texture cache takes it when the app is made, which for a
// benchmark is before the scene starts, and a root set later would leave every picture of the first app
// missing.

#include <cstdint>
#include <cstdlib>
#include <memory>

#include "engine/app/headless_app.h"
#include "engine/render/font.h"
#include "engine/scene/scene_tree.h"
#include "engine/scene/viewport.h"
#include "game/scene/river_game.h"

inline const bool bench_data_root_set = [] { return setenv("VELMORA_DATA_ROOT", VELMORA_DATA_ROOT, 0) == 0; }();

inline RiverGame* start_bench_river(engine::HeadlessApp& app, std::uint64_t seed) {
    static const std::shared_ptr<engine::Font> font = engine::Font::load_default(VELMORA_DATA_ROOT);
    app.get_tree().set_default_font(font);
    auto scene = std::make_unique<RiverGame>();
    scene->show_start_menu_on_boot = false;
    scene->npc_arrival_sequences_enabled = false;
    scene->rng_seed = seed;
    RiverGame* game = app.get_tree().get_root()->add_child(std::move(scene));
    app.step(1.0 / 60.0);
    return game;
}
