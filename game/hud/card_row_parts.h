#pragma once

// The two parts a card row of the HUD's panels carries: the picture on its left and the price badge on its
// right, each centred on the row's height so that a row the interface scale makes taller keeps them level.
// The facility panel and the research panel build their rows from these.

#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "engine/core/vector2.h"
#include "engine/render/texture.h"
#include "engine/ui/button.h"
#include "engine/ui/texture_rect.h"
#include "game/hud/action_button.h"
#include "game/hud/river_ui_style.h"

// The row's picture: `size`, `inset` px in from the row's left edge, crisp pixel art, taking no pointer input.
inline engine::TextureRect* add_card_row_icon(engine::Control& row, std::string_view name, double inset,
                                              engine::Vector2 size, engine::TextureRef picture) {
    auto* icon = row.make_child<engine::TextureRect>();
    icon->set_name(std::string(name));
    icon->set_anchor(engine::Side::Left, 0.0);
    icon->set_anchor(engine::Side::Right, 0.0);
    icon->set_anchor(engine::Side::Top, 0.5);
    icon->set_anchor(engine::Side::Bottom, 0.5);
    icon->set_offset(engine::Side::Left, inset);
    icon->set_offset(engine::Side::Right, inset + size.x);
    icon->set_offset(engine::Side::Top, -size.y * 0.5);
    icon->set_offset(engine::Side::Bottom, size.y * 0.5);
    icon->set_expand_mode(engine::ExpandMode::IgnoreSize);
    icon->set_stretch_mode(engine::StretchMode::KeepAspectCentered);
    icon->set_texture_filter(engine::TextureFilter::Nearest);
    icon->set_mouse_filter(engine::MouseFilter::Ignore);
    icon->set_texture(std::move(picture));
    return icon;
}

// The row's price badge: `size`, 12 px in from the row's right edge, in the action style with its coin icon
// held to `icon_width`. The box keeps its size and a long figure is drawn smaller to fit it, every digit kept:
// a wider badge would run into the row's words. Its press runs `on_press` for as long as
// `owner` lives; a purchase sounds its own effect, so the press is connected before the badge is added.
template <typename OnPress>
engine::Button* add_card_row_badge(engine::Control& row, std::string_view name, engine::Vector2 size, int icon_width,
                                   const engine::Lifetime& owner, OnPress&& on_press) {
    constexpr double RIGHT_INSET = 12.0;
    auto made = std::make_unique<engine::Button>();
    made->set_name(std::string(name));
    engine::Button* badge = add_button_with_action(row, std::move(made), owner, std::forward<OnPress>(on_press));
    badge->set_anchor(engine::Side::Left, 1.0);
    badge->set_anchor(engine::Side::Right, 1.0);
    badge->set_anchor(engine::Side::Top, 0.5);
    badge->set_anchor(engine::Side::Bottom, 0.5);
    badge->set_offset(engine::Side::Left, -RIGHT_INSET - size.x);
    badge->set_offset(engine::Side::Right, -RIGHT_INSET);
    badge->set_offset(engine::Side::Top, -size.y * 0.5);
    badge->set_offset(engine::Side::Bottom, size.y * 0.5);
    badge->set_text_fit(engine::ButtonTextFit::ShrinkToWidth);
    badge->set_mouse_filter(engine::MouseFilter::Stop);
    RiverUIStyle::apply_button(*badge);
    badge->set_expand_icon(true);
    badge->add_theme_constant_override(engine::ThemeConstant::IconMaxWidth, icon_width);
    return badge;
}
