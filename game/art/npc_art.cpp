/*
 * Maps a role to a picture key for the current watershed, then uses that key's row in KEYS to cut
 * the figure out of its picture and stand it on a point. The loaded textures share their index
 * with KEYS.
 */
#include "game/art/npc_art.h"

#include <string>

#include "engine/render/canvas.h"
#include "game/model/river_game_model.h"

namespace {

// An unknown key gives 0, just as "inlet" does, so a caller that must tell them apart has to
// compare the key found.
std::size_t key_index(std::string_view key) {
    for (std::size_t i = 0; i < NpcArt::KEYS.size(); ++i) {
        if (NpcArt::KEYS[i].key == key) return i;
    }
    return 0;
}

} // namespace

NpcArt::NpcArt(engine::TextureCache& textures) {
    for (std::size_t i = 0; i < KEYS.size(); ++i) {
        std::string path(TEXTURE_FOLDER);
        path += KEYS[i].key;
        path += TEXTURE_SUFFIX;
        textures_[i] = textures.get(path);
    }
}

std::string_view NpcArt::key_for(const RiverGameModel& model, std::string_view role) {
    if (role == "net" && model.basket_is_available()) return "basket";
    if (role == "rod") {
        if (model.waterwheel_is_available()) return "waterwheel";
        if (model.geothermal_is_available()) return "geothermal";
        if (model.ice_fishing_is_available()) return "ice_master";
    }
    // A known role is returned as the caller's own view, so the result is valid only as long as
    // that string.
    return KEYS[key_index(role)].key == role ? role : KEYS[0].key;
}

const NpcArt::KeyArt& NpcArt::key_art(std::string_view key) { return KEYS[key_index(key)]; }

engine::Rect2 NpcArt::destination_rect(engine::Vector2 feet, std::string_view key) {
    const KeyArt& art = key_art(key);
    const double h = art.drawn_height;
    // One scale serves both axes. For "inlet" it is 95 / 1008, so the figure is about 59 wide and
    // its feet column lies about 23 from the left edge.
    const double s = h / art.region.size.y;
    return {feet.x - (art.feet_x - art.region.position.x) * s, feet.y - h, art.region.size.x * s, h};
}

void NpcArt::draw(engine::Canvas& canvas, const RiverGameModel& model, engine::Vector2 feet,
                  std::string_view role) const {
    const std::string_view key = key_for(model, role);
    const engine::TextureRef& texture = textures_[key_index(key)];
    if (!texture) return;
    const engine::Rect2& region = key_art(key).region;
    // Converts canvas pixels to texture pixels: in a picture 550 wide, the scale is 0.5 and column
    // 290 becomes 145.
    const engine::Vector2 scale = {texture->size().x / CANVAS.x, texture->size().y / CANVAS.y};
    canvas.draw_texture_rect_region(texture, destination_rect(feet, key),
                                    {region.position.x * scale.x, region.position.y * scale.y, region.size.x * scale.x,
                                     region.size.y * scale.y});
}
