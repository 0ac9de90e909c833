// River events: which ones a watershed may have and in which rotation, starting and counting them down,
// their banner texts and the two rate factors they lend the fish flow and the debris spawner. The model
// starts nothing by itself; the scene picks the moment, the duration and, for a sighting, the fish.

#include "game/model/river_game_model.h"

#include <algorithm>

namespace {

// Runs at most one river event at a time, held in current_event, event_remaining and
// event_target_fish_id, which are always changed together. The two starters check an event against
// available_event_ids and replace whatever is running; advance_event counts the time down and
// resets all three at the end. The name, the description and the multipliers look the running
// event up in the definition table and fall back to empty text or 1.0 when it has no entry. This
// check walks a rotation at compile time and fails on an id that the table lacks.
constexpr bool rotation_is_defined(const std::array<std::string_view, 4>& rotation) {
    for (std::string_view id : rotation) {
        bool found = false;
        for (const RiverEventDefinition& event : RIVER_EVENT_DEFINITIONS) found = found || event.id == id;
        if (!found) return false;
    }
    return true;
}
// start_event tests an id against the rotation and not against the definitions. An undefined id in
// a rotation would therefore start an event with no name and no effect on the rates.
static_assert(rotation_is_defined(VALLEY_EVENT_ROTATION) && rotation_is_defined(FOREST_EVENT_ROTATION) &&
              rotation_is_defined(GORGE_EVENT_ROTATION));

} // namespace

const RiverEventDefinition* RiverGameModel::find_event_definition(std::string_view event_id) {
    for (const RiverEventDefinition& event : RIVER_EVENT_DEFINITIONS) {
        if (event.id == event_id) return &event;
    }
    return nullptr;
}

std::vector<std::string_view> RiverGameModel::available_event_ids(std::string_view watershed_id) const {
    const std::string_view target = _resolve_watershed_id(watershed_id);
    // The valley's rotation also serves every watershed that has none of its own below.
    std::span<const std::string_view> rotation = VALLEY_EVENT_ROTATION;
    if (target == WATERSHED_STONE_GORGE) {
        rotation = GORGE_EVENT_ROTATION;
    } else if (target == WATERSHED_FOREST_BEND) {
        rotation = FOREST_EVENT_ROTATION;
    }
    std::vector<std::string_view> ids(rotation.begin(), rotation.end());
    // The sighting is in no branch above; it joins once enough of the watershed's species are
    // discovered.
    if (fish_discovered_count_for_watershed(target) >= FISH_KING_SIGHTING_MIN_DISCOVERED) {
        ids.push_back(EVENT_FISH_KING_SIGHTING);
    }
    return ids;
}

bool RiverGameModel::event_is_known(std::string_view event_id) { return find_event_definition(event_id) != nullptr; }

// The negated comparison also refuses a NaN duration, which a test for <= 0 would let through.
bool RiverGameModel::start_event(std::string_view event_id, double duration_seconds) {
    // The sighting needs a target fish and has its own starter.
    if (event_id == EVENT_FISH_KING_SIGHTING || !(duration_seconds > 0.0)) return false;
    const std::vector<std::string_view> available = available_event_ids();
    if (std::find(available.begin(), available.end(), event_id) == available.end()) return false;
    current_event = std::string(event_id);
    event_remaining = duration_seconds;
    // Drops the fish of a sighting that this event replaces.
    event_target_fish_id.clear();
    changed.emit();
    return true;
}

// The fish must be discovered and must live in these waters, and the sighting itself must be
// available. Any refusal leaves the running event untouched.
bool RiverGameModel::start_fish_king_sighting(std::string_view fish_id, double duration_seconds) {
    if (!(duration_seconds > 0.0) || !is_fish_discovered(fish_id)) return false;
    const std::vector<std::string_view> available = available_event_ids();
    if (std::find(available.begin(), available.end(), EVENT_FISH_KING_SIGHTING) == available.end()) return false;
    const auto local_fish = watershed_fish_types();
    const bool is_local = std::any_of(local_fish.begin(), local_fish.end(),
                                      [fish_id](const FishTypeRecord* type) { return type->id == fish_id; });
    if (!is_local) return false;
    current_event = std::string(EVENT_FISH_KING_SIGHTING);
    event_remaining = duration_seconds;
    event_target_fish_id = std::string(fish_id);
    changed.emit();
    return true;
}

// With 3 seconds left, a step of 2 leaves 1 and stays silent; a step of 5 ends the event, and the
// 2 seconds too many are dropped. Zero, negative and NaN steps do nothing.
void RiverGameModel::advance_event(double elapsed_seconds) {
    if (current_event == EVENT_NONE || !(elapsed_seconds > 0.0)) return;
    // Only the end of an event is news; the countdown itself stays silent.
    event_remaining = std::max(0.0, event_remaining - elapsed_seconds);
    if (event_remaining > 0.0) return;
    // All three fields are reset before changed goes out, so listeners never see a half-ended
    // event.
    current_event = std::string(EVENT_NONE);
    event_remaining = 0.0;
    event_target_fish_id.clear();
    changed.emit();
}

std::string_view RiverGameModel::event_display_name() const {
    const RiverEventDefinition* event = find_event_definition(current_event);
    return event == nullptr ? std::string_view{} : event->name;
}

std::string RiverGameModel::event_description() const {
    const RiverEventDefinition* event = find_event_definition(current_event);
    if (event == nullptr) return {};
    std::string description(event->description);
    // Replaces the first placeholder by hand instead of formatting, so a description without one
    // passes through unchanged and other percent signs do no harm.
    if (const std::size_t slot = description.find("%s"); slot != std::string::npos) {
        description.replace(slot, 2, event_target_fish_name());
    }
    return description;
}

// A factor on the time between spawns: below 1.0 brings fish faster, above it slower.
double RiverGameModel::event_spawn_interval_multiplier() const {
    const RiverEventDefinition* event = find_event_definition(current_event);
    return event == nullptr ? 1.0 : event->spawn_interval_multiplier;
}

double RiverGameModel::debris_event_multiplier() const {
    const RiverEventDefinition* event = find_event_definition(current_event);
    return event == nullptr ? 1.0 : event->debris_multiplier;
}
