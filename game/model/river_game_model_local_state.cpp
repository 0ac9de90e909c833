// The working set of the current watershed as a record of its own: building it from the live fields,
// storing it for the watershed and putting a stored one back in place; a new game; and the two moves the
// player makes by hand, a facility to another spot and the gorge guide current.

#include "game/model/river_game_model.h"

#include <cmath>
#include <utility>
#include <vector>

WatershedLocalState RiverGameModel::_default_local_watershed_state() { return WatershedLocalState{}; }

WatershedLocalState RiverGameModel::_local_watershed_state_to_dict() const {
    return static_cast<const WatershedLocalState&>(*this);
}

void RiverGameModel::_store_current_watershed_state() {
    watershed_states[current_watershed_id] = _local_watershed_state_to_dict();
}

void RiverGameModel::_apply_local_watershed_state(const WatershedLocalState& state) {
    static_cast<WatershedLocalState&>(*this) = state;
    _clamp_live_watershed_state();
}

void RiverGameModel::reset_to_defaults() {
    const bool unlock_all = test_unlock_all_watersheds;
    // Assigning a fresh model keeps this one's listeners: a signal's assignment leaves its connections be.
    *this = RiverGameModel{};
    test_unlock_all_watersheds = unlock_all;
    _store_current_watershed_state();
    changed.emit();
}

bool RiverGameModel::move_facility(std::string_view kind, int index, engine::Vector2 destination) {
    std::vector<engine::Vector2>* positions = nullptr;
    double spacing = 0.0;
    if (kind == "net" || kind == "basket") {
        positions = &net_positions;
        spacing = NET_SPACING;
    } else if (kind == "hatchery") {
        positions = &hatchery_positions;
        spacing = HATCHERY_SPACING;
    } else if (kind == "ice") {
        positions = &ice_hole_positions;
        spacing = ICE_HOLE_SPACING;
    } else {
        return false;
    }
    if (index < 0 || static_cast<std::size_t>(index) >= positions->size()) return false;
    if (!std::isfinite(destination.x) || !std::isfinite(destination.y)) return false;
    for (std::size_t other = 0; other < positions->size(); ++other) {
        if (other == static_cast<std::size_t>(index)) continue;
        // Exactly the spacing is allowed, as when the facility was first placed.
        if ((*positions)[other].distance_to(destination) < spacing) return false;
    }
    (*positions)[static_cast<std::size_t>(index)] = destination;
    changed.emit();
    return true;
}

bool RiverGameModel::set_gorge_guide(double progress, double lateral) {
    if (!waterwheel_is_available() || !rod_owned) return false;
    if (!std::isfinite(progress) || !std::isfinite(lateral)) return false;
    if (progress < GORGE_GUIDE_MIN_PROGRESS || progress > GORGE_GUIDE_MAX_PROGRESS) return false;
    if (std::abs(lateral) > GORGE_GUIDE_MAX_LATERAL) return false;
    gorge_guide_progress = progress;
    gorge_guide_lateral = lateral;
    gorge_guide_placed = true;
    changed.emit();
    return true;
}
