// The fish guide: a full-screen page with a card for every species of the game in catalog order, opened
// from the menus. A card shows a dark silhouette until the hand net has caught the species, then the fish,
// its price, its catches over every tool and its best hand-net weight, and a crown, a golden frame and a
// warmer glow once a fish king of it has been caught. The HUD refresh runs many times a second, so a card is
// redrawn only when one of the five figures it shows has changed.

#include <iterator>
#include <memory>
#include <string>

#include <fmt/format.h>

#include "engine/core/color.h"
#include "engine/scene/canvas_layer.h"
#include "engine/scene/scene_tree.h"
#include "engine/ui/box_container.h"
#include "engine/ui/button.h"
#include "engine/ui/grid_container.h"
#include "engine/ui/h_separator.h"
#include "engine/ui/label.h"
#include "engine/ui/margin_container.h"
#include "engine/ui/panel_container.h"
#include "engine/ui/style_box_flat.h"
#include "engine/ui/texture_rect.h"
#include "game/hud/fish_card_glow.h"
#include "game/hud/river_ui_style.h"
#include "game/hud/touch_fish_scroll.h"
#include "game/scene/river_game.h"

namespace {

using engine::Color;

// Splits 0xRRGGBB into its bytes: 0xdcece4 becomes 220, 236 and 228.
constexpr Color rgb(std::uint32_t hex) {
    return Color::from_rgba8(std::uint8_t(hex >> 16), std::uint8_t(hex >> 8), std::uint8_t(hex));
}

constexpr int GUIDE_COLUMNS = 4;
constexpr int GUIDE_CARD_GAP = 10;
// Four cards and three gaps need at least 4 x 270 + 3 x 10 = 1110 px, and the page margins add
// 108. The grid can't scroll sideways, so a larger minimum or another column needs a wider window.
constexpr engine::Vector2 GUIDE_CARD_MIN_SIZE = {270.0, 240.0};
constexpr double PORTRAIT_MIN_HEIGHT = 108.0;
constexpr Color PORTRAIT_FILL = rgb(0xdcece4);
// Near black with a cold cast: the shape reads, nothing else does.
constexpr Color SILHOUETTE_TINT{0.025f, 0.035f, 0.035f, 1.0f};
// Used both when a card is built and when it is refreshed, so an undiscovered species reads the
// same either way.
constexpr std::string_view UNKNOWN_NAME = "？？？";
constexpr std::string_view UNKNOWN_PRICE = "尚未发现";

// Holds only what differs between the two card looks; the corner radius and shadow offset they
// share are set in _fish_catalog_style.
struct CardLook {
    Color fill;
    Color border;
    int border_width = 0;
    Color shadow;
    int shadow_size = 0;
};

// The wide, strong orange shadow works as a halo round the card, while the ordinary one is a faint
// drop shadow.
constexpr CardLook CROWNED_CARD{rgb(0xf6df9c), rgb(0xbb8736), 3, Color{1.0f, 0.7f, 0.16f, 0.7f}, 8};
constexpr CardLook ORDINARY_CARD{rgb(0xfff3db), rgb(0xd4b992), 1, Color{0.22f, 0.14f, 0.06f, 0.12f}, 3};

engine::Label* add_card_label(engine::Node& parent, const char* name, int font_size) {
    auto* label = parent.make_child<engine::Label>();
    label->set_name(name);
    label->add_theme_font_size_override(font_size);
    label->set_horizontal_alignment(engine::HorizontalAlignment::Center);
    // Long text breaks into further lines and so doesn't force its grid column wider.
    label->set_autowrap(true);
    label->set_mouse_filter(engine::MouseFilter::Ignore);
    return label;
}

} // namespace

// Makes a new style on each call, so a card never shares its box with another and can change
// without affecting its neighbours.
std::shared_ptr<engine::StyleBoxFlat> RiverGame::_fish_catalog_style(bool crowned) {
    const CardLook& look = crowned ? CROWNED_CARD : ORDINARY_CARD;
    auto style = std::make_shared<engine::StyleBoxFlat>();
    style->bg_color = look.fill;
    style->border_color = look.border;
    style->set_border_width_all(look.border_width);
    style->set_corner_radius_all(12);
    style->shadow_color = look.shadow;
    style->shadow_size = look.shadow_size;
    style->shadow_offset = {0.0, 2.0};
    style->anti_aliasing = true;
    return style;
}

// Returns null for an id without a card, which includes every id before the page is built. The
// pointer leads into the vector, so it must not be kept across a rebuild of the cards.
RiverGame::FishGuideCardRecord* RiverGame::_fish_guide_card(std::string_view fish_id) {
    for (FishGuideCardRecord& record : fish_guide_cards) {
        if (record.definition && record.definition->id == fish_id) return &record;
    }
    return nullptr;
}

// ---- Building ------------------------------------------------------------------------------------------

void RiverGame::_create_fish_guide_panel(engine::CanvasLayer* canvas) {
    // The page is built once; a later call would otherwise add a second page and leave the card
    // records pointing into only one of them.
    if (!canvas || fish_guide_panel) return;
    auto* page = canvas->make_child<engine::PanelContainer>("FishGuidePanel");
    page->set_anchors_and_offsets_preset(engine::LayoutPreset::FullRect);
    page->set_z_index(FISH_GUIDE_Z);
    page->set_mouse_filter(engine::MouseFilter::Stop);
    // Its parchment is opaque over the whole window: the river beneath goes on unseen and undrawn.
    page->set_covers_opaquely(true);
    page->hide();
    fish_guide_panel = page;

    auto* margins = page->make_child<engine::MarginContainer>("Margins");
    margins->set_margins(54, 34, 54, 30);
    auto* column = margins->make_child<engine::VBoxContainer>("Column");
    column->set_separation(12);

    auto* header = column->make_child<engine::HBoxContainer>("Header");
    header->set_separation(14);
    auto* title = header->make_child<engine::Label>("鱼类图鉴");
    title->set_name("Title");
    // The title takes all the spare width, which pushes the count and the back button to the right
    // edge.
    title->set_h_size_flags(engine::SIZE_EXPAND_FILL);
    title->add_theme_font_size_override(28);
    // The refresh also uses this pointer to tell whether the page exists.
    fish_guide_detail_label = header->make_child<engine::Label>();
    fish_guide_detail_label->set_name("CountLabel");
    fish_guide_detail_label->set_custom_minimum_size({300.0, 40.0});
    fish_guide_detail_label->set_horizontal_alignment(engine::HorizontalAlignment::Right);
    fish_guide_detail_label->set_vertical_alignment(engine::VerticalAlignment::Center);
    fish_guide_detail_label->add_theme_font_size_override(16);
    auto* back = header->make_child<engine::Button>("返回");
    back->set_name("BackButton");
    back->set_custom_minimum_size({92.0, 40.0});
    // Scaled with the rest of the page's text.
    back->add_theme_font_size_override(16);
    back->pressed.connect(lifetime(), [this] { _on_close_fish_guide_panel_pressed(); });

    column->make_child<engine::HSeparator>()->set_name("Divider");

    fish_guide_scroll = column->make_child<TouchFishScroll>("Scroll");
    // Gives the scroll area all the height left under the header; without it the cards would have
    // no room of their own to scroll in.
    fish_guide_scroll->set_v_size_flags(engine::SIZE_EXPAND_FILL);
    // With sideways scrolling off, the grid keeps to the width of the area and the cards share it
    // out.
    fish_guide_scroll->set_horizontal_scroll_mode(engine::ScrollMode::Disabled);
    fish_guide_scroll->set_vertical_scroll_mode(engine::ScrollMode::Auto);
    // A finger may wander up to 8 px before the press turns into a drag.
    fish_guide_scroll->set_scroll_deadzone(8);
    fish_guide_scroll->set_mouse_filter(engine::MouseFilter::Stop);

    fish_guide_grid = fish_guide_scroll->make_child<engine::GridContainer>("Grid");
    fish_guide_grid->set_columns(GUIDE_COLUMNS);
    fish_guide_grid->add_theme_constant_override(engine::ThemeConstant::HSeparation, GUIDE_CARD_GAP);
    fish_guide_grid->add_theme_constant_override(engine::ThemeConstant::VSeparation, GUIDE_CARD_GAP);
    fish_guide_grid->set_h_size_flags(engine::SIZE_EXPAND_FILL);

    fish_guide_cards.clear();
    // Room for the whole catalog is taken at once, so the records don't move while the cards are
    // being added.
    fish_guide_cards.reserve(RiverGameModel::FISH_CATALOG.size());
    // The loop must run by reference, since each card keeps the address of its catalog entry.
    for (const FishTypeRecord& fish : RiverGameModel::FISH_CATALOG) _create_fish_guide_card(fish);
}

void RiverGame::_create_fish_guide_card(const FishTypeRecord& fish) {
    if (!fish_guide_grid) return;
    engine::TextureCache& textures = get_tree()->get_texture_cache();
    FishGuideCardRecord record;
    // Only the address is stored, so the argument has to be an entry of the static catalog and
    // never a temporary copy.
    record.definition = &fish;

    auto* card = fish_guide_grid->make_child<engine::PanelContainer>("Card");
    card->set_custom_minimum_size(GUIDE_CARD_MIN_SIZE);
    card->set_h_size_flags(engine::SIZE_EXPAND_FILL);
    // Wheel and drag over a card belong to the scroll area.
    card->set_mouse_filter(engine::MouseFilter::Pass);
    card->add_theme_stylebox_override(engine::ThemeStyle::Panel, _fish_catalog_style(false));
    record.card = card;

    auto* margins = card->make_child<engine::MarginContainer>("Margins");
    margins->set_margins(10, 8, 10, 8);
    margins->set_mouse_filter(engine::MouseFilter::Ignore);
    auto* column = margins->make_child<engine::VBoxContainer>("Column");
    column->set_separation(6);
    column->set_mouse_filter(engine::MouseFilter::Ignore);

    auto* portrait_box = column->make_child<engine::PanelContainer>("PortraitBox");
    auto box_style = std::make_shared<engine::StyleBoxFlat>();
    box_style->bg_color = PORTRAIT_FILL;
    box_style->set_corner_radius_all(9);
    portrait_box->add_theme_stylebox_override(engine::ThemeStyle::Panel, std::move(box_style));
    portrait_box->set_mouse_filter(engine::MouseFilter::Ignore);

    // Added before the portrait in the same panel, which gives both the full box, so the glow lies
    // behind the fish.
    record.glow = portrait_box->make_child<FishCardGlow>();
    record.glow->set_name("Glow");
    record.glow->hide();

    auto* portrait = portrait_box->make_child<engine::TextureRect>();
    portrait->set_name("Portrait");
    portrait->set_texture(textures.get(fish.texture_path));
    // A zero minimum width lets the picture follow the card's width. Together with IgnoreSize, the
    // texture's own size has no say in the layout, so a large picture can't stretch its card.
    portrait->set_custom_minimum_size({0.0, PORTRAIT_MIN_HEIGHT});
    portrait->set_expand_mode(engine::ExpandMode::IgnoreSize);
    portrait->set_stretch_mode(engine::StretchMode::KeepAspectCentered);
    portrait->set_texture_filter(engine::TextureFilter::Nearest);
    portrait->set_mouse_filter(engine::MouseFilter::Ignore);
    // Self-modulate tints only this node. The crown is a child of the portrait, and a plain
    // modulate would darken it as well.
    portrait->set_self_modulate(SILHOUETTE_TINT);
    record.portrait = portrait;

    // 58 x 46 in the picture's top-right corner, 4 px in from its right edge.
    auto* crown = portrait->make_child<engine::TextureRect>();
    crown->set_name("Crown");
    crown->set_texture(textures.get(FISH_CROWN_PATH));
    // Both sides are anchored to the right edge, so the crown follows it when the card changes
    // width: on a portrait 200 px wide it spans 138 to 196.
    crown->set_anchor(engine::Side::Left, 1.0);
    crown->set_anchor(engine::Side::Right, 1.0);
    crown->set_offset(engine::Side::Left, -62.0);
    crown->set_offset(engine::Side::Right, -4.0);
    crown->set_offset(engine::Side::Top, 0.0);
    crown->set_offset(engine::Side::Bottom, 46.0);
    crown->set_expand_mode(engine::ExpandMode::IgnoreSize);
    crown->set_stretch_mode(engine::StretchMode::KeepAspectCentered);
    crown->set_mouse_filter(engine::MouseFilter::Ignore);
    crown->hide();
    record.crown = crown;

    record.name = add_card_label(*column, "NameLabel", 20);
    record.price = add_card_label(*column, "PriceLabel", 17);
    record.count = add_card_label(*column, "CountLabel", 16);
    record.name->set_text(UNKNOWN_NAME);
    record.price->set_text(UNKNOWN_PRICE);
    // The record is stored only when all its node pointers are set. The card already wears the
    // undiscovered look by now, so it is right even before its first refresh.
    fish_guide_cards.push_back(std::move(record));
}

// ---- Refresh -------------------------------------------------------------------------------------------

void RiverGame::_refresh_fish_guide() {
    if (!fish_guide_detail_label || fish_guide_cards.empty()) return;
    // The count in the header is rewritten on every call; only the cards are guarded by a key.
    hud_text_scratch.clear();
    fmt::format_to(std::back_inserter(hud_text_scratch), "已发现 {} / {}", model.fish_discovered_count(),
                   RiverGameModel::FISH_CATALOG.size());
    fish_guide_detail_label->set_text(hud_text_scratch);

    for (FishGuideCardRecord& record : fish_guide_cards) {
        const FishTypeRecord& fish = *record.definition;
        // The key has to hold every changeable figure the card shows. A new one that is drawn
        // below but left out here would go stale until one of the others changed; name and price
        // come from the fixed catalog and need no place in it.
        const FishGuideRenderKey key{model.is_fish_discovered(fish.id), model.fish_king_weight(fish.id),
                                     model.fish_best_weight(fish.id), model.fish_catch_count(fish.id),
                                     model.fish_rare_count(fish.id)};
        if (record.render_key == key) continue;
        // Stored before the drawing, because the undiscovered branch leaves by continue and would
        // otherwise be redrawn on every refresh.
        record.render_key = key;

        // A fish king caught before the species was discovered waits for the discovery to show.
        const bool crowned = key.discovered && key.fish_king_weight > 0.0;
        // With a king of 12.5 kg and no discovery yet, the crown stays hidden. The later discovery
        // changes the key, so the card is drawn again and the crown appears then.
        record.crown->set_visible(crowned);
        record.glow->set_crowned(crowned);
        // Every discovered species has a glow; the crown only changes its kind.
        record.glow->set_visible(key.discovered);
        record.card->add_theme_stylebox_override(engine::ThemeStyle::Panel, _fish_catalog_style(crowned));
        // Puts back everything the discovered branch below sets, so a card can also return from
        // known to unknown.
        if (!key.discovered) {
            record.portrait->set_self_modulate(SILHOUETTE_TINT);
            record.name->set_text(UNKNOWN_NAME);
            record.price->set_text(UNKNOWN_PRICE);
            record.count->set_text("");
            continue;
        }
        // White multiplies each channel by one, which gives the fish its true colours back.
        record.portrait->set_self_modulate(engine::colors::WHITE);
        record.name->set_text(fish.name);
        // Replaces whatever the buffer held from the header or an earlier card, so each text must
        // reach its label before the next one is begun.
        hud_text_scratch.assign("售价 ");
        // The catalog price: the guide is the same in every watershed.
        fmt::format_to(std::back_inserter(hud_text_scratch), "{}", fish.base_value);
        record.price->set_text(hud_text_scratch);
        fmt::format_to(std::back_inserter(hud_text_scratch.assign("捕获 ")), "{}\u3000·\u3000金鳞 {}\n纪录 ",
                       key.catch_count, key.rare_count);
        // A species can count as discovered with no best weight on record; a dash pair then stands
        // in place of a misleading 0.00 kg.
        if (key.best_weight > 0.0) {
            fmt::format_to(std::back_inserter(hud_text_scratch), "{:.2f} kg", key.best_weight);
        } else {
            hud_text_scratch.append("--");
        }
        record.count->set_text(hud_text_scratch);
    }
}
