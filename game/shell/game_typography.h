#pragma once

// Gives the whole game its one typeface. Created when the application starts, before any screen is built,
// it makes the game's CJK face the default of every text that names no font of its own: labels, buttons
// and dialogs, and the numbers the world painters draw into the river.

#include <memory>
#include <string_view>

#include "engine/scene/node.h"

namespace engine {
class Font;
} // namespace engine

class GameTypography : public engine::Node {
public:
    // The rounded face first planned ships in no package; the bold Simplified Chinese face of this
    // collection stands in, with a second face for the two symbols it lacks.
    static constexpr std::string_view FONT_PATH = "assets/fonts/NotoSansCJK-Bold.ttc";
    static constexpr std::string_view FONT_FAMILY = "Noto Sans CJK SC";
    static constexpr std::string_view FALLBACK_FONT_PATH = "assets/fonts/DejaVuSans-Bold.ttf";

    GameTypography();

    // Null until the node has entered a tree, and when no usable face was found.
    const std::shared_ptr<engine::Font>& get_font() const { return font_; }

protected:
    void enter_tree() override;

private:
    std::shared_ptr<engine::Font> font_;
};
