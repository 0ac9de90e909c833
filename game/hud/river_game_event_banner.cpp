// Automatic river events and the event banner. Events start on their own on a fixed rotation: the first 75 s
// into a river, then 110 s after each start while no event runs, so 150 s of play apart with the 40 s each
// runs. The banner at the bottom left shows the running event; its summary line folds a description open.

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "game/scene/river_game.h"

namespace {

// The remaining time as the banner's cache compares it: whole seconds, no decimals.
struct RemainingText {
    std::array<char, 32> chars{};
    std::size_t size = 0;
    std::string_view view() const { return {chars.data(), size}; }
};

RemainingText remaining_text(double seconds) {
    RemainingText text;
    const auto result = fmt::format_to_n(text.chars.data(), text.chars.size(), "{:.0f}", seconds);
    text.size = std::min(result.size, text.chars.size());
    return text;
}

} // namespace

void RiverGame::_start_next_automatic_event() {
    if (model.current_event != RiverGameModel::EVENT_NONE) return;
    const std::string next = _next_available_event_id();
    if (next.empty()) return;
    // Stored before the start: a refused one is passed over, and the next frame tries the one after it.
    last_event_id = next;
    if (!_start_event_with_target(next, EVENT_DURATION)) return;
    event_cooldown_remaining = EVENT_REPEAT_DELAY;
    event_visual_pulse = 0.0;
    _seed_event_debris(next);
    _play_sfx("notice");
    _write_status_text(fmt::format("{}自然发生：{}。", model.event_display_name(), model.event_description()));
    _refresh_event_hud();
    queue_redraw();
}

std::string RiverGame::_next_available_event_id() const {
    const std::vector<std::string_view> rotation = model.available_event_ids();
    if (rotation.empty()) return {};
    // The first event of a river, or the last one was another watershed's: the rotation starts over.
    const auto last = std::find(rotation.begin(), rotation.end(), last_event_id);
    if (last == rotation.end() || std::next(last) == rotation.end()) return std::string(rotation.front());
    return std::string(*std::next(last));
}

bool RiverGame::_start_event_with_target(std::string_view event_id, double duration_seconds) {
    if (event_id != RiverGameModel::EVENT_FISH_KING_SIGHTING) return model.start_event(event_id, duration_seconds);
    // The sighting's king is one of the species of this river the player has already met.
    std::vector<std::string_view> discovered;
    for (const FishTypeRecord* type : model.watershed_fish_types()) {
        if (model.is_fish_discovered(type->id)) discovered.push_back(type->id);
    }
    if (discovered.empty()) return false;
    const std::int64_t pick = rng.randi_range(0, std::int64_t(discovered.size()) - 1);
    return model.start_fish_king_sighting(discovered[std::size_t(pick)], duration_seconds);
}

void RiverGame::_refresh_event_hud() {
    if (!event_banner || !event_summary_button || !event_detail_label) return;
    const bool active = model.current_event != RiverGameModel::EVENT_NONE && model.event_remaining > 0.0;
    const RemainingText remaining = remaining_text(model.event_remaining);
    // Every frame comes here; only a new second, event or watershed gets past the key.
    if (_event_hud_key.valid && _event_hud_key.active == active && _event_hud_key.event_id == model.current_event &&
        _event_hud_key.watershed_id == model.current_watershed_id && _event_hud_key.remaining == remaining.view()) {
        return;
    }
    _event_hud_key.valid = true;
    _event_hud_key.active = active;
    _event_hud_key.event_id = model.current_event;
    _event_hud_key.watershed_id = model.current_watershed_id;
    _event_hud_key.remaining.assign(remaining.view());

    event_banner->set_visible(active);
    if (active) {
        // A different event always opens folded, whatever the last one was left at.
        if (event_presented_id != model.current_event) {
            event_details_expanded = false;
            event_presented_id = model.current_event;
        }
        hud_text_scratch.clear();
        fmt::format_to(std::back_inserter(hud_text_scratch), "{} · {}秒  {}", model.event_display_name(),
                       static_cast<long long>(std::ceil(model.event_remaining)), event_details_expanded ? "收起" : "⌄");
        event_summary_button->set_text(hud_text_scratch);
        event_detail_label->set_text(model.event_description());
        event_detail_label->set_visible(event_details_expanded);
        if (event_detail_gap) event_detail_gap->set_visible(event_details_expanded);
        _place_event_banner();
    } else {
        event_presented_id.clear();
        event_details_expanded = false;
        event_detail_label->hide();
        if (event_detail_gap) event_detail_gap->hide();
    }

    // The old header's event button is never shown, but it still tells the truth.
    if (event_action_button) {
        if (model.current_event != RiverGameModel::EVENT_NONE) {
            hud_text_scratch.clear();
            fmt::format_to(std::back_inserter(hud_text_scratch), "事件进行中 · {} 秒", remaining.view());
            event_action_button->set_text(hud_text_scratch);
            event_action_button->set_disabled(true);
        } else {
            event_action_button->set_text(model.current_watershed_id == RiverGameModel::WATERSHED_FOREST_BEND
                                                  ? "触发林湾事件"
                                                  : "触发河流事件");
            event_action_button->set_disabled(false);
        }
    }
}

void RiverGame::_place_event_banner() {
    if (!event_banner) return;
    // The least height the content allows; the details fold open upwards from a fixed lower edge.
    event_banner->set_size({EVENT_BANNER_WIDTH, 0.0});
    event_banner->set_position({16.0, _ui_viewport_size().y - EVENT_BANNER_BOTTOM_GAP - event_banner->get_size().y});
}

void RiverGame::_toggle_event_details() {
    event_details_expanded = !event_details_expanded;
    _event_hud_key = {};
    _refresh_event_hud();
}

void RiverGame::_on_event_action_button_pressed() {
    if (model.current_event != RiverGameModel::EVENT_NONE) {
        _write_status_text(
                fmt::format("{}进行中，还剩 {:.0f} 秒。", model.event_display_name(), model.event_remaining));
        return;
    }
    _start_next_automatic_event();
    if (model.current_event != RiverGameModel::EVENT_NONE) {
        _write_status_text(fmt::format("{}已触发：{}。", model.event_display_name(), model.event_description()));
    }
}
