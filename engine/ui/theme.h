#pragma once

// The looks every control falls back on: the default font size, and per widget kind the colours, constants,
// icons and style boxes it draws with. A control's own overrides win over these. The default font is not the
// theme's: controls fall back on the scene tree's one default font, the same world text draws with, so the two
// can never disagree.

#include <map>
#include <memory>
#include <optional>
#include <utility>

#include "engine/core/color.h"
#include "engine/render/style_box.h"
#include "engine/render/texture.h"

namespace engine {

enum class ThemeType {
    Control,
    Label,
    Button,
    CheckBox,
    OptionButton,
    PopupMenu,
    Panel,
    PanelContainer,
    ProgressBar,
    HSlider,
    HSeparator,
    ScrollContainer,
    BoxContainer,
    GridContainer,
    MarginContainer,
    RichTextLabel,
    AcceptDialog,
    TooltipPanel,
};

enum class ThemeColor {
    FontColor,
    FontHoverColor,
    FontPressedColor,
    FontFocusColor,
    FontDisabledColor,
    FontOutlineColor,
    FontShadowColor,
    IconNormalColor,
    IconDisabledColor,
    SelectionColor, // behind selected text
};

enum class ThemeStyle {
    Normal,
    Hover,
    Pressed,
    Focus,
    Disabled,
    Panel,
    Background,
    Fill,
    Slider,      // a slider's track
    GrabberArea, // a slider's filled part
    Scroll,      // a scroll bar's track
    Grabber,     // a scroll bar's grabber
    GrabberHighlight,
};

enum class ThemeConstant {
    Separation,
    HSeparation,
    VSeparation,
    MarginLeft,
    MarginTop,
    MarginRight,
    MarginBottom,
    IconMaxWidth,
    LineSpacing,
    OutlineSize,
    ShadowOffsetX,
    ShadowOffsetY,
    HSeparationIcon, // between a button's icon and its text
};

enum class ThemeIcon {
    Icon,
    Checked,
    Unchecked,
    Grabber,
    GrabberHighlight,
    Arrow,
};

class Theme {
public:
    static constexpr int DEFAULT_FONT_SIZE = 16;

    // A theme filled with the engine's own defaults for every widget.
    static std::shared_ptr<Theme> create_default();

    int get_default_font_size() const { return DEFAULT_FONT_SIZE; }

    void set_color(ThemeType type, ThemeColor name, Color color) { colors_[{type, name}] = color; }
    void set_constant(ThemeType type, ThemeConstant name, int value) { constants_[{type, name}] = value; }
    void set_stylebox(ThemeType type, ThemeStyle name, std::shared_ptr<StyleBox> style) {
        styles_[{type, name}] = std::move(style);
    }
    void set_icon(ThemeType type, ThemeIcon name, TextureRef icon) { icons_[{type, name}] = std::move(icon); }

    // Missing entries: transparent-free defaults (white text, 0, null).
    Color get_color(ThemeType type, ThemeColor name) const;
    int get_constant(ThemeType type, ThemeConstant name) const;
    const std::shared_ptr<StyleBox>& get_stylebox(ThemeType type, ThemeStyle name) const;
    const TextureRef& get_icon(ThemeType type, ThemeIcon name) const;

private:
    std::map<std::pair<ThemeType, ThemeColor>, Color> colors_;
    std::map<std::pair<ThemeType, ThemeConstant>, int> constants_;
    std::map<std::pair<ThemeType, ThemeStyle>, std::shared_ptr<StyleBox>> styles_;
    std::map<std::pair<ThemeType, ThemeIcon>, TextureRef> icons_;
};

} // namespace engine
