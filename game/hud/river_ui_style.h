#pragma once

// The one place that fixes how the interface looks: the two text colours and the factories for panel
// backgrounds, button dressings and the coin icon, shared by the HUD, the panels, the menus, the gate and
// the dialogs. It holds nothing: every factory builds a new box per call, so a caller may recolour or
// re-margin what it gets without touching anyone else's. The dressings override a control's look in place.

#include <memory>
#include <string_view>

#include "engine/core/color.h"
#include "engine/render/texture.h"

namespace engine {
class Button;
class Control;
class StyleBoxFlat;
class StyleBoxTexture;
} // namespace engine

// Whether a button warns of something that cannot be undone (a new game, a reset).
enum class ButtonTone { Plain, Danger };

class RiverUIStyle {
public:
    RiverUIStyle() = delete;

    // Main text on parchment and the default button text.
    static constexpr engine::Color TEXT_DARK = engine::Color::from_rgba8(0x3d, 0x20, 0x15);
    // Secondary text and captions.
    static constexpr engine::Color TEXT_MUTED = engine::Color::from_rgba8(0x73, 0x50, 0x3d);

    static constexpr std::string_view NPC_PANEL_SHELL_PATH = "art/ui/generated/npc_panel_shell.png";
    static constexpr std::string_view COIN_ICON_PATH = "assets/generated/icons/coin_runtime.png";
    static constexpr std::string_view MENU_ICON_PATH = "assets/generated/icons/menu_runtime.png";
    static constexpr std::string_view MAP_ICON_PATH = "assets/generated/icons/map_runtime.png";
    static constexpr std::string_view GM_ICON_PATH = "assets/generated/icons/gm_runtime.png";
    // The bottom buttons' icons are stretched to the button, but never wider than this.
    static constexpr int BOTTOM_ICON_MAX_WIDTH = 68;
    // The child a bottom button carries once its hover and press motion is wired.
    static constexpr std::string_view NAVIGATION_MOTION_NAME = "navigation_motion";

    // ---- Panel backgrounds ------------------------------------------------------------------------------
    // "light" (also any name not listed), "card", "dark", "toast", "wood" or "blue".
    static std::shared_ptr<engine::StyleBoxFlat> panel_style(std::string_view variant = "light");
    // The same parchment page whatever the variant.
    static std::shared_ptr<engine::StyleBoxFlat> menu_panel_style(std::string_view variant = "wood");
    static std::shared_ptr<engine::StyleBoxFlat> hud_bar_style();
    static std::shared_ptr<engine::StyleBoxFlat> goal_card_style();
    // Wide left and right margins leave room for the row icon and the price badge.
    static std::shared_ptr<engine::StyleBoxFlat> project_card_style(bool disabled = false);
    static std::shared_ptr<engine::StyleBoxFlat> facility_card_style(bool disabled = false);
    // The character panel shell stretched over the whole panel; the panel's layout supplies the margins.
    static std::shared_ptr<engine::StyleBoxTexture> npc_panel_style(engine::TextureCache& textures);
    static engine::TextureRef centered_coin(engine::TextureCache& textures);

    // ---- Buttons ----------------------------------------------------------------------------------------
    // "normal" (also any name not listed), "hover", "pressed" or "disabled".
    static std::shared_ptr<engine::StyleBoxFlat> button_style(std::string_view state = "normal",
                                                              ButtonTone tone = ButtonTone::Plain);

    // ---- Dressings --------------------------------------------------------------------------------------
    // The action style: five state backgrounds and text colours; focus looks like hover.
    static void apply_button(engine::Button& button, ButtonTone tone = ButtonTone::Plain);
    // "light" and "card" are made fully opaque; the translucent variants keep their alpha.
    static void apply_panel(engine::Control& panel, std::string_view variant = "light");
    // A row keeps its card on hover and press; only its text darkens on hover.
    static void apply_project_button(engine::Button& button);
    static void apply_facility_button(engine::Button& button);
    // An icon-only square button ("menu", "map", anything else: the debug icon) that grows under the
    // pointer and shrinks while pressed. Dressing it again re-applies the look and wires nothing twice.
    static void apply_bottom_button(engine::Button& button, engine::TextureCache& textures,
                                    std::string_view kind = "menu");
};
