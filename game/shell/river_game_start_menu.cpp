/*
 * Builds the title menu in code and runs its three pages: the buttons, the settings and the
 * new-game question. The constructor sets only the frame; ready() makes the widgets, and until
 * then configure() just stores what it is given while the page methods return early. Button
 * presses either switch pages here or leave as signals for the owner to act on. Volume changes are
 * heard at once as a preview, but the stored settings change only through configure() and the
 * Apply button, and returning to the main page puts the stored volume back. A rain of fish falls
 * between the backdrop and the pages.
 */
#include "game/shell/river_game_start_menu.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "engine/audio/audio_server.h"
#include "engine/render/canvas.h"
#include "engine/scene/scene_tree.h"
#include "engine/scene/tween.h"
#include "engine/scene/viewport.h"
#include "engine/ui/box_container.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/option_button.h"
#include "engine/ui/panel_container.h"
#include "engine/ui/style_box_empty.h"
#include "engine/ui/style_box_flat.h"
#include "engine/ui/texture_rect.h"
#include "game/hud/river_ui_style.h"
#include "game/model/river_game_model.h"
#include "game/model/river_save_store.h"
#include "game/shell/touch_volume_slider.h"

namespace {

using engine::Color;
using engine::Side;
using engine::ThemeColor;
using engine::ThemeStyle;
using engine::Vector2;

// Stands in the slider from the time it is built until _refresh_settings_page first writes the
// stored volume over it; the label beside it starts with the matching "80%".
constexpr int DEFAULT_VOLUME = 80;
// Gap between the settings and confirm pages and the window's right edge; _add_page_panel measures
// both side offsets from it.
constexpr double PAGE_RIGHT_MARGIN = 34.0;
// Just right of the main page's buttons (which end at x = 481), to near the window's right edge.
constexpr double UNREADABLE_SAVE_LEFT = 492.0;
constexpr double UNREADABLE_SAVE_RIGHT_MARGIN = 12.0;

// The plank's blank part, without the transparent border of the art.
constexpr engine::Rect2 BUTTON_ART_REGION{{8, 178}, {1910, 454}};
// Position and size in texels. The 950 x 330 cut shown in the 620 x 216 rectangle of
// _build_title_art is scaled by 620 / 950 = 0.653 and comes out about 215 high, so the width is
// the tighter limit.
constexpr engine::Rect2 TITLE_ART_REGION{{70, 60}, {950, 330}};
constexpr Vector2 PICTURE_BUTTON_SIZE{404, 94};

// Laid on the quit plank as its self tint, while the three state tints below go through the
// ordinary modulate; the two therefore never overwrite each other.
constexpr Color QUIT_TINT{1.0f, 0.68f, 0.59f};
constexpr Color DOWN_TINT{0.94f, 0.91f, 0.86f};
constexpr Color DISABLED_TINT{0.6f, 0.6f, 0.6f};
// Above 1: the renderer's additive pass keeps the brightening.
constexpr Color ACTIVE_TINT{1.08f, 1.06f, 1.02f};
constexpr double DOWN_SCALE = 0.975;
constexpr double ACTIVE_SCALE = 1.025;
constexpr double PICTURE_MOTION_SECONDS = 0.12;

// One choice of a settings row: the text the player reads and the string kept as the item's
// metadata, which is what goes into the settings record.
struct OptionEntry {
    const char* text;
    const char* value;
};
// The value strings are compared letter for letter with the stored settings and reappear as
// literals in _on_apply_pressed and _build_settings_page. If one is changed here alone,
// select_value no longer finds it and leaves the selection as it was.
constexpr std::array<OptionEntry, 2> WINDOW_MODES{{{"窗口模式", "windowed"}, {"全屏模式", "fullscreen"}}};
constexpr std::array<OptionEntry, 3> UI_SCALES{{{"紧凑", "compact"}, {"标准", "standard"}, {"放大", "large"}}};

// The label is made as a child of the given control, so the returned pointer is good only while
// that parent keeps it.
engine::Label* add_label(engine::Control& parent, std::string_view text, int size) {
    auto* label = parent.make_child<engine::Label>(std::string(text));
    label->add_theme_font_size_override(size);
    label->add_theme_color_override(ThemeColor::FontColor, RiverUIStyle::TEXT_DARK);
    return label;
}

// Every button of the menu starts alike; the main page's planks then replace the look.
engine::Button* add_menu_button(engine::Control& parent, std::string_view text, ButtonTone tone = ButtonTone::Plain) {
    auto* button = parent.make_child<engine::Button>(std::string(text));
    button->set_custom_minimum_size({0, 64});
    button->add_theme_font_size_override(24);
    RiverUIStyle::apply_button(*button, tone);
    return button;
}

// Adds a caption and a drop-down side by side and returns only the drop-down. The row is its
// direct parent, and _build_settings_page relies on that to hide caption and list together.
engine::OptionButton* add_option_row(engine::Control& page, std::string_view title, const OptionEntry* entries,
                                     std::size_t count) {
    auto* row = page.make_child<engine::HBoxContainer>();
    row->set_separation(12);
    auto* label = add_label(*row, title, 23);
    label->set_custom_minimum_size({136, 64});
    label->set_vertical_alignment(engine::VerticalAlignment::Center);
    auto* option = row->make_child<engine::OptionButton>();
    option->set_custom_minimum_size({0, 64});
    option->set_h_size_flags(engine::SIZE_EXPAND_FILL);
    option->set_text_alignment(engine::HorizontalAlignment::Center);
    option->add_theme_font_size_override(22);
    RiverUIStyle::apply_button(*option);
    // The list opens on the menu's own paper, not the toolkit's dark default, so the brown item text reads.
    if (engine::PopupList* list = option->get_popup()) {
        list->add_theme_stylebox_override(engine::ThemeStyle::Panel, RiverUIStyle::panel_style("card"));
        list->add_theme_stylebox_override(engine::ThemeStyle::Hover, RiverUIStyle::button_style("hover"));
        list->add_theme_color_override(engine::ThemeColor::FontColor, RiverUIStyle::TEXT_MUTED);
        // The current choice stands out in the darker ink.
        list->add_theme_color_override(engine::ThemeColor::FontPressedColor, RiverUIStyle::TEXT_DARK);
    }
    // Text and value are stored under the same index, which holds because the drop-down is new and
    // empty when the loop starts.
    for (std::size_t i = 0; i < count; ++i) {
        option->add_item(entries[i].text);
        option->set_item_metadata(static_cast<int>(i), entries[i].value);
    }
    return option;
}

// Selects the first item whose metadata equals the value. An unknown value, say from an older or
// edited settings file, changes nothing: the earlier selection stays.
void select_value(engine::OptionButton& option, std::string_view value) {
    for (int i = 0; i < option.get_item_count(); ++i) {
        if (option.get_item_metadata(i) == value) {
            option.select(i);
            return;
        }
    }
}

// A negative index means nothing is selected; there is then no metadata to read and the fallback
// is returned.
std::string selected_value(const engine::OptionButton& option, std::string_view fallback) {
    if (option.get_selected() < 0) return std::string(fallback);
    return option.get_selected_metadata();
}

// The menu's parchment, its own breathing room in place of the frame's default margin.
std::shared_ptr<engine::StyleBoxFlat> menu_paper(double sides, double top, double bottom) {
    auto style = RiverUIStyle::menu_panel_style();
    style->set_content_margin(Side::Left, sides);
    style->set_content_margin(Side::Right, sides);
    style->set_content_margin(Side::Top, top);
    style->set_content_margin(Side::Bottom, bottom);
    return style;
}

// Serves both the empty track and its filled part. The margins of 5 above and below add up to 10,
// twice the corner radius, so the ends come out round.
std::shared_ptr<engine::StyleBoxFlat> slider_track(Color fill) {
    auto track = std::make_shared<engine::StyleBoxFlat>();
    track->bg_color = fill;
    track->set_corner_radius_all(5);
    track->set_content_margin_all(0);
    track->set_content_margin(Side::Top, 5);
    track->set_content_margin(Side::Bottom, 5);
    return track;
}

// The picture cropped to fill width x height with its aspect kept, sampled the way the renderer would sample it
// stretched over a window that size: from the mip level nearest the scale, nearest texel at each pixel centre.
std::vector<std::uint8_t> fit_cover_pixels(const engine::Texture& source, int width, int height) {
    const engine::Vector2 full = source.size();
    // The larger ratio makes the picture cover both sides; the smaller would leave bands. For a
    // 2000 x 1000 source and a 1280 x 720 target the ratios are 0.64 and 0.72, so 0.72 is taken,
    // about 1778 x 1000 source texels are shown, and the origin below cuts 111 off the left and as
    // much off the right.
    const double scale = std::max(width / full.x, height / full.y);
    const engine::Vector2 shown{width / scale, height / scale};
    const engine::Vector2 origin = (full - shown) * 0.5;
    int level = 0;
    // Each mip level halves the picture, so the level is the rounded base-2 logarithm of the
    // shrink: a scale of 0.5 gives level 1, and 0.3 gives log2(3.33) = 1.74, hence level 2. Above
    // 0.75 the full picture is used, and the clamp below keeps to the levels the texture really
    // has.
    if (scale < 0.75) level = int(std::lround(std::log2(1.0 / scale)));
    level = std::clamp(level, 0, std::max(0, source.get_mip_count() - 1));
    const std::shared_ptr<const engine::TexturePixels> pixels = source.mip_level(level);
    // The crop is worked out in texels of the full picture, so it has to be converted to the
    // chosen level. Width and height get their own ratio, since the two sides of a small level
    // need not shrink by exactly the same factor.
    const double texels_per_source = double(pixels->width) / full.x;
    std::vector<std::uint8_t> rgba(std::size_t(width) * std::size_t(height) * 4);
    for (int y = 0; y < height; ++y) {
        const double v = (origin.y + (y + 0.5) / scale) * (double(pixels->height) / full.y);
        // The half added above aims at the middle of the output pixel. The clamp catches rounding
        // at the borders, where the result could otherwise fall one row outside the level.
        const int sy = std::clamp(int(std::floor(v)), 0, pixels->height - 1);
        const std::uint8_t* row = pixels->rgba.data() + std::size_t(sy) * std::size_t(pixels->width) * 4;
        std::uint8_t* out = rgba.data() + std::size_t(y) * std::size_t(width) * 4;
        for (int x = 0; x < width; ++x) {
            const double u = (origin.x + (x + 0.5) / scale) * texels_per_source;
            const int sx = std::clamp(int(std::floor(u)), 0, pixels->width - 1);
            // Four bytes, one whole RGBA texel, are copied unblended; the level chosen above
            // already did the averaging.
            std::copy_n(row + std::size_t(sx) * 4, 4, out + std::size_t(x) * 4);
        }
    }
    return rgba;
}

// Made when first drawn: a run that never shows the menu (a headless one) neither decodes nor scales the picture.
engine::TextureRef fit_cover(const engine::TextureRef& source, int width, int height) {
    // The lambda holds its own reference to the source, because the pixels may be asked for long
    // after this call has returned. Width and height are fixed now, so a new window size needs a
    // new texture, which _fit_backdrop makes.
    return engine::Texture::from_pixels_when_read(
            width, height, [source, width, height] { return fit_cover_pixels(*source, width, height); },
            std::string(source->get_path()) + "#fitted");
}

} // namespace

// ---- Fish rain -------------------------------------------------------------------------------------------

RiverGameStartMenu::FallingFishRain::FallingFishRain() : engine::Control("FallingFishRain") {
    // The rain covers the full window, so it must let the mouse pass through to whatever lies
    // under it.
    set_mouse_filter(engine::MouseFilter::Ignore);
    set_texture_filter(engine::TextureFilter::Nearest);
}

// Pictures that cannot be had are left out, so there may be fewer of them than catalogue entries.
// They must be loaded before the drops are reset, as reset_drop spreads the drops over the
// pictures counted at that moment.
void RiverGameStartMenu::FallingFishRain::ready() {
    engine::TextureCache& textures = get_tree()->get_texture_cache();
    for (const FishTypeRecord& fish : RiverGameModel::FISH_CATALOG) {
        if (engine::TextureRef picture = textures.get(fish.texture_path)) pictures_.push_back(std::move(picture));
    }
    drops_.resize(DROP_COUNT);
    for (int i = 0; i < DROP_COUNT; ++i) reset_drop(i, true);
}

// Never less than 720, also when the node is outside a tree and the height stays 0; the drops thus
// always have a real distance to fall.
double RiverGameStartMenu::FallingFishRain::visible_height() const {
    double height = 0.0;
    if (engine::SceneTree* tree = get_tree()) height = tree->get_root()->get_size().y;
    return std::max(720.0, height);
}

// Gives a drop new random values. At start-up the drops are spread from one window height above
// the top down to the bottom edge, so the rain is already falling in the first frame; later ones
// enter from 30 to 180 px above the top.
void RiverGameStartMenu::FallingFishRain::reset_drop(int index, bool initial) {
    const double height = visible_height();
    Drop& drop = drops_[static_cast<std::size_t>(index)];
    // Deals the pictures out in turn: with 5 pictures, drop 7 shows picture 2. The max keeps the
    // remainder from dividing by zero when no picture was loaded; process and draw then return
    // before the index is used.
    drop.picture = index % std::max(1, get_picture_count());
    // A share of the width, not a pixel position, so the rain spreads with the window. At 1280
    // wide it runs from about 435 to 1254, mostly to the right of the buttons, which end at 481.
    drop.x_ratio = rng_.randf_range(0.34, 0.98);
    drop.y = initial ? rng_.randf_range(-height, height) : rng_.randf_range(-180.0, -30.0);
    drop.speed = rng_.randf_range(58.0, 148.0);
    drop.scale = rng_.randf_range(1.15, 2.05);
    drop.phase = rng_.randf_range(0.0, 2.0 * std::numbers::pi);
    drop.sway = rng_.randf_range(8.0, 30.0);
}

void RiverGameStartMenu::FallingFishRain::process(double delta) {
    if (pictures_.empty()) return;
    const double height = visible_height();
    for (int i = 0; i < DROP_COUNT; ++i) {
        Drop& drop = drops_[static_cast<std::size_t>(i)];
        drop.y += drop.speed * delta;
        // In radians: at 1.4 per second a full sway to both sides takes 2π / 1.4, about 4.5
        // seconds, whatever the frame rate.
        drop.phase += 1.4 * delta;
        // The 60 px past the bottom edge let a drop sink out of view before it is used again. The
        // drops are recycled in place, so their number stays the same.
        if (drop.y > height + 60.0) reset_drop(i, false);
    }
    queue_redraw();
}

void RiverGameStartMenu::FallingFishRain::draw(engine::Canvas& canvas) {
    if (pictures_.empty()) return;
    const double width = std::max(1280.0, layout_size().x);
    constexpr Color RAIN_TINT{1.0f, 1.0f, 1.0f, 0.88f};
    for (const Drop& drop : drops_) {
        const engine::TextureRef& picture = pictures_[static_cast<std::size_t>(drop.picture)];
        const Vector2 size = picture->size();
        const Vector2 centre{drop.x_ratio * width + std::sin(drop.phase) * drop.sway, drop.y};
        // The pictures face left; mirrored they face right, and a quarter turn then points them down.
        const double turn = std::numbers::pi * 0.5 + 0.12 * std::sin(drop.phase);
        // Everything is drawn around the origin: the rectangle below reaches half its size to each
        // side, so mirror, turn and scale all act about the fish's middle, and the centre then
        // moves it into place.
        canvas.draw_set_transform(centre, turn, {-drop.scale, drop.scale});
        canvas.draw_texture_rect(picture, engine::Rect2{size * -0.5, size}, false, RAIN_TINT);
    }
    // Puts the plain transform back, so that the last fish's turn and scale do not stay on the
    // canvas.
    canvas.draw_set_transform({});
}

// ---- Building --------------------------------------------------------------------------------------------

RiverGameStartMenu::RiverGameStartMenu() : engine::Control("StartMenu") {
    // Fills its parent and stops the mouse, so a click beside the buttons ends at the menu instead
    // of reaching what lies beneath it.
    set_anchors_and_offsets_preset(engine::LayoutPreset::FullRect);
    set_mouse_filter(engine::MouseFilter::Stop);
    set_z_index(MENU_Z_INDEX);
}

RiverGameStartMenu::~RiverGameStartMenu() = default;

// The order matters. mobile_settings must be known before the settings page is built, since that
// page is laid out by it; the children are added from back to front; and built_ must be set before
// show_main_page, which does nothing without it.
void RiverGameStartMenu::ready() {
    const engine::FeatureFlags& features = get_tree()->get_services().os.features();
    mobile_settings = features.android || features.ios;
    _build_backdrop();
    fish_rain = make_child<FallingFishRain>();
    fish_rain->set_anchors_and_offsets_preset(engine::LayoutPreset::FullRect);
    _build_title_art();
    _build_main_page();
    _build_settings_page();
    _build_confirm_page();
    _build_unreadable_save_line();
    built_ = true;
    // Nothing is configured yet, so this sets the bus to the default until the owner's configure.
    show_main_page();
}

void RiverGameStartMenu::_build_backdrop() {
    backdrop = make_child<engine::TextureRect>();
    backdrop->set_name("Backdrop");
    // Kept apart from the texture on show, because _fit_backdrop replaces that one and needs the
    // full picture again for each new size.
    backdrop_source = get_tree()->get_texture_cache().get(BACKDROP_PATH);
    backdrop->set_texture(backdrop_source);
    backdrop->set_expand_mode(engine::ExpandMode::IgnoreSize);
    backdrop->set_stretch_mode(engine::StretchMode::KeepAspectCovered);
    backdrop->set_texture_filter(engine::TextureFilter::Nearest);
    backdrop->set_mouse_filter(engine::MouseFilter::Ignore);
    backdrop->set_anchors_and_offsets_preset(engine::LayoutPreset::FullRect);
    // The picture is opaque and covers the whole page, so the river paused beneath it need not be drawn.
    backdrop->set_covers_opaquely(true);
    resized.connect(lifetime(), [this] { _fit_backdrop(); });
    // The connection above only hears later changes; this call covers a size the backdrop already
    // has.
    _fit_backdrop();
}

// Swaps the backdrop for a copy cut to the window's real pixels. A layout size of 1280 x 720 at a
// pixel scale of 1.5 asks for 1920 x 1080. With no size yet it returns and leaves the source
// picture showing, stretched by the renderer.
void RiverGameStartMenu::_fit_backdrop() {
    if (!backdrop || !backdrop_source || !get_tree()) return;
    const double pixel_scale = std::max(0.01, get_tree()->get_pixel_scale());
    const engine::Vector2 size = backdrop->get_size();
    const int width = int(std::lround(size.x * pixel_scale));
    const int height = int(std::lround(size.y * pixel_scale));
    if (width <= 0 || height <= 0) return;
    const engine::TextureRef& shown = backdrop->get_texture();
    // A fitted copy of the right size is kept, so repeated resize signals do not make it anew. The
    // source itself does not count as fitted even when its size matches, since it is still shown
    // in the covering stretch mode.
    if (shown && shown != backdrop_source && shown->get_width() == width && shown->get_height() == height) return;
    backdrop->set_texture(fit_cover(backdrop_source, width, height));
    // The fitted picture is the window's own size: it is drawn as it is, one texel to a pixel.
    backdrop->set_stretch_mode(engine::StretchMode::Scale);
}

void RiverGameStartMenu::_build_title_art() {
    title_art = make_child<engine::TextureRect>();
    title_art->set_name("TitleArt");
    title_art->set_texture(get_tree()->get_texture_cache().get(TITLE_ART_PATH));
    title_art->set_region(TITLE_ART_REGION);
    title_art->set_expand_mode(engine::ExpandMode::IgnoreSize);
    title_art->set_stretch_mode(engine::StretchMode::KeepAspectCentered);
    title_art->set_texture_filter(engine::TextureFilter::Linear);
    title_art->set_mouse_filter(engine::MouseFilter::Ignore);
    title_art->set_position({12, -2});
    title_art->set_size({620, 216});
}

// The column's height is exact: five planks of 94 and four gaps of 4 make 486. Starting at 212 it
// ends at 698, within a 720 high window; another button or a wider gap needs new numbers here.
void RiverGameStartMenu::_build_main_page() {
    auto* column = make_child<engine::VBoxContainer>("MainPage");
    column->set_separation(4);
    column->set_mouse_filter(engine::MouseFilter::Ignore);
    column->set_position({77, 212});
    column->set_size({404, 486});
    main_panel = column;

    continue_button = _add_picture_button(*column, "继续游戏", false);
    new_game_button = _add_picture_button(*column, "新游戏", false);
    fish_guide_button = _add_picture_button(*column, "鱼类图鉴", false);
    settings_button = _add_picture_button(*column, "游戏设置", false);
    quit_button = _add_picture_button(*column, "退出游戏", true);

    continue_button->pressed.connect(lifetime(), [this] { continue_requested.emit(); });
    // The only button here that does not act directly: a new game overwrites the save, so
    // new_game_requested is sent from the confirm page, whether or not a save exists.
    new_game_button->pressed.connect(lifetime(), [this] { _show_page(Page::Confirm); });
    fish_guide_button->pressed.connect(lifetime(), [this] { fish_guide_requested.emit(); });
    settings_button->pressed.connect(lifetime(), [this] { show_settings_page(); });
    quit_button->pressed.connect(lifetime(), [this] { quit_requested.emit(); });
}

engine::Button* RiverGameStartMenu::_add_picture_button(engine::Control& column, std::string_view text, bool quit) {
    // The slot is the number of children the column had before this button joins it. The column
    // must therefore hold nothing but these buttons, and pictures_ needs a place for each of them.
    const std::size_t slot = static_cast<std::size_t>(column.get_child_count());
    engine::Button* button = add_menu_button(column, text, quit ? ButtonTone::Danger : ButtonTone::Plain);
    button->set_custom_minimum_size(PICTURE_BUTTON_SIZE);
    // The plank is the whole look: no boxes, and the button's own text stays invisible.
    for (ThemeStyle state :
         {ThemeStyle::Normal, ThemeStyle::Hover, ThemeStyle::Pressed, ThemeStyle::Focus, ThemeStyle::Disabled}) {
        button->add_theme_stylebox_override(state, std::make_shared<engine::StyleBoxEmpty>());
    }
    // The text is hidden in all five states but still set on the button: _refresh_main_page copies
    // it from there to the visible caption.
    for (ThemeColor colour : {ThemeColor::FontColor, ThemeColor::FontHoverColor, ThemeColor::FontPressedColor,
                              ThemeColor::FontFocusColor, ThemeColor::FontDisabledColor}) {
        button->add_theme_color_override(colour, engine::colors::TRANSPARENT);
    }

    // The picture is a child of the button and the caption a child of the picture. Scaling the
    // picture thus moves plank and words together, while the button's own rectangle, which takes
    // the clicks, keeps its size.
    auto* picture = button->make_child<engine::TextureRect>();
    picture->set_name("Picture");
    picture->set_texture(get_tree()->get_texture_cache().get(BUTTON_ART_PATH));
    picture->set_region(BUTTON_ART_REGION);
    picture->set_expand_mode(engine::ExpandMode::IgnoreSize);
    picture->set_stretch_mode(engine::StretchMode::KeepAspectCentered);
    picture->set_texture_filter(engine::TextureFilter::Linear);
    picture->set_mouse_filter(engine::MouseFilter::Ignore);
    // Before the anchors: placing them may settle the layout at once, and the first size must reach the pivot.
    picture->resized.connect(picture->lifetime(), [picture] { picture->set_pivot_offset(picture->get_size() * 0.5); });
    picture->set_anchors_and_offsets_preset(engine::LayoutPreset::FullRect);
    if (quit) picture->set_self_modulate(QUIT_TINT);

    auto* caption = add_label(*picture, text, 30);
    caption->set_name("Caption");
    caption->set_mouse_filter(engine::MouseFilter::Ignore);
    caption->set_horizontal_alignment(engine::HorizontalAlignment::Center);
    caption->set_vertical_alignment(engine::VerticalAlignment::Center);
    caption->set_autowrap(true);
    caption->set_anchors_preset(engine::LayoutPreset::FullRect);
    // The insets leave 404 - 84 = 320 by 94 - 32 = 62 px for the words, inside the plank's edges;
    // longer text wraps within that.
    caption->set_offset(Side::Left, 42);
    caption->set_offset(Side::Top, 16);
    caption->set_offset(Side::Right, -42);
    caption->set_offset(Side::Bottom, -16);

    pictures_[slot] = PictureButton{button, picture, caption, nullptr};
    // The handlers below keep this address for as long as they are connected, so pictures_ must
    // not move its elements after this point.
    PictureButton* entry = &pictures_[slot];
    // One handler serves five signals because it carries no state: _animate_picture asks the
    // button itself whether it is hovered or focused. When the mouse leaves a button that still
    // has the focus, the plank therefore stays lit.
    auto settle = [this, entry] { _animate_picture(*entry, false, false); };
    button->mouse_entered.connect(lifetime(), settle);
    button->mouse_exited.connect(lifetime(), settle);
    button->focus_entered.connect(lifetime(), settle);
    button->focus_exited.connect(lifetime(), settle);
    button->button_up.connect(lifetime(), settle);
    button->button_down.connect(lifetime(), [this, entry] { _animate_picture(*entry, true, false); });
    return button;
}

// The step is signed: the minus button passes -10 and the plus button 10, both to _step_volume.
engine::Button* RiverGameStartMenu::_add_volume_step_button(engine::Control& row, std::string_view text,
                                                            std::string_view tooltip, double by) {
    engine::Button* button = add_menu_button(row, text);
    button->set_custom_minimum_size({72, 64});
    button->add_theme_font_size_override(28);
    button->set_tooltip_text(std::string(tooltip));
    button->pressed.connect(lifetime(), [this, by] { _step_volume(by); });
    return button;
}

// Hangs a panel at the right edge, centred on the window's height, by offsets from the anchors. A
// 560 x 560 page in a 1280 x 720 window runs from x = 686 to 1246 and from y = 80 to 640.
engine::PanelContainer* RiverGameStartMenu::_add_page_panel(Vector2 size) {
    auto* panel = make_child<engine::PanelContainer>();
    panel->add_theme_stylebox_override(ThemeStyle::Panel, menu_paper(38, 34, 36));
    panel->set_anchor(Side::Left, 1.0);
    panel->set_anchor(Side::Right, 1.0);
    panel->set_anchor(Side::Top, 0.5);
    panel->set_anchor(Side::Bottom, 0.5);
    panel->set_offset(Side::Left, -PAGE_RIGHT_MARGIN - size.x);
    panel->set_offset(Side::Right, -PAGE_RIGHT_MARGIN);
    panel->set_offset(Side::Top, -size.y * 0.5);
    panel->set_offset(Side::Bottom, size.y * 0.5);
    return panel;
}

// The phone layout hides the slider and the two option rows and puts a minus and a plus button
// around the percentage. The hidden controls are still created, because the refresh and apply
// methods use them without asking which layout is in force.
void RiverGameStartMenu::_build_settings_page() {
    settings_panel = _add_page_panel({560, 560});
    settings_panel->set_name("SettingsPage");
    auto* rows = settings_panel->make_child<engine::VBoxContainer>();
    rows->set_separation(16);

    auto* title = add_label(*rows, "游戏设置", 29);
    title->set_horizontal_alignment(engine::HorizontalAlignment::Center);

    auto* volume_row = rows->make_child<engine::HBoxContainer>();
    volume_row->set_separation(12);
    auto* volume_label = add_label(*volume_row, "主音量", 23);
    volume_label->set_vertical_alignment(engine::VerticalAlignment::Center);
    if (mobile_settings) {
        volume_down_button = _add_volume_step_button(*volume_row, "−", "减小音量", -10);
    }
    volume_slider = volume_row->make_child<TouchVolumeSlider>();
    volume_slider->set_min(0);
    volume_slider->set_max(100);
    volume_slider->set_step(1);
    volume_slider->set_value_no_signal(DEFAULT_VOLUME);
    volume_slider->set_custom_minimum_size({260, 64});
    volume_slider->set_h_size_flags(engine::SIZE_EXPAND_FILL);
    volume_slider->add_theme_stylebox_override(ThemeStyle::Slider, slider_track(Color::from_rgba8(0xbf, 0xa7, 0x89)));
    volume_slider->add_theme_stylebox_override(ThemeStyle::GrabberArea,
                                               slider_track(Color::from_rgba8(0x62, 0x9b, 0x83)));
    engine::TextureRef thumb = get_tree()->get_texture_cache().get(SLIDER_THUMB_PATH);
    volume_slider->add_theme_icon_override(engine::ThemeIcon::Grabber, thumb);
    volume_slider->add_theme_icon_override(engine::ThemeIcon::GrabberHighlight, thumb);
    // _apply_volume writes to volume_value_label, which is only made a few lines below. Until then
    // the slider's value must not be changed in a way that sends the signal; the starting value
    // above is set silently.
    volume_slider->value_changed.connect(lifetime(), [this](double value) { _apply_volume(value); });
    // Even when hidden the slider holds the volume being edited: the step buttons change its
    // value, and Apply reads it.
    volume_slider->set_visible(!mobile_settings);

    volume_value_label = add_label(*volume_row, "80%", 23);
    volume_value_label->set_vertical_alignment(engine::VerticalAlignment::Center);
    if (mobile_settings) {
        volume_value_label->set_horizontal_alignment(engine::HorizontalAlignment::Center);
        volume_value_label->set_custom_minimum_size({84, 0});
        volume_value_label->set_h_size_flags(engine::SIZE_EXPAND_FILL);
        volume_up_button = _add_volume_step_button(*volume_row, "＋", "增大音量", 10);
    } else {
        volume_value_label->set_horizontal_alignment(engine::HorizontalAlignment::Right);
        volume_value_label->set_custom_minimum_size({62, 0});
    }

    window_mode_option = add_option_row(*rows, "显示模式", WINDOW_MODES.data(), WINDOW_MODES.size());
    ui_scale_option = add_option_row(*rows, "界面尺寸", UI_SCALES.data(), UI_SCALES.size());
    // Chosen by value, as the standard size is the second entry of the list and not the first.
    select_value(*ui_scale_option, "standard");
    if (mobile_settings) {
        // The parent is the row made by add_option_row, so the caption disappears along with the
        // drop-down.
        window_mode_option->get_parent_control()->set_visible(false);
        ui_scale_option->get_parent_control()->set_visible(false);
    }

    logout_button = add_menu_button(*rows, "退出账号");
    // Starts hidden, and the menu's own page methods leave its visibility alone: moving between
    // pages neither shows nor hides it.
    logout_button->set_visible(false);
    logout_button->pressed.connect(lifetime(), [this] { logout_requested.emit(); });

    // At least 24 px, and whatever the page has left: the two actions sit at the foot of the page
    // instead of leaving an empty band below them.
    auto* gap = rows->make_child<engine::Control>();
    gap->set_custom_minimum_size({0, 24});
    gap->set_v_size_flags(engine::SIZE_EXPAND_FILL);

    auto* actions = rows->make_child<engine::HBoxContainer>();
    actions->set_separation(10);
    apply_settings_button = add_menu_button(*actions, "应用");
    settings_back_button = add_menu_button(*actions, "返回");
    for (engine::Button* button : {apply_settings_button, settings_back_button}) {
        button->set_h_size_flags(engine::SIZE_EXPAND_FILL);
    }
    apply_settings_button->pressed.connect(lifetime(), [this] { _on_apply_pressed(); });
    // Leaves without storing anything. show_main_page puts the stored volume back on the bus, and
    // the abandoned choices are overwritten when the settings page is opened again.
    settings_back_button->pressed.connect(lifetime(), [this] { show_main_page(); });
}

// Confirming only sends the signal: this page neither hides itself nor touches the save.
// Cancelling goes through show_main_page, which also refreshes the buttons.
void RiverGameStartMenu::_build_confirm_page() {
    confirm_panel = _add_page_panel({510, 440});
    confirm_panel->set_name("ConfirmPage");
    auto* rows = confirm_panel->make_child<engine::VBoxContainer>();
    rows->set_separation(16);
    rows->make_child<engine::Control>()->set_custom_minimum_size({0, 10});
    auto* title = add_label(*rows, "开始新游戏？", 29);
    title->set_horizontal_alignment(engine::HorizontalAlignment::Center);
    auto* warning = add_label(*rows, "当前自动存档将被覆盖，所有经营进度会恢复为初始状态。", 18);
    warning->set_horizontal_alignment(engine::HorizontalAlignment::Center);
    warning->set_vertical_alignment(engine::VerticalAlignment::Center);
    warning->set_autowrap(true);
    warning->set_custom_minimum_size({0, 90});
    confirm_new_game_button = add_menu_button(*rows, "确认新游戏", ButtonTone::Danger);
    cancel_new_game_button = add_menu_button(*rows, "取消");
    confirm_new_game_button->pressed.connect(lifetime(), [this] { new_game_requested.emit(); });
    cancel_new_game_button->pressed.connect(lifetime(), [this] { show_main_page(); });
}

// Built once, hidden and with no text; _refresh_unreadable_save_line fills and shows it. In a 1280
// x 720 window it runs from x = 492 to 1268 and from y = 656 to 702, below the settings page,
// which ends at 640.
void RiverGameStartMenu::_build_unreadable_save_line() {
    unreadable_save_panel = make_child<engine::PanelContainer>();
    unreadable_save_panel->set_name("UnreadableSave");
    unreadable_save_panel->add_theme_stylebox_override(ThemeStyle::Panel, menu_paper(12, 8, 8));
    unreadable_save_panel->set_mouse_filter(engine::MouseFilter::Ignore);
    // Along the foot of the window, right of the buttons, where no page of the menu reaches.
    unreadable_save_panel->set_anchor(Side::Left, 0.0);
    unreadable_save_panel->set_anchor(Side::Right, 1.0);
    unreadable_save_panel->set_anchor(Side::Top, 1.0);
    unreadable_save_panel->set_anchor(Side::Bottom, 1.0);
    unreadable_save_panel->set_offset(Side::Left, UNREADABLE_SAVE_LEFT);
    unreadable_save_panel->set_offset(Side::Right, -UNREADABLE_SAVE_RIGHT_MARGIN);
    unreadable_save_panel->set_offset(Side::Top, -64);
    unreadable_save_panel->set_offset(Side::Bottom, -18);
    // Small enough that the longest reason and a counted copy name still fit on one line at 1280 wide.
    unreadable_save_label = add_label(*unreadable_save_panel, "", 16);
    unreadable_save_label->set_name("Text");
    unreadable_save_label->set_vertical_alignment(engine::VerticalAlignment::Center);
    unreadable_save_label->set_mouse_filter(engine::MouseFilter::Ignore);
    unreadable_save_panel->set_visible(false);
}

// Gives the bare file name, without its folder, under which a damaged save would be kept. It is
// empty when there is no save or the save can be read, and the line at the foot then leaves that
// part of its sentence out.
std::string RiverGameStartMenu::damaged_copy_name(const RiverSaveStore& store, const SaveSummaryRecord& summary,
                                                  const std::filesystem::path& save_path) {
    if (!summary.exists || summary.valid) return {};
    return store.damaged_copy_path(save_path).filename().string();
}

// ---- Pages -----------------------------------------------------------------------------------------------

void RiverGameStartMenu::configure(bool has_save, const SaveSummaryRecord& save_summary, const SettingsRecord& settings,
                                   bool game_running) {
    // Both must hold: a save that exists but cannot be read does not enable the continue button.
    _has_save = has_save && save_summary.valid;
    _save_summary = save_summary;
    _settings = settings;
    _game_running = game_running;
    // Before ready() there are no widgets to refresh. The values stored above are enough, since
    // the show_main_page call in ready() reads them.
    if (!built_) return;
    _refresh_main_page();
    _refresh_settings_page();
    // The page on show is not changed, so the menu can be configured again while any of its pages
    // is open. Refreshing the settings page does overwrite edits not yet applied.
    _refresh_unreadable_save_line();
}

// Opens on the main page, whichever page was showing when the menu was hidden.
void RiverGameStartMenu::show_menu(bool game_running) {
    _game_running = game_running;
    set_visible(true);
    show_main_page();
    _refresh_unreadable_save_line();
}

void RiverGameStartMenu::hide_menu() { set_visible(false); }

void RiverGameStartMenu::show_main_page() {
    if (!built_) return;
    // Ends a volume preview. With 80 stored and the slider left at 30, the bus and the label
    // return to 80 here; after Apply the stored value is already the new one, so the same call
    // keeps it.
    _apply_volume(_settings.master_volume);
    _show_page(Page::Main);
    _refresh_main_page();
}

void RiverGameStartMenu::show_settings_page() {
    if (!built_) return;
    _show_page(Page::Settings);
    // Loads the controls from the stored settings on every visit, so changes left without Apply do
    // not come back.
    _refresh_settings_page();
}

// Shows one page and hides the others; the title art goes with the main page. It refreshes
// nothing, so callers that need current values do that themselves. The unreadable-save line is not
// a page and stays as it is.
void RiverGameStartMenu::_show_page(Page page) {
    page_ = page;
    main_panel->set_visible(page == Page::Main);
    title_art->set_visible(page == Page::Main);
    settings_panel->set_visible(page == Page::Settings);
    confirm_panel->set_visible(page == Page::Confirm);
}

void RiverGameStartMenu::_refresh_main_page() {
    continue_button->set_text(_game_running ? "返回河流" : "继续游戏");
    // Over a running game the button leads back to it and needs no save; on the title it needs one
    // that can be read.
    continue_button->set_disabled(!_game_running && !_has_save);
    // Runs after the text and the disabled state are set, because captions and tints are taken
    // from the buttons. Every entry must already be filled, so it may not be called before
    // _build_main_page has added all the buttons.
    for (PictureButton& entry : pictures_) {
        entry.caption->set_text(entry.button->get_text());
        _animate_picture(entry, false, true);
    }
}

void RiverGameStartMenu::_refresh_unreadable_save_line() {
    // Only the title speaks of it: over a running game the save is the game's own.
    const bool shown = !_game_running && _save_summary.exists && !_save_summary.valid;
    unreadable_save_panel->set_visible(shown);
    if (!shown) return;
    const std::string_view why =
            _save_summary.error.empty() ? std::string_view("无法读取存档文件") : _save_summary.error;
    unreadable_save_label->set_text(_damaged_copy_name.empty() ? fmt::format("存档无法读取（{}）", why)
                                                               : fmt::format("存档无法读取（{}），新游戏前将保留为 {}",
                                                                             why, _damaged_copy_name));
}

// The slider is set silently and its value applied by hand, so the bus, the step buttons and the
// label follow whether or not the value differs from before. It is read back from the slider, so
// what is applied is what the slider holds.
void RiverGameStartMenu::_refresh_settings_page() {
    volume_slider->set_value_no_signal(_settings.master_volume);
    _apply_volume(volume_slider->get_value());
    select_value(*window_mode_option, _settings.window_mode);
    select_value(*ui_scale_option, _settings.ui_scale);
}

// Picks scale and tint by rank: a press on an enabled button comes first, then disabled, then
// hovered or focused, then plain. A disabled button ignores `down` and keeps its natural size.
// With `at_once` the look is set without motion.
void RiverGameStartMenu::_animate_picture(PictureButton& entry, bool down, bool at_once) {
    engine::Button& button = *entry.button;
    const bool enabled = !button.is_disabled();
    const bool active = enabled && (button.is_hovered() || button.has_focus());
    const double scale = down && enabled ? DOWN_SCALE : active ? ACTIVE_SCALE : 1.0;
    const Color tint = down && enabled ? DOWN_TINT
                       : !enabled      ? DISABLED_TINT
                       : active        ? ACTIVE_TINT
                                       : engine::colors::WHITE;
    // The old motion must end first, even on the immediate path: it writes the same scale and tint
    // and would pull the plank back toward its former state.
    if (entry.tween && entry.tween->is_running()) entry.tween->kill();
    entry.tween.reset();
    if (at_once) {
        entry.picture->set_scale({scale, scale});
        entry.picture->set_modulate(tint);
        return;
    }
    entry.tween = entry.picture->create_tween();
    entry.tween->set_trans(engine::TransitionType::Quad).set_ease(engine::EaseType::Out);
    entry.tween->tween_property(entry.picture, engine::Control::SCALE, Vector2{scale, scale}, PICTURE_MOTION_SECONDS);
    // Runs beside the scale step, so both finish after the same 0.12 seconds; without parallel()
    // the tint would wait for the scale.
    entry.tween->parallel().tween_property(entry.picture, engine::CanvasItem::MODULATE, tint, PICTURE_MOTION_SECONDS);
}

// ---- Volume and settings -----------------------------------------------------------------------------------

void RiverGameStartMenu::_apply_volume(double value) {
    // Without an audio service only the sound part is skipped; the step buttons and the percentage
    // still follow the value.
    if (engine::AudioServer* audio = get_tree()->get_services().audio) {
        // Zero has no decibel value, since its logarithm is minus infinity, so the bus is muted
        // instead. Any higher value must lift the mute again, or the sound would stay off after
        // the slider has once been at 0.
        if (value <= 0.0) {
            audio->set_bus_mute(0, true);
        } else {
            audio->set_bus_mute(0, false);
            // Turns a share of full amplitude into decibels: 100 gives 0 dB, 80 about -1.9, 50
            // about -6 and 10 gives -20.
            audio->set_bus_volume_db(0, static_cast<float>(20.0 * std::log10(value / 100.0)));
        }
    }
    // These two exist only in the phone layout and are null elsewhere. Each is switched off at its
    // own end of the range.
    if (volume_down_button) volume_down_button->set_disabled(value <= 0.0);
    if (volume_up_button) volume_up_button->set_disabled(value >= 100.0);
    volume_value_label->set_text(std::to_string(static_cast<int>(std::lround(value))) + "%");
}

// Goes through the slider's signalling setter, so _apply_volume runs just as it does for a drag.
// The clamp shortens the last step: from 95 a step of 10 ends at 100, and from 5 a step of -10
// ends at 0.
void RiverGameStartMenu::_step_volume(double by) {
    volume_slider->set_value(std::clamp(volume_slider->get_value() + by, 0.0, 100.0));
}

// The record starts from its defaults and replaces the stored one whole. A field added to
// SettingsRecord must be filled in here too, or pressing Apply puts it back to its default.
void RiverGameStartMenu::_on_apply_pressed() {
    SettingsRecord applied;
    applied.master_volume = static_cast<int>(std::lround(volume_slider->get_value()));
    // On a phone both option rows are hidden, so fixed values are stored and whatever the
    // drop-downs hold is ignored.
    applied.window_mode = mobile_settings ? "fullscreen" : selected_value(*window_mode_option, "windowed");
    applied.ui_scale = mobile_settings ? "standard" : selected_value(*ui_scale_option, "standard");
    // Must come before show_main_page, which applies the volume from _settings and would otherwise
    // bring the old one back.
    _settings = applied;
    // Listeners get a copy, so one that calls configure() and thereby overwrites _settings does
    // not change the record it is still reading.
    settings_changed.emit(SettingsRecord(_settings));
    show_main_page();
}
