#pragma once

// The pictures of the characters on the river banks and where each one stands: which picture a role shows in
// the current watershed, which part of its canvas holds the figure, and the world rectangle that puts the
// figure's feet on a given point. The same rectangle is what the pointer must hit to pick the character, so
// the picking needs no pictures and asks the static functions.

#include <array>
#include <string_view>

#include "engine/core/rect2.h"
#include "engine/core/vector2.h"
#include "engine/render/texture.h"

namespace engine {
class Canvas;
} // namespace engine
class RiverGameModel;

class NpcArt {
public:
    struct KeyArt {
        std::string_view key;
        // The part of the picture holding the figure, in pixels of the CANVAS the figures are drawn on.
        engine::Rect2 region;
        // The picture column under the figure's feet.
        double feet_x = 0.0;
        double drawn_height = 95.0;
    };

    static constexpr std::size_t KEY_COUNT = 10;
    // The figures are drawn on this canvas; the pictures are baked smaller, at the size they are drawn at
    // most, and the regions scale with them.
    static constexpr engine::Vector2 CANVAS = {1100.0, 1400.0};
    static constexpr std::string_view TEXTURE_FOLDER = "assets/generated/npcs/";
    static constexpr std::string_view TEXTURE_SUFFIX = "_simple.png";
    // Six roles, then the pictures that stand in for the net maker and the rod keeper in later watersheds.
    static constexpr std::array<KeyArt, KEY_COUNT> KEYS = {{
            {"inlet", {290, 274, 626, 1008}, 535, 95},
            {"researcher", {184, 166, 720, 1166}, 545, 95},
            {"accountant", {210, 200, 652, 1104}, 530, 95},
            {"hand_net", {152, 176, 884, 1144}, 515, 95},
            {"net", {224, 226, 784, 1036}, 535, 95},
            {"rod", {250, 280, 656, 922}, 540, 105},
            {"basket", {216, 168, 656, 1158}, 540, 95},
            {"waterwheel", {162, 196, 886, 1122}, 515, 95},
            {"ice_master", {236, 218, 674, 1088}, 535, 95},
            {"geothermal", {228, 148, 710, 1190}, 535, 95},
    }};

    // Loads the ten pictures once; a missing one simply draws nothing.
    explicit NpcArt(engine::TextureCache& textures);

    // The picture key a role shows in the model's current watershed.
    static std::string_view key_for(const RiverGameModel& model, std::string_view role);
    // The world rectangle of the figure of `key` standing on `feet`; an unknown key is treated as "inlet".
    static engine::Rect2 destination_rect(engine::Vector2 feet, std::string_view key);
    static const KeyArt& key_art(std::string_view key);

    void draw(engine::Canvas& canvas, const RiverGameModel& model, engine::Vector2 feet, std::string_view role) const;

private:
    std::array<engine::TextureRef, KEY_COUNT> textures_;
};
