// The discovery card: when the hand net catches a species for the first time, a card with the fish in a
// golden glow pops up in the middle of the screen, holds while the glow turns, then shrinks and flies into
// the menu button, where the fish guide is reached. Discoveries that come meanwhile wait in a queue and play
// one after another. The card's animation is a tween of the scene, so it plays on while the game is paused.

#include <cmath>
#include <iterator>
#include <numbers>
#include <string>

#include <fmt/format.h>

#include "engine/core/color.h"
#include "engine/render/canvas.h"
#include "engine/scene/canvas_layer.h"
#include "engine/scene/scene_tree.h"
#include "engine/scene/tween.h"
#include "engine/ui/box_container.h"
#include "engine/ui/color_rect.h"
#include "engine/ui/label.h"
#include "engine/ui/margin_container.h"
#include "engine/ui/texture_rect.h"
#include "game/scene/river_game.h"

namespace {

using engine::Color;
using engine::Vector2;

// Takes 0xRRGGBB: the two shifts and the casts to eight bits pick out the channels, so 0xffe18a
// gives 255, 225 and 138. Bits above the low 24 are lost, so an alpha written into the literal has
// no effect.
constexpr Color rgb(std::uint32_t hex) {
    return Color::from_rgba8(std::uint8_t(hex >> 16), std::uint8_t(hex >> 8), std::uint8_t(hex));
}

// The start values serve twice: they are set on the nodes before the tween exists and given again
// as its from() values. Both uses must agree, or the card would jump on the first animated frame.
constexpr double CARD_START_SCALE = 0.56;
constexpr double GLOW_START_SCALE = 0.58;
constexpr double GLOW_START_ROTATION = -0.16;
// The glow goes from -0.16 to 0 in the reveal and on to 0.34 in the hold, so it keeps turning the
// same way throughout.
constexpr double GLOW_HOLD_ROTATION = 0.34;
constexpr double GLOW_HOLD_SCALE = 1.08;
constexpr double CARD_END_SCALE = 0.1;

// The name is the node's name, not what the label shows; the shown text goes to add_card_text
// separately.
struct CardText {
    const char* name;
    int font_size;
    Color colour;
    Color outline;
    int outline_size;
};

constexpr CardText BADGE_TEXT{"BadgeLabel", 20, rgb(0xffe18a), rgb(0x2b2119), 5};
constexpr CardText NAME_TEXT{"NameLabel", 27, engine::colors::WHITE, rgb(0x1d2926), 6};
constexpr CardText INFO_TEXT{"InfoLabel", 15, rgb(0xfff4d2), rgb(0x22302c), 4};
constexpr CardText HINT_TEXT{"HintLabel", 13, rgb(0xa9f2e4), rgb(0x1b2a27), 4};

// Left without text, the label starts empty; that is for lines filled anew for each fish.
engine::Label* add_card_text(engine::Node& parent, const CardText& look, std::string_view text = {}) {
    auto* label = parent.make_child<engine::Label>(std::string(text));
    label->set_name(look.name);
    label->add_theme_font_size_override(look.font_size);
    label->add_theme_color_override(engine::ThemeColor::FontColor, look.colour);
    label->add_theme_color_override(engine::ThemeColor::FontOutlineColor, look.outline);
    label->add_theme_constant_override(engine::ThemeConstant::OutlineSize, look.outline_size);
    label->set_horizontal_alignment(engine::HorizontalAlignment::Center);
    // The overlay takes the clicks, so nothing on the card may catch them.
    label->set_mouse_filter(engine::MouseFilter::Ignore);
    return label;
}

} // namespace

// Searches the catalog from the front and returns a copy. An unknown id gives a default record,
// which the caller recognises by its empty id.
FishTypeRecord RiverGame::_fish_definition_by_id(std::string_view fish_id) {
    for (const FishTypeRecord& fish : RiverGameModel::FISH_CATALOG) {
        if (fish.id == fish_id) return fish;
    }
    return {};
}

// ---- Building ------------------------------------------------------------------------------------------

void RiverGame::_create_fish_discovery_overlay(engine::CanvasLayer* canvas) {
    // A second call leaves the first overlay in place. With a null canvas the overlay pointer
    // stays null, which the start, complete and cancel methods check for.
    if (!canvas || fish_discovery_overlay) return;
    auto* overlay = canvas->make_child<engine::Control>("FishDiscoveryOverlay");
    overlay->set_anchors_and_offsets_preset(engine::LayoutPreset::FullRect);
    overlay->set_z_index(FISH_DISCOVERY_Z);
    // While it is visible, the full-screen overlay stops the mouse for whatever lies beneath. It
    // is therefore hidden whenever no card plays, and not merely left transparent.
    overlay->set_mouse_filter(engine::MouseFilter::Stop);
    overlay->hide();
    fish_discovery_overlay = overlay;

    // The river stays in view, undimmed, behind the card.
    fish_discovery_backdrop = overlay->make_child<engine::ColorRect>(engine::colors::TRANSPARENT);
    fish_discovery_backdrop->set_name("Backdrop");
    fish_discovery_backdrop->set_anchors_and_offsets_preset(engine::LayoutPreset::FullRect);
    fish_discovery_backdrop->set_mouse_filter(engine::MouseFilter::Ignore);

    auto* card = overlay->make_child<engine::MarginContainer>("Card");
    card->set_position(FISH_DISCOVERY_CARD_POSITION);
    card->set_size(FISH_DISCOVERY_CARD_SIZE);
    // Scaling works about this pivot, so the card opens and shrinks about its middle. Its position
    // still means the top-left corner at full size, which the flight's end point relies on.
    card->set_pivot_offset(FISH_DISCOVERY_CARD_SIZE * 0.5);
    card->set_margins(22, 18, 22, 16);
    card->set_mouse_filter(engine::MouseFilter::Ignore);
    // The larger interface scales need more room than 540 x 356; a grown card still turns about its middle.
    card->resized.connect(lifetime(),
                          [this] { fish_discovery_card->set_pivot_offset(fish_discovery_card->get_size() * 0.5); });
    // The resize handler above reaches the card through this field, so it has to be set before the
    // children added below can make the card grow.
    fish_discovery_card = card;

    auto* column = card->make_child<engine::VBoxContainer>("Column");
    column->set_separation(5);
    column->set_mouse_filter(engine::MouseFilter::Ignore);
    fish_discovery_badge_label = add_card_text(*column, BADGE_TEXT, "✦ 新图鉴解锁 ✦");

    auto* stage = column->make_child<engine::Control>("Stage");
    stage->set_custom_minimum_size(FISH_DISCOVERY_STAGE_SIZE);
    // Keeps the stage at its own width in the middle of the column, so the fish stays centred when
    // a long info line widens the card.
    stage->set_h_size_flags(engine::SIZE_SHRINK_CENTER);
    stage->set_mouse_filter(engine::MouseFilter::Ignore);
    // The stage is a plain control that arranges nothing, so glow and portrait are sized by hand
    // to cover it. The glow is added first and so lies behind the fish.
    fish_discovery_glow = stage->make_child<engine::Control>("Glow");
    fish_discovery_glow->set_size(FISH_DISCOVERY_STAGE_SIZE);
    // The same point that the drawing below uses as its centre; with another pivot the rays would
    // swing round off-centre.
    fish_discovery_glow->set_pivot_offset(FISH_DISCOVERY_STAGE_SIZE * 0.5);
    fish_discovery_glow->set_mouse_filter(engine::MouseFilter::Ignore);
    fish_discovery_glow->set_draw_delegate(
            [this](engine::Canvas& glow_canvas) { _draw_fish_discovery_glow(glow_canvas); });
    fish_discovery_portrait = stage->make_child<engine::TextureRect>();
    fish_discovery_portrait->set_name("Portrait");
    fish_discovery_portrait->set_size(FISH_DISCOVERY_STAGE_SIZE);
    fish_discovery_portrait->set_expand_mode(engine::ExpandMode::IgnoreSize);
    fish_discovery_portrait->set_stretch_mode(engine::StretchMode::KeepAspectCentered);
    fish_discovery_portrait->set_texture_filter(engine::TextureFilter::Nearest);
    fish_discovery_portrait->set_mouse_filter(engine::MouseFilter::Ignore);

    fish_discovery_name_label = add_card_text(*column, NAME_TEXT);
    fish_discovery_info_label = add_card_text(*column, INFO_TEXT);
    fish_discovery_hint_label = add_card_text(*column, HINT_TEXT, "已永久收录 · 可在左下角菜单的鱼类图鉴中查看");
}

// Draws a still picture in the glow control's own coordinates. The turning, swelling and fading
// come from that node's rotation, scale and modulate, which the tween drives.
void RiverGame::_draw_fish_discovery_glow(engine::Canvas& canvas) {
    const Vector2 centre = FISH_DISCOVERY_STAGE_SIZE * 0.5;
    canvas.draw_circle(centre, 74.0, Color{1.0f, 0.76f, 0.24f, 0.1f});
    // Lies over the wider disc, so the two faint fills add up to a brighter middle.
    canvas.draw_circle(centre, 53.0, Color{1.0f, 0.9f, 0.48f, 0.16f});
    constexpr double FULL_TURN = 2.0 * std::numbers::pi;
    for (int i = 0; i < 3; ++i) {
        // The rings fade outwards: radii 62, 79 and 96 get alpha 0.28, 0.215 and 0.15.
        const Color ring{1.0f, 0.84f, 0.34f, float(0.28 - 0.065 * i)};
        // 32 segments round the full circle.
        canvas.draw_arc(centre, 62.0 + 17.0 * i, 0.0, FULL_TURN, 33, ring, 2.0);
    }
    for (int i = 0; i < 16; ++i) {
        const bool even = i % 2 == 0;
        const double angle = FULL_TURN * i / 16.0;
        const Vector2 direction{std::cos(angle), std::sin(angle)};
        const double inner = even ? 88.0 : 95.0;
        // Widths alternate by two and lengths by three, so neighbouring rays differ. Ray 5 is odd
        // and runs from 95 to 95 + 22 + 16 = 133, the furthest reach; ray 0 runs from 88 to 110.
        const double outer = inner + 22.0 + 8.0 * (i % 3);
        const Color ray{1.0f, 0.82f, 0.32f, even ? 0.42f : 0.25f};
        canvas.draw_line(centre + direction * inner, centre + direction * outer, ray, even ? 3.0 : 2.0);
    }
}

// ---- The queue and the card ----------------------------------------------------------------------------

void RiverGame::_queue_fish_discovery_animation(std::string_view fish_id) {
    FishTypeRecord fish = _fish_definition_by_id(fish_id);
    // Leaves before the queue or the active flag is touched, so an unknown id can't hold up later
    // cards.
    if (fish.id.empty()) return;
    // Repeats are not filtered here: an id passed twice gets two cards, so the caller has to pass
    // only first catches.
    fish_discovery_queue.push_back(std::move(fish));
    // A card already playing runs its course; the new one waits its turn.
    if (!fish_discovery_active) _start_next_fish_discovery_animation();
}

// Call it only when no card is playing. Without an overlay it returns before taking anything, so
// the queue is kept and the active flag stays false.
void RiverGame::_start_next_fish_discovery_animation() {
    if (fish_discovery_queue.empty() || !fish_discovery_overlay) return;
    // The record is moved into a local first, because pop_front destroys the element it came from.
    const FishTypeRecord fish = std::move(fish_discovery_queue.front());
    fish_discovery_queue.pop_front();
    fish_discovery_active = true;

    fish_discovery_portrait->set_texture(get_tree()->get_texture_cache().get(fish.texture_path));
    fish_discovery_name_label->set_text(fish.name);
    const std::string_view watershed = model.current_watershed_definition().name;
    // The buffer is shared with the other HUD texts and the formatter appends, so it must be
    // emptied first. The prices are read now, so a card that waited shows the figures of its own
    // showing, not of the catch.
    hud_text_scratch.clear();
    fmt::format_to(std::back_inserter(hud_text_scratch), "{} · 鱼种等级 L{} · 基础售价 {} · 当前售价 {} 金币",
                   watershed.empty() ? std::string_view("当前流域") : watershed, fish.unlock_level, fish.base_value,
                   model.scaled_fish_value(fish.base_value));
    fish_discovery_info_label->set_text(hud_text_scratch);

    fish_discovery_overlay->show();
    fish_discovery_backdrop->set_color(engine::colors::TRANSPARENT);
    // A card grown past 540 x 356 by the interface scale keeps the same centre, and lands with it.
    const Vector2 half_size = fish_discovery_card->get_size() * 0.5;
    // If the card has grown from 540 x 356 to 600 x 400, half_size is 300 x 200 and the start lies
    // 30 px left of and 22 px above the usual position, which leaves the centre where it was.
    const Vector2 start = FISH_DISCOVERY_CARD_POSITION + FISH_DISCOVERY_CARD_SIZE * 0.5 - half_size;
    fish_discovery_card->set_position(start);
    // The previous card may have left this one at a tenth of its size, transparent and over the
    // menu button, with the glow turned and swollen. Everything is put back before the tween takes
    // over.
    fish_discovery_card->set_scale({CARD_START_SCALE, CARD_START_SCALE});
    fish_discovery_card->set_modulate(engine::colors::WHITE.with_alpha(0.0f));
    fish_discovery_glow->set_rotation(GLOW_START_ROTATION);
    fish_discovery_glow->set_scale({GLOW_START_SCALE, GLOW_START_SCALE});
    fish_discovery_glow->set_modulate(engine::colors::WHITE.with_alpha(0.0f));
    fish_discovery_glow->queue_redraw();

    // Two live tweens would write to the same card, so an old one is stopped before its handle is
    // replaced.
    if (fish_discovery_tween) fish_discovery_tween->kill();
    // Owned by the scene, which the game's pause never stops: the card plays on under the menu.
    fish_discovery_tween = create_tween();
    engine::Tween& tween = *fish_discovery_tween;
    engine::Control* card = fish_discovery_card;
    engine::Control* glow = fish_discovery_glow;
    using engine::CanvasItem;
    using engine::Control;
    using engine::EaseType;
    using engine::TransitionType;
    constexpr double REVEAL = FISH_DISCOVERY_REVEAL_DURATION;
    constexpr double HOLD = FISH_DISCOVERY_HOLD_DURATION;
    constexpr double FLY = FISH_DISCOVERY_FLY_DURATION;

    // Reveal: the card and its glow spring open together; both fade in a little faster than they grow.
    tween.set_trans(TransitionType::Back).set_ease(EaseType::Out);
    // A plain tween_property opens a new step after the previous one has ended, while parallel()
    // joins the step before it. The order of these calls is therefore the timeline: reveal, hold,
    // fly. The Back curve overshoots full size and settles, which gives the spring.
    tween.tween_property(card, Control::SCALE, Vector2{1.0, 1.0}, REVEAL)
            .from(Vector2{CARD_START_SCALE, CARD_START_SCALE});
    tween.parallel().tween_property(card, CanvasItem::MODULATE_ALPHA, 1.0, REVEAL * 0.72).from(0.0);
    tween.parallel()
            .tween_property(glow, Control::SCALE, Vector2{1.0, 1.0}, REVEAL)
            .from(Vector2{GLOW_START_SCALE, GLOW_START_SCALE});
    tween.parallel().tween_property(glow, CanvasItem::MODULATE_ALPHA, 1.0, REVEAL * 0.75).from(0.0);
    tween.parallel().tween_property(glow, Control::ROTATION, 0.0, REVEAL).from(GLOW_START_ROTATION);

    // Hold: the glow turns and swells slowly.
    tween.set_trans(TransitionType::Sine).set_ease(EaseType::InOut);
    // The from() values of this phase are the end values of the reveal, so the phases join without
    // a jump.
    tween.tween_property(glow, Control::ROTATION, GLOW_HOLD_ROTATION, HOLD).from(0.0);
    tween.parallel()
            .tween_property(glow, Control::SCALE, Vector2{GLOW_HOLD_SCALE, GLOW_HOLD_SCALE}, HOLD)
            .from(Vector2{1.0, 1.0});

    // Fly: the card's centre ends on the menu button as it shrinks and fades.
    const Vector2 fly_to = _fish_discovery_target_position() - half_size;
    // The curve applies to the steps added after it, so it is set afresh for each phase. The full
    // half_size is subtracted although the card shrinks, since it shrinks about its middle: a
    // target at (100, 1000) and a half size of (270, 178) give (-170, 822).
    tween.set_trans(TransitionType::Quad).set_ease(EaseType::In);
    tween.tween_property(card, Control::POSITION, fly_to, FLY).from(start);
    tween.parallel()
            .tween_property(card, Control::SCALE, Vector2{CARD_END_SCALE, CARD_END_SCALE}, FLY)
            .from(Vector2{1.0, 1.0});
    tween.parallel().tween_property(card, CanvasItem::MODULATE_ALPHA, 0.0, FLY).from(1.0);
    // The glow sits inside the card, so the card's fade dims it too; its own shorter fade makes it
    // vanish first.
    tween.parallel().tween_property(glow, CanvasItem::MODULATE_ALPHA, 0.0, FLY * 0.78).from(1.0);

    // A step of its own, so it runs only once the whole flight has ended.
    tween.tween_callback([this] { _complete_fish_discovery_animation(); });
}

void RiverGame::_complete_fish_discovery_animation() {
    if (fish_discovery_tween) fish_discovery_tween->kill();
    fish_discovery_tween.reset();
    // The flag and the old tween are cleared before the next card starts, because starting sets
    // both again; clearing them afterwards would wipe out the new card's state.
    fish_discovery_active = false;
    if (fish_discovery_overlay) fish_discovery_overlay->hide();
    if (!fish_discovery_queue.empty()) _start_next_fish_discovery_animation();
}

// Unlike completion, this drops the waiting cards too and starts nothing. The card stays in
// whatever pose it had, which the next start resets.
void RiverGame::_cancel_fish_discovery_animations() {
    fish_discovery_queue.clear();
    if (fish_discovery_tween) fish_discovery_tween->kill();
    fish_discovery_tween.reset();
    fish_discovery_active = false;
    if (fish_discovery_overlay) fish_discovery_overlay->hide();
}
