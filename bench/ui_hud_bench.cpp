// Frame cost of a HUD-sized interface: about 300 controls (a status bar, a goal card and a facility panel of
// card rows with badges) whose texts change every frame, so each frame relays and redraws what changed.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/input/input_event.h"
#include "engine/render/font.h"
#include "engine/scene/canvas_layer.h"
#include "engine/scene/scene_tree.h"
#include "engine/scene/viewport.h"
#include "engine/ui/box_container.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/margin_container.h"
#include "engine/ui/panel_container.h"
#include "engine/ui/progress_bar.h"
#include "engine/ui/style_box_flat.h"
#include "engine/ui/texture_rect.h"

namespace {

using namespace engine;

// The interface the three benchmarks below share. Each builds its own before its timed loop, then
// changes texts or sends input through the pointers kept here. They point at nodes inside `tree`,
// so they must not outlive this object.
struct Hud {
    SceneTree tree;
    std::vector<Label*> counters;
    std::vector<Button*> rows;
    std::vector<Button*> badges;
    Label* task = nullptr;
    ProgressBar* progress = nullptr;
    int controls = 0;

    Hud() {
        // Static, so the typeface is opened for the first Hud only; the library may call a
        // benchmark function several times, and each call builds a new one.
        static std::shared_ptr<Font> font = Font::load_default(VELMORA_DATA_ROOT);
        tree.set_default_font(font);
        auto* layer = tree.get_root()->make_child<CanvasLayer>("HUD");
        // One style box serves the bar, the goal card, the panel and all the rows: a change to it
        // here restyles every one of them.
        auto card = std::make_shared<StyleBoxFlat>();
        card->bg_color = Color{0.98f, 0.91f, 0.8f};
        card->border_color = Color{0.6f, 0.38f, 0.23f};
        card->set_border_width_all(3);
        card->set_corner_radius_all(12);
        card->set_content_margin_all(10);
        card->shadow_size = 6;
        card->shadow_offset = {0, 4};
        card->shadow_color = Color{0.16f, 0.09f, 0.05f, 0.44f};

        auto* bar = layer->make_child<PanelContainer>();
        bar->add_theme_stylebox_override(ThemeStyle::Panel, card);
        bar->set_position({463, 12});
        auto* bar_row = bar->make_child<HBoxContainer>();
        for (int i = 0; i < 4; ++i) {
            bar_row->make_child<TextureRect>()->set_custom_minimum_size({36, 36});
            auto* counter = bar_row->make_child<Label>("0");
            counter->add_theme_font_size_override(24);
            counter->set_custom_minimum_size({108, 44});
            counters.push_back(counter);
        }

        auto* goal = layer->make_child<PanelContainer>();
        goal->add_theme_stylebox_override(ThemeStyle::Panel, card);
        goal->set_position({968, 12});
        goal->set_size({300, 200});
        auto* goal_column = goal->make_child<VBoxContainer>();
        task = goal_column->make_child<Label>();
        task->set_autowrap(true);
        task->set_custom_minimum_size({256, 50});
        progress = goal_column->make_child<ProgressBar>();
        progress->set_custom_minimum_size({0, 5});
        goal_column->make_child<Button>("领取奖励");

        auto* panel = layer->make_child<PanelContainer>();
        panel->add_theme_stylebox_override(ThemeStyle::Panel, card);
        panel->set_position({18, 60});
        auto* margin = panel->make_child<MarginContainer>();
        margin->set_margins(62, 14, 62, 42);
        auto* list = margin->make_child<VBoxContainer>();
        list->set_separation(6);
        // Four controls a row (row, icon, badge, hint) make 280; the bar adds 10, the goal card 5
        // and the panel with its margin and list 3, so 298 in all.
        for (int i = 0; i < 70; ++i) {
            auto* row = list->make_child<Button>();
            row->set_custom_minimum_size({520, 68});
            row->add_theme_stylebox_override(ThemeStyle::Normal, card);
            // The row itself ignores the mouse; its badge keeps the default filter of a button.
            row->set_mouse_filter(MouseFilter::Ignore);
            auto* icon = row->make_child<TextureRect>();
            icon->set_anchors_preset(LayoutPreset::CenterLeft);
            icon->set_offset(Side::Left, 12);
            icon->set_offset(Side::Right, 54);
            auto* badge = row->make_child<Button>();
            badge->set_anchors_preset(LayoutPreset::CenterRight);
            // From 126 to 12 left of the right edge, the badge is 114 wide; from -25 to 25 about
            // the middle it is 50 tall, inside the row's 68.
            badge->set_offset(Side::Left, -126);
            badge->set_offset(Side::Right, -12);
            badge->set_offset(Side::Top, -25);
            badge->set_offset(Side::Bottom, 25);
            auto* hint = row->make_child<Label>("L1");
            hint->set_position({70, 4});
            rows.push_back(row);
            badges.push_back(badge);
        }
        controls = tree.get_node_count();
        // The first step over the new tree is taken here, so that its one-off work stays out of
        // the timed loops.
        tree.step(1.0 / 60.0);
    }
};

void BM_HudRefreshFrame(benchmark::State& state) {
    Hud hud;
    int frame = 0;
    std::string text;
    for (auto _ : state) {
        ++frame;
        // Frame 1 writes 7, 8, 9 and 10, frame 2 writes 14 to 17: no counter keeps its text from
        // one frame to the next.
        for (std::size_t i = 0; i < hud.counters.size(); ++i) hud.counters[i]->set_text(std::to_string(frame * 7 + i));
        for (std::size_t i = 0; i < hud.rows.size(); ++i) {
            // Levels run from 0 to 8 and move on by one each frame, so every row changes every
            // time. The badges below do the same between 120 and 169.
            text = "升级养殖箱 L" + std::to_string((frame + i) % 9);
            hud.rows[i]->set_text(text);
            hud.badges[i]->set_text(std::to_string(120 + (frame + i) % 50));
        }
        // Two different sentences take turns in an autowrapped label, so its line breaks have to
        // be found anew each frame.
        hud.task->set_text(frame % 2 ? "捕获 30 条鱼，解锁新的流域与鱼种。" : "清理河道三次，让生态值达到 40。");
        hud.progress->set_value(frame % 100);
        hud.tree.step(1.0 / 60.0);
    }
    // Set once after the loop because the tree keeps the same nodes throughout.
    state.counters["nodes"] = hud.controls;
}
BENCHMARK(BM_HudRefreshFrame)->Unit(benchmark::kMicrosecond);

// The HUD rewrites its rows with unchanged words several times a second: that must cost next to nothing.
void BM_HudUnchangedRefreshFrame(benchmark::State& state) {
    Hud hud;
    for (auto _ : state) {
        // The counters were built with this same text, so even the first iteration changes nothing
        // in them.
        for (auto* counter : hud.counters) counter->set_text("0");
        for (auto* row : hud.rows) row->set_text("");
        hud.tree.step(1.0 / 60.0);
    }
}
BENCHMARK(BM_HudUnchangedRefreshFrame)->Unit(benchmark::kMicrosecond);

// Every mouse motion hit-tests the whole canvas in drawing order and updates the hover.
void BM_HudPointerMotion(benchmark::State& state) {
    Hud hud;
    double x = 0.0;
    for (auto _ : state) {
        // Runs 7, 14 and so on up to 602, the first value past 600, then starts again from 0.
        // Meanwhile y goes from 300 to 601, so the pointer crosses the panel on a slant.
        x = x > 600.0 ? 0.0 : x + 7.0;
        // The tree is not stepped in this loop, so the figure covers handling the event and not
        // the frame that would follow.
        hud.tree.push_input(InputEventMouseMotion{{x, 300.0 + x * 0.5}, {7.0, 3.5}, 0});
    }
}
BENCHMARK(BM_HudPointerMotion)->Unit(benchmark::kMicrosecond);

} // namespace
