/*
 * Builds the built-in theme and answers lookups of colours, constants, style boxes and icons keyed
 * by control type and name. A colour missing for a type falls back to the Control entry and then
 * to a fixed colour, while the other three kinds go straight to an empty result. Style boxes are
 * held by shared pointer, so several slots can point at one box.
 */
#include "engine/ui/theme.h"

#include "engine/ui/style_box_empty.h"
#include "engine/ui/style_box_flat.h"

namespace engine {

namespace {

// Bad hex text does not fail: the fill turns white and the border black. All four margins are set
// explicitly, so a margin of 0 really is 0 and the box's fallback to its border width never
// applies.
std::shared_ptr<StyleBoxFlat> flat(const char* fill, const char* border, int border_width, int radius, double margin_h,
                                   double margin_v) {
    auto box = std::make_shared<StyleBoxFlat>();
    box->bg_color = Color::from_hex(fill).value_or(colors::WHITE);
    box->border_color = Color::from_hex(border).value_or(colors::BLACK);
    box->set_border_width_all(border_width);
    box->set_corner_radius_all(radius);
    box->set_content_margin(Side::Left, margin_h);
    box->set_content_margin(Side::Right, margin_h);
    box->set_content_margin(Side::Top, margin_v);
    box->set_content_margin(Side::Bottom, margin_v);
    return box;
}

Color hex(const char* text) { return Color::from_hex(text).value_or(colors::WHITE); }

// The getters return references, so a miss needs an empty object that outlives the call.
const std::shared_ptr<StyleBox> NO_STYLE;
const TextureRef NO_ICON;

} // namespace

// Each call builds a separate theme, so changing one leaves the others alone. No icons are set
// here.
std::shared_ptr<Theme> Theme::create_default() {
    auto theme = std::make_shared<Theme>();
    Theme& t = *theme;

    const Color text = hex("#eef2f0");
    t.set_color(ThemeType::Control, ThemeColor::FontColor, text);
    t.set_color(ThemeType::Control, ThemeColor::FontOutlineColor, colors::BLACK);
    t.set_color(ThemeType::Control, ThemeColor::FontShadowColor, colors::TRANSPARENT);
    // Repeats the Control colour as entries of their own, so changing only the Control entry later
    // will not recolour labels.
    t.set_color(ThemeType::Label, ThemeColor::FontColor, text);
    t.set_color(ThemeType::RichTextLabel, ThemeColor::FontColor, text);
    t.set_color(ThemeType::RichTextLabel, ThemeColor::SelectionColor, hex("#5fae8570"));

    for (ThemeType type : {ThemeType::Button, ThemeType::OptionButton, ThemeType::CheckBox}) {
        t.set_color(type, ThemeColor::FontColor, hex("#e8ecea"));
        t.set_color(type, ThemeColor::FontHoverColor, hex("#ffffff"));
        t.set_color(type, ThemeColor::FontPressedColor, hex("#d6f0e4"));
        t.set_color(type, ThemeColor::FontFocusColor, hex("#ffffff"));
        t.set_color(type, ThemeColor::FontDisabledColor, hex("#8d9692"));
        t.set_color(type, ThemeColor::FontOutlineColor, colors::BLACK);
        t.set_constant(type, ThemeConstant::HSeparationIcon, 4);
    }
    auto button_box = [&](ThemeType type, const char* fill, const char* border) {
        return flat(fill, border, type == ThemeType::CheckBox ? 0 : 1, 6, 10, 5);
    };
    for (ThemeType type : {ThemeType::Button, ThemeType::OptionButton}) {
        t.set_stylebox(type, ThemeStyle::Normal, button_box(type, "#34453f", "#1f2a26"));
        t.set_stylebox(type, ThemeStyle::Hover, button_box(type, "#3f554d", "#26332e"));
        t.set_stylebox(type, ThemeStyle::Pressed, button_box(type, "#283732", "#1a231f"));
        t.set_stylebox(type, ThemeStyle::Disabled, button_box(type, "#2b302e", "#222725"));
        // Focus has the hover fill and differs from it only in the lighter border.
        t.set_stylebox(type, ThemeStyle::Focus, button_box(type, "#3f554d", "#8cc7ad"));
    }
    {
        // One box serves all five check box states, so editing it in place changes them all. It
        // paints nothing but still keeps 4 units of content margin on each side.
        auto empty = std::make_shared<StyleBoxEmpty>();
        empty->set_content_margin_all(4);
        for (ThemeStyle s :
             {ThemeStyle::Normal, ThemeStyle::Hover, ThemeStyle::Pressed, ThemeStyle::Disabled, ThemeStyle::Focus}) {
            t.set_stylebox(ThemeType::CheckBox, s, empty);
        }
    }

    t.set_stylebox(ThemeType::Panel, ThemeStyle::Panel, flat("#1f2925f0", "#111816", 1, 6, 0, 0));
    t.set_stylebox(ThemeType::PanelContainer, ThemeStyle::Panel, flat("#1f2925f0", "#111816", 1, 6, 0, 0));
    t.set_stylebox(ThemeType::PopupMenu, ThemeStyle::Panel, flat("#24302bf8", "#101614", 1, 6, 4, 4));
    // With a border width of 0 the border colour is never drawn; it is passed only because the
    // helper requires one.
    t.set_stylebox(ThemeType::PopupMenu, ThemeStyle::Hover, flat("#3f554d", "#3f554d", 0, 4, 8, 4));
    t.set_stylebox(ThemeType::AcceptDialog, ThemeStyle::Panel, flat("#24302bfa", "#101614", 1, 8, 16, 14));
    {
        auto tip = flat("#101614ee", "#56695f", 1, 4, 8, 5);
        t.set_stylebox(ThemeType::TooltipPanel, ThemeStyle::Panel, tip);
        t.set_color(ThemeType::TooltipPanel, ThemeColor::FontColor, hex("#e8ecea"));
    }

    t.set_stylebox(ThemeType::ProgressBar, ThemeStyle::Background, flat("#151c19", "#151c19", 0, 3, 0, 0));
    t.set_stylebox(ThemeType::ProgressBar, ThemeStyle::Fill, flat("#5fae85", "#5fae85", 0, 3, 0, 0));

    t.set_stylebox(ThemeType::HSlider, ThemeStyle::Slider, flat("#151c19", "#151c19", 0, 3, 0, 3));
    t.set_stylebox(ThemeType::HSlider, ThemeStyle::GrabberArea, flat("#5fae85", "#5fae85", 0, 3, 0, 3));

    t.set_stylebox(ThemeType::ScrollContainer, ThemeStyle::Scroll, flat("#0000001c", "#000000", 0, 4, 0, 0));
    t.set_stylebox(ThemeType::ScrollContainer, ThemeStyle::Grabber, flat("#00000066", "#000000", 0, 4, 0, 0));
    t.set_stylebox(ThemeType::ScrollContainer, ThemeStyle::GrabberHighlight, flat("#00000099", "#000000", 0, 4, 0, 0));

    // This must come after the ScrollContainer boxes are set, or the lookup would return null
    // pointers. The rich text label then shares those same boxes, so an in-place edit shows in
    // both. GrabberHighlight is not carried over.
    for (ThemeStyle slot : {ThemeStyle::Scroll, ThemeStyle::Grabber}) {
        t.set_stylebox(ThemeType::RichTextLabel, slot, t.get_stylebox(ThemeType::ScrollContainer, slot));
    }
    {
        auto line = flat("#56695f", "#56695f", 0, 0, 0, 0);
        t.set_stylebox(ThemeType::HSeparator, ThemeStyle::Normal, line);
        t.set_constant(ThemeType::HSeparator, ThemeConstant::Separation, 4);
    }

    t.set_constant(ThemeType::BoxContainer, ThemeConstant::Separation, 4);
    t.set_constant(ThemeType::GridContainer, ThemeConstant::HSeparation, 4);
    t.set_constant(ThemeType::GridContainer, ThemeConstant::VSeparation, 4);
    t.set_constant(ThemeType::Label, ThemeConstant::LineSpacing, 3);
    t.set_constant(ThemeType::RichTextLabel, ThemeConstant::LineSpacing, 3);
    t.set_constant(ThemeType::AcceptDialog, ThemeConstant::Separation, 10);
    return theme;
}

// For example, ProgressBar has no FontColor in the default theme, so it gets the Control one. A
// colour found in neither place is white, except the shadow, which is transparent so that text
// without a configured shadow does not gain a white one.
Color Theme::get_color(ThemeType type, ThemeColor name) const {
    if (auto it = colors_.find({type, name}); it != colors_.end()) return it->second;
    if (auto it = colors_.find({ThemeType::Control, name}); it != colors_.end()) return it->second;
    return name == ThemeColor::FontShadowColor ? colors::TRANSPARENT : colors::WHITE;
}

// There is no Control fallback here, and a missing constant looks the same as one set to 0. A new
// control type therefore needs its own spacing entry.
int Theme::get_constant(ThemeType type, ThemeConstant name) const {
    if (auto it = constants_.find({type, name}); it != constants_.end()) return it->second;
    return 0;
}

// A miss yields a null pointer, so callers must test it before drawing. A hit refers to the
// theme's own entry; copy the pointer to keep the box beyond a change to the theme.
const std::shared_ptr<StyleBox>& Theme::get_stylebox(ThemeType type, ThemeStyle name) const {
    if (auto it = styles_.find({type, name}); it != styles_.end()) return it->second;
    return NO_STYLE;
}

// Works like get_stylebox: no fallback to Control, and an empty texture reference on a miss.
const TextureRef& Theme::get_icon(ThemeType type, ThemeIcon name) const {
    if (auto it = icons_.find({type, name}); it != icons_.end()) return it->second;
    return NO_ICON;
}

} // namespace engine
